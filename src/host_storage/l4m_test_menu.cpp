// "L4M Test Menu": the storage board's FPGA module alone over UDP (selector 3): raw
// register accesses, 1 KB pattern fills and checks of its memory, the SAS debug copies
// between that memory and the controller's disk buffer, the module's memory port, the
// retimer screens, the disk pack menus, the SPI flash and PCIe checks and the ECC menus.
// The identity fields, the memory port and the loop reset always use gUdpRegOffset; the
// menu's own offset (O) moves the register keys only.
#include "host_storage/l4m_test_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_i2c_spi.h"
#include "access/udp_access.h"
#include "access/udp_blocks.h"
#include "base/barray.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/mod_memory.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_board.h"
#include "host_storage/l4m_disks.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_reg_keys.h"
#include "host_storage/l4m_tf_menu.h"
#include "host_storage/settings.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "transceiver/retimer_screens.h"

// State of the test menu. Sx refers to the caller's selector. offset is copied from gUdpRegOffset
// on entry and is changed only by O. n1KB is the block count used by the SAS copies, the ECC menus
// and the link set-up.
struct L4mTestMenuState {
  int& Sx;
  uint32_t offset;
  // The count starts at 0x100 blocks (256 KB); N replaces it with a decimal value.
  int n1KB = 0x100;
  int step1KB = 0x1000;
  // Set to 1 on entry when the jumper expander acknowledges; the header shows it green only then.
  int moduleType = 0;
  std::string message{};
  // The values typed for F, reused by K.
  int base = 0, count = 0, mode = 3, BufID = 0;
  int32_t parameter = 0;
};

namespace {

// The menu always switches the caller's selector to this value on entry.
constexpr int kTmStorageSx = 3;
constexpr int kTmJumpers = 0x4C;  // address byte of the jumper expander on bus 0
constexpr int kTmRetimer = 0x32;
constexpr uint32_t kTmLoopReg = 0x1018, kTmLoopReset = 0x1010;
constexpr uint32_t kTmVersion2 = 0x2FF8, kTmTemp = 0x1068;
constexpr uint32_t kTmPortStart = 0x1080, kTmPortControl = 0x1084, kTmPortData = 0x1088;
// The top byte of the port control word holds the command; L4mTestMenu's TmPortSetUp puts the byte
// count minus one in the low 24 bits.
constexpr uint32_t kTmPortWrite = 0x81000000u, kTmPortRead = 0x01000000u;
constexpr uint32_t kTmStreamCtl = 0x2000;
constexpr int kTmCore = 0x1300, kTmStorageNode = 2, kTmHostNode = 1;
// There are eight transfer descriptors, each with a base kTmTfBaseStep above the previous one.
constexpr int kTmIds = 8, kTmTfN = 4, kTmTfNPlus = 1, kTmTfBaseStep = 0x10000, kTmTfStep = 0x1000;
constexpr int kTmCheckedMode = 3;
// The K listing holds at most this many failing blocks.
constexpr int kTmListMost = 1023;
constexpr int kTmOkMs = 1000, kTmLoopMs = 500;
constexpr int kTmGood = 10, kTmBad = 12;
constexpr int kTmFanValue = 0x5E;
constexpr int kTmDumpBytes = 0x100;
constexpr int kTmMessageRow = 17, kTmMessageCol = 36;
constexpr const char* kTmVersionGood = "9A410007";

// These helpers always add gUdpRegOffset, never the menu's own offset.
uint32_t TmRd(uint32_t reg) { return uint32_t(URd32(G.gUdpRegOffset + reg)); }
void TmWr(uint32_t reg, uint32_t value) { UWr32(G.gUdpRegOffset + reg, int32_t(value)); }
void TmSay(const std::string& line) { plat::Scr().PrintLine(line); }
// The prompt's answer is read as decimal.
int TmDec(const std::string& prompt) { return int(ValLng(plat::Input(prompt))); }

// ---- The screen ----

constexpr MenuRow kTmRows[] = {
    {1, 1, "L4M Test Menu    n1KB:0x....  TQ27L:.  DDR_ext:........  Temp:..."},
    {2, 1, "--------------"},
    {7, 1, " <B> Write_8      <3> Test DDR      <6> L4M Jumper     <4> VE410 DisStatus "},
    {0, 1, " <R> Read_32      <I> SMA Fill      <7> Pac12 Test     <5> VE410 Dump      "},
    {0, 1, " <W> Write_32     <F> Fill DDR      <8> Pac12 Fan      < > Ini Udp/PMA/Rcv "},
    {0, 1, " <1> Read_64      <K> Check DDR     <A> HDD WrDDR      <S> Ecc_Enc & Q4mRcv"},
    {0, 1, " <2> Write_64     <J> Nread DDR     <C> HDD RdDDR      <D> Ecc_Dec & Q4mTr "},
    {0, 1, " <E> Dump Reg     <U> Dump DDR      <G> HDD Rd+Wr      <N> n1KB            "},
    {0, 1, " <X> LogAna0      <Z> LogAna1       <T> Test Point     <V> Linux Version   "},
    {15, 1, " <F2> SPI-1495    <F3> Pcie                                                "},
};

// Temperature of the module's sensor code in whole degrees, as the module's 32-bit
// arithmetic gives it (a code below freezing wraps round to a large number).
uint32_t TmDegrees(uint32_t code) { return ((code * 704u) >> 10) - 273u; }

// Each pass redraws the header fields. The message is shown once and then cleared, so a read
// result appears only on the redraw that follows its key.
void TmHead(L4mTestMenuState& st) {
  PrintAt(17, 1, 7, " <O> Change Offset : 0x" + Hex(st.offset, 8));
  PrintAt(1, 25, 7, Hex(uint32_t(st.n1KB), 4));
  PrintAt(1, 37, st.moduleType == 1 ? kTmGood : kTmBad, Hex(uint32_t(st.moduleType)));
  const std::string version = Hex(TmRd(kTmVersion2), 8);
  PrintAt(1, 48, version == kTmVersionGood ? kTmGood : kTmBad, version);
  const uint32_t t = TmDegrees(TmRd(kTmTemp));
  std::string degrees = std::to_string(t);
  // The reading is zero-padded to three digits, so 7 shows as 007.
  if (degrees.size() < 3) degrees.insert(0, 3 - degrees.size(), '0');
  // Green is used only for 26 to 69 degrees; a wrapped reading is large and shows red.
  PrintAt(1, 63, t > 25 && t < 70 ? kTmGood : kTmBad, degrees);
  plat::Scr().SetFg(7);
  PrintAt(kTmMessageRow, kTmMessageCol, 7, st.message);
  st.message.clear();
}

// After each key the cursor returns to row 20, column 1.
void TmCursor(L4mTestMenuState&) { plat::Scr().Locate(20, 1); }

// ---- Keys ----

void TmVersion(L4mTestMenuState&) {
  ClrScr();
  std::string text;
  UGetVersion(text, 0);
  TmSay(text);
  PressAnyKey();
}

void TmIniSpi(L4mTestMenuState& st) {
  int ok = 0, rebooted = 0;
  // When the flash was reloaded and the board rebooted, the link set-up is run again with its
  // report shown.
  TQ27L_IniSPI(st.Sx, ok, rebooted);
  ClrScr();
  if (ok == 1) {
    MsgLineShow(24, 2, 15, "TQ27l_IniSPI - All OK");
    plat::SleepFixed(kTmOkMs);
  }
  if (rebooted == 1) L4m_IniUdpRcv(st.Sx, st.n1KB, 1);
}

void TmPcie(L4mTestMenuState&) {
  int ok = 0;
  // Mode 1 draws the PCIe screen and waits for a key only when a check fails; the result is not
  // used here.
  L4m_ChkPcieStatus(1, ok);
}

constexpr const char* kTmSasWrite = "UCmd_DbgSas0 - Write in DDR (n1KB 1KB Buffer)";
constexpr const char* kTmSasRead = "UCmd_DbgSas0 - Read from DDR (n1KB 1KB Buffer)";

// One SAS debug copy of n1KB blocks: direction 0 from the disk buffer into the DDR at
// the address, 1 from the DDR at the address into the disk buffer.
void TmSas(int n1KB, int32_t address, int direction) {
  // The count is in bytes: n1KB 0x100 gives 262144.
  int32_t count = n1KB * 1024;
  UCmd_DbgSas0(count, address, direction);
}

void TmSasWrite(L4mTestMenuState& st) {
  TmSay(kTmSasWrite);
  // The copy lands just past the first n1KB kilobytes, so it does not overwrite the region that C
  // and G read from address 0.
  TmSas(st.n1KB, st.n1KB * 1024, 0);
  PressAnyKey();
}

void TmSasRead(L4mTestMenuState& st) {
  TmSay(kTmSasRead);
  TmSas(st.n1KB, 0, 1);
  PressAnyKey();
}

void TmSasReadWrite(L4mTestMenuState& st) {
  TmSay(kTmSasRead);
  TmSay(kTmSasWrite);
  // Read goes before write: with n1KB 0x100, DDR from 0 goes into the disk buffer and then comes
  // back at 0x40000.
  TmSas(st.n1KB, 0, 1);
  TmSas(st.n1KB, st.n1KB * 1024, 0);
  PressAnyKey();
}

bool TmKeyHit() { return !plat::Inkey().empty(); }

// Values 1 and 3 are written in turn every 500 ms, with one dot per cycle, until a key is pressed.
void TmLoopReset(L4mTestMenuState&) {
  TmSay("Loop Reset");
  while (!TmKeyHit()) {
    TmWr(kTmLoopReset, 1);
    plat::SleepFixed(kTmLoopMs);
    TmWr(kTmLoopReset, 3);
    plat::SleepFixed(kTmLoopMs);
    plat::Scr().Print(".");
  }
}

void TmSize(L4mTestMenuState& st) { st.n1KB = TmDec("TfSz1KB (decimal)"); }

void TmI2cDump(L4mTestMenuState& st) {
  int bus = 0, device = kTmRetimer, count = kTmDumpBytes;
  TQ27m_I2cDump(st.Sx, bus, device, count);
}

// The two input ports of the jumper expander, read again until a key; readBytes bytes
// are asked each time, the first two shown.
void TmJumpers(int Sx, int readBytes) {
  // The buffer is 100 words long so that the 100-byte read of '*' fits; only the first two entries
  // are shown.
  std::array<int32_t, 100> data{};
  int status = 0;
  // Two 3-byte writes configure the expander once before the polling starts.
  data[0] = 4, data[1] = 0xFF, data[2] = 0xFF;
  TQ27m_I2C(Sx, 0, kTmJumpers, 3, 0, status, data);
  data[0] = 6, data[1] = 0x49, data[2] = 0x02;
  TQ27m_I2C(Sx, 0, kTmJumpers, 3, 0, status, data);
  while (!TmKeyHit()) {
    // The buffer is cleared before each read, so bytes that are not returned show as 0.
    data.fill(0);
    TQ27m_I2C(Sx, 0, kTmJumpers, 1, readBytes, status, data);
    TmSay(Bin8(data[0]) + " " + Bin8(data[1]));
  }
}

void TmJumpers2(L4mTestMenuState& st) { TmJumpers(st.Sx, 2); }
void TmJumpers100(L4mTestMenuState& st) { TmJumpers(st.Sx, 100); }

void TmFill(L4mTestMenuState& st) {
  TmSay("L4M Fill DDR with Pattern");
  TmSay("");
  st.count = st.n1KB;
  st.mode = kTmCheckedMode;
  st.base = TmDec("BufAdd1KB Base...(dec):");
  st.count = TmDec("Nbr of Buffer....(dec):");
  st.mode = TmDec("FillMode.........(dec):");
  st.parameter = TmDec("FillParam........(dec):");
  st.BufID = TmDec("BufID............(dec):");
  // Working copies let st keep the typed parameter and BufID for K.
  int32_t p = st.parameter;
  int32_t x = st.BufID;
  int base = st.base;
  for (int k = 0; k < st.count; ++k) {
    L4m_FillDDR_1KB(base, st.mode, p, x);
    // Mode 1 raises the parameter by 0x100 per block, and the checked mode raises the index. For
    // example, BufID 5 with 3 buffers fills blocks with indices 5, 6 and 7.
    if (st.mode == 1) p += 0x100;
    if (st.mode == kTmCheckedMode) ++x;
    ++base;
  }
}

void TmCheck(L4mTestMenuState& st) {
  TmSay("L4M Check DDR with Pattern");
  TmSay("");
  const std::string answer = Trim(plat::Input("BufAdd1KB Base...0x:"));
  // A typed answer is read as hexadecimal; an empty one takes st.count.
  int base = answer.empty() ? st.count : ValHex(answer);
  const int first = base;
  if (st.mode != kTmCheckedMode) {
    // Every block would give the same message and wait: it is given once.
    ErrMsg("ChkDDR_1KB mode not managed " + StrT(st.mode));
    return;
  }
  // Entries are numbered from 1. Failing blocks after the 1023rd are still checked but not listed.
  BArr<std::string> lines;
  lines.Dim(0, kTmListMost);
  int listed = 0;
  int32_t x = st.BufID;
  for (int k = 0; k < st.count; ++k) {
    std::string text;
    int errors = 0;
    L4m_ChkDDR_1KB(base, st.mode, st.parameter, x, 0, text, errors, 0);
    if (errors != 0 && listed < kTmListMost) lines(++listed) = "Buf-D=" + TfBlockNo(x) + " " + text;
    ++x;
    ++base;
  }
  // Nothing is shown when every block passes.
  if (listed == 0) return;
  ViewTxtArray("L4m ChkBuf BasAdd1KB=0x" + Hex(uint32_t(first)), lines, listed);
  ClrScr();
}

// The two prompts of the memory port; the control word for n words.
void TmPortSetUp(uint32_t command, uint32_t& n) {
  const uint32_t start = uint32_t(InputHexV("Start address in DW (hexa)"));
  n = uint32_t(InputHexV("Nbr of DW (hexa)"));
  // A zero count writes neither the control word nor the start address.
  if (n == 0) return;
  // The length is in bytes minus one: 0x10 words gives 0x3F in the low 24 bits.
  TmWr(kTmPortControl, command | ((n * 4 - 1) & 0x00FFFFFFu));
  // The control word is written before the start address.
  TmWr(kTmPortStart, start);
}

void TmPortFill(L4mTestMenuState&) {
  plat::Scr().Locate(18, 1);
  uint32_t n = 0;
  TmPortSetUp(kTmPortWrite, n);
  // The data counts down: the first word is 0xFFFFFFFF, the second 0xFFFFFFFE.
  for (uint32_t i = 0; i < n; ++i) TmWr(kTmPortData, 0xFFFFFFFFu - i);
}

void TmPortRead(L4mTestMenuState&) {
  uint32_t n = 0;
  TmPortSetUp(kTmPortRead, n);
  for (uint32_t i = 0; i < n; ++i) {
    // Eight words are printed per line.
    plat::Scr().Print(Hex(TmRd(kTmPortData), 8) + " ");
    if (i % 8 == 7) plat::Scr().NewLine();
  }
  PressAnyKey();
}

int TmLoopFlag() {
  const plat::KeyCode& key = MenuKeyPressed();
  // Only the lower-case s or d turns on the loop flag; S and D reach the same handlers with 0.
  return key == "s" || key == "d" ? 1 : 0;
}

void TmEccEnc(L4mTestMenuState& st) {
  int loop = TmLoopFlag();
  L4m_EccEncMenu(st.Sx, loop, st.n1KB, st.step1KB);
}

void TmEccDec(L4mTestMenuState& st) {
  int loop = TmLoopFlag();
  L4m_EccDecMenu(st.Sx, loop, st.n1KB, st.step1KB);
}

void TmDump(L4mTestMenuState&) {
  int32_t address = 0;
  plat::KeyCode key;
  // The dump always starts at address 0, and the key the viewer returns is ignored.
  L4m_SelAdd1KB("L4M DDR Dump", address, key);
}

constexpr MenuKey<L4mTestMenuState> kTmKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"v", "V"}, MENU_CALL(TmVersion, st)},
    {{" "}, MENU_CALL(L4m_IniUdpRcv, st.Sx, st.n1KB, 1)},
    {{KeyF2}, MENU_CALL(TmIniSpi, st)},
    {{KeyF3}, MENU_CALL(TmPcie, st)},
    {{"a", "A"}, MENU_CALL(TmSasWrite, st)},
    {{"c", "C"}, MENU_CALL(TmSasRead, st)},
    {{"g", "G"}, MENU_CALL(TmSasReadWrite, st)},
    {{"!"}, MENU_CALL(TmLoopReset, st)},
    {{"n", "N"}, MENU_CALL(TmSize, st)},
    {{"4"}, MENU_CALL(VE410_DisStatus, st.Sx, 0, kTmRetimer, 1, 2)},
    {{"5"}, MENU_CALL(TmI2cDump, st)},
    {{"6"}, MENU_CALL(TmJumpers2, st)},
    {{"*"}, MENU_CALL(TmJumpers100, st)},
    {{"7"}, MENU_CALL(L4m_Pac12DiskMenu, st.Sx)},
    {{"8"}, MENU_CALL(L4m_Pac12FanMenu, st.Sx)},
    {{"9"}, MENU_CALL(L4m_SetPk12Fan, st.Sx, kTmFanValue)},
    {{"f", "F"}, MENU_CALL(TmFill, st)},
    {{"k", "K"}, MENU_CALL(TmCheck, st)},
    {{"s", "S"}, MENU_CALL(TmEccEnc, st)},
    {{"d", "D"}, MENU_CALL(TmEccDec, st)},
    {{"i", "I"}, MENU_CALL(TmPortFill, st)},
    {{"j", "J"}, MENU_CALL(TmPortRead, st)},
    {{"3"}, MENU_CALL(L4m_DdrTest)},
    {{"b", "B"}, MENU_CALL(L4mRegWr8, st.offset)},
    {{"r", "R"}, MENU_CALL(L4mRegRd32, st.offset, st.message)},
    {{"w", "W"}, MENU_CALL(L4mRegWr32, st.offset)},
    {{"1"}, MENU_CALL(L4mRegRd64, st.offset, st.message)},
    {{"2"}, MENU_CALL(L4mRegWr64, st.offset)},
    {{"e", "E"}, MENU_CALL(L4mRegDump, st.offset)},
    {{"o", "O"}, MENU_CALL(L4mRegOffset, st.offset)},
    {{"u", "U"}, MENU_CALL(TmDump, st)},
};

// No head hook is used: the rows are drawn, then TmHead refreshes the header fields, and TmCursor
// runs after each key.
constexpr Menu<L4mTestMenuState> kTmMenu{
    .rows = kTmRows, .keys = kTmKeys, .head = nullptr, .tail = TmHead, .afterKey = TmCursor};

}  // namespace

std::span<const MenuKey<L4mTestMenuState>> L4mTestMenuKeys() { return kTmKeys; }

void L4M_TestMenu(int& Sx) {
  // The caller's selector is overwritten and stays at the storage selector after the menu returns.
  Sx = kTmStorageSx;
  L4mTestMenuState st{.Sx = Sx, .offset = G.gUdpRegOffset};
  std::array<int32_t, 1> none{};
  int status = 1;
  // A transfer of zero length serves as a presence probe, and status 0 means the expander
  // acknowledged.
  TQ27m_I2C(Sx, 0, kTmJumpers, 0, 0, status, none);
  st.moduleType = status == 0 ? 1 : 0;
  TmWr(kTmLoopReg, 0);
  // A key already waiting is discarded so that it does not trigger a menu key.
  plat::Inkey();
  RunMenu(kTmMenu, st);
}

// ---- The storage side's start of the transfer engine ----

void L4m_IniUdpRcv(int Sx, int n1KB, int verbose) {
  std::string text;
  int code = 0;
  // The presets, retimer set-up and disk detection run first; their text is printed only when
  // verbose.
  IniVE410(Sx, text, code);
  if (verbose == 1) {
    TmSay(text);
    TmSay("");
    TmSay("Init UDP");
  }
  TQ27m_IpCoreIni(Sx, kTmCore, kTmStorageNode);
  Udp_StaStream(Sx, kTmCore, 0, kTmHostNode, 0, 0);
  // The stream control register is written through the selector directly rather than at
  // gUdpRegOffset: first 0, then 7.
  Tq27m_Wr32(Sx, int32_t(kTmStreamCtl), 0);
  Tq27m_Wr32(Sx, int32_t(kTmStreamCtl), 7);
  if (verbose == 1) {
    TmSay("");
    TmSay("Init Q4m Transfer:");
    TmSay("");
  }
  for (int id = 0; id < kTmIds; ++id) {
    std::string line;
    // Descriptor id starts at id * 0x10000 with a step of 0x1000, so id 3 starts at 0x30000.
    L4m_SetTfDesc(Sx, id, n1KB, kTmTfN, kTmTfNPlus, id * kTmTfBaseStep, kTmTfStep, line);
    if (verbose == 1) TmSay(line);
  }
  if (verbose == 1) {
    TmSay("");
    plat::SleepFixed(kTmOkMs);
  }
}

// ---- The 1 KB pattern of module memory ----

void L4m_FillDDR_1KB(int block1KB, int mode, int32_t parameter, int32_t index) {
  std::array<int32_t, kModBlockWords> words{};
  Pattern1KB(mode, parameter, index, words);
  std::array<uint32_t, kModBlockWords> out{};
  // The signed pattern words are converted to unsigned bit for bit before the write.
  std::transform(words.begin(), words.end(), out.begin(), [](int32_t w) { return uint32_t(w); });
  // The word address is the block number times the words per block.
  UWrDDR(uint32_t(block1KB) * kModBlockWords, out, kModBlockWords);
}

void L4m_ChkDDR_1KB(int block1KB, int mode, int32_t parameter, int32_t index, int xorCount, std::string& text,
                    int& errors, int swap) {
  std::array<uint32_t, kModBlockWords> read{};
  URdDDR(uint32_t(block1KB) * kModBlockWords, read, kModBlockWords);
  // The byte swap happens only when swap is 1; it is applied to the words read, before any
  // comparison.
  if (swap == 1)
    for (uint32_t& w : read) SwapBytes32(w);
  // The memory is read even when the mode is rejected, and errors and text are then left as the
  // caller passed them.
  if (mode != kTmCheckedMode) {
    ErrMsg("ChkDDR_1KB mode not managed " + StrT(mode));
    return;
  }
  std::array<int32_t, kModBlockWords> expected{};
  // An xorCount of 0 or 1 gives a single pattern of index. An xorCount of 3 gives the XOR of the
  // patterns of index, index + 1 and index + 2.
  for (int f = 0; f <= std::max(xorCount - 1, 0); ++f) {
    std::array<int32_t, kModBlockWords> one{};
    Pattern1KB(mode, parameter, index + f, one);
    for (int i = 0; i < kModBlockWords; ++i) expected[size_t(i)] = f == 0 ? one[size_t(i)] : expected[size_t(i)] ^ one[size_t(i)];
  }
  errors = 0;
  for (int i = 0; i < kModBlockWords; ++i)
    if (read[size_t(i)] != uint32_t(expected[size_t(i)])) ++errors;
  // Words 0 to 3, 254 and 255 are printed; when there are errors, the expected values for the same
  // words follow.
  constexpr int kShown[] = {0, 1, 2, 3, 254, 255};
  text.clear();
  for (int i : kShown) text += Hex(read[size_t(i)], 8) + " ";
  if (errors == 0) {
    text += "OK";
    return;
  }
  // The error count is printed in hexadecimal.
  text += "Ner=" + Hex(uint32_t(errors)) + "  Exp: ";
  for (int i : kShown) text += Hex(uint32_t(expected[size_t(i)]), 8) + " ";
}
