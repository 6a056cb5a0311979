// "Test Menu Codec": the codec channels of the selected module driven through their
// registers (single encodes and decodes, loops, dumps), and the real-time loops in which
// module 0 encodes and module 1 decodes while the host board moves the data between them.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "access/host_play_rec.h"
#include "app/video_setup.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/hbuf_view.h"
#include "codec_base/codbuf.h"
#include "codec_base/codec_test.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

// State shared by the menu's key handlers and its header drawing; RunMenu keeps one instance for
// the whole menu session, so the channel, mode, QP toggle and loop offsets carry from key to key.
struct CodecMenuState {
  int channel = 0;
  uint32_t mode = 0;
  int fixedQp = 0;
  std::string lastRead;
  // The double-buffer loop's buffer offsets, kept between its runs.
  uint32_t encOffset = 0, decOffset = 0;
  // Taken at entry.
  std::string uhdText;
  // The UHD flag from CodUhdFlag (0 to 3, 0 for off); it picks the buffer strides in
  // Tq27n_SetCodBufSpl and whether CodUhdSplit spreads the split words over the channels.
  int uhd = 0;
};

namespace {

// The real-time loops: module 0 encodes, module 1 decodes.
constexpr int kCmEnc = 0, kCmDec = 1;
// The encoder's first buffer pair sits at 0x40000000 and is followed by the mode word. The second
// pair sits at 0xC0000000 and is followed by the mode word OR 1. The decoder's second pair is its
// offset with bit 31 set.
constexpr uint32_t kCmEncBase = 0x40000000u, kCmEncBase2 = 0xC0000000u, kCmDecSecond = 0x80000000u;
// Set-up register words: encode, decode, and the double-buffer loop, which ORs the inverted field
// bit into 0x100.
constexpr uint32_t kCmEncSetup = 0, kCmDecSetup = 0x110, kCmDblSetup = 0x100;
constexpr int kCmInterpol = 4;
// Picture i of the encode loop starts at base + i x 0x800000, so the eight pictures span 64 MB
// from each base.
constexpr uint32_t kCmPictureStep = 0x800000;
constexpr int kCmLoopPictures = 8;
constexpr uint32_t kCmLoopOffset = 0x800000;
// Ten QP zones, each typed value clamped to 10..60.
constexpr int kCmQpZones = 10, kCmQpLow = 10, kCmQpHigh = 60;
constexpr int kCmDumpValues = 10;
constexpr const char* kCmRtTitle = "Loop real time 1 x encode / 1 x decode";

constexpr MenuRow kCodecMenuRows[] = {
    {2, 1, "-----------------"},
    {4, 1, "     Channel:          <0><1><2><3><A>"},
    {5, 1, "     Module:           <F1-F8><F9>"},
    {7, 1, "     <W> Write32 FPGA             <R> Read32 FPGA"},
    {8, 1, "     <E> Test Encode              <F> Fixed QP:"},
    {9, 1, "     <L> Loop Encode              <X> Codec Mode: "},
    {10, 1, "     <S> Size Dump                <G> Complexity Dump"},
    {11, 1, "   <D/C> Decode Buf 0/1           <T> Test point"},
    {12, 1, "     <U> CodBuf Dump              <P> DumpHbuf "},
    {13, 1, "     <H> Q3m Tf Spl Buf           <Y> Ch0-ENC Ch1-DEC Spl Buf"},
    {14, 1, "     <K> Q3m Tf Dbl Buf           <Z> Ch0-ENC Ch1-DEC Dbl Buf"},
};

// Drawn after each key. The two spaces after the channel clear a wider earlier value such as "-1".
// The module shows as "*" when all are selected, else as the 1-based hex number (G.nMod 3 shows
// "4"). The mode shows as two hex digits.
void CodecMenuValues(CodecMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.Print("Test Menu Codec     UHD:" + st.uhdText + "   Fpga Rd:" + st.lastRead);
  s.Locate(4, 15);
  s.Print(StrS(st.channel) + "  ");
  s.Locate(5, 16);
  s.Print(G.nMod == kVSelAll ? "*" : Hex(uint32_t(G.nMod + 1)));
  s.Locate(8, 48);
  s.Print(StrS(st.fixedQp));
  s.Locate(9, 51);
  s.Print(Hex(st.mode, 2));
}

// Hooked as the menu's afterKey, so the read value in the header does not stay on past later keys.
void CodecForgetRead(CodecMenuState& st) { st.lastRead.clear(); }

// The decoder's reference is -1 when bits 2 and 1 of the standard word read 0 and 1, else 0: 0x2
// gives -1, 0x6 gives 0.
int CmDecodeReference() { return (G.gOutNewStd & 6) == 2 ? -1 : 0; }

void CmSetChannel(CodecMenuState& st) {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  // The key is upper-cased first, so "a" and "A" both give -1 (all channels); "0" to "3" give 0 to
  // 3 through key[0] - '0'.
  st.channel = key == "A" ? kCodAllChannels : key[0] - '0';
}

void CmLoopVerify() {
  // The verify loop always writes and compares at this fixed codec buffer address.
  uint32_t address = 0x1000000;
  CodBuf_LoopVerify(address);
}

void CmDumpHbuf() {
  int32_t address = 0;
  plat::KeyCode key;
  DumpHbuf("Dump HBUF:", address, key);
}

void CmCodBufView() {
  int module = -1;  // the current selection
  CodBuf_View(module);
}

void CmTestPoint() {
  ClrScr();
  // The codec test point group is selected before the prompt, so an empty answer leaves the group
  // selected with no value written.
  VWr8(kCodTpGroup, kCodTpCodec);
  const std::string answer = plat::Input("SelTP_Codec ");
  if (Trim(answer).empty()) return;
  VWr32(G.gTq27nCodReg3 + kCodTestPoint, uint32_t(ValLng(answer)));
}

void CmReadFpga(CodecMenuState& st) { CodReadFpga32(st.lastRead); }

void CmEncode(CodecMenuState& st) {
  const int c = st.channel;
  // Direction 0 and reference -1: the same IniG call the encoder side of the real-time loops
  // makes.
  IniG(G.nMod, 0, G.gOutNewStd, -1, 0, 0);
  VWr32(CodCtlReg(c, kCodCtlSetup), kCmEncSetup);
  CodUhdSplit(c, st.uhd, 0);
  VWr32(CodCtlReg(c, kCodCtl), 0);
  // Each buffer pair is written before its mode word: the first pair goes with the mode word, the
  // second with the mode word OR 1. The control goes to 1 only after both.
  Tq27n_SetCodBufDbl(c, kCmEncBase, 0);
  VWr32(CodModeReg(c, kCodMode), st.mode);
  Tq27n_SetCodBufDbl(c, kCmEncBase2, 0);
  VWr32(CodModeReg(c, kCodMode), st.mode | 1);
  VWr32(CodCtlReg(c, kCodCtl), 1);
  plat::SleepFixed(20);
}

void CmDecode(CodecMenuState& st) {
  static constexpr uint32_t kOffsets[] = {0, 0x400000, 0x800000, 0xC00000};
  const plat::KeyCode key = UCase(MenuKeyPressed());
  // D gives offset 0, C 0x400000, B 0x800000, and any other key of this entry (V) 0xC00000.
  const uint32_t b = kOffsets[key == "D" ? 0 : key == "C" ? 1 : key == "B" ? 2 : 3];
  const int c = st.channel;
  IniG(G.nMod, 1, G.gOutNewStd, CmDecodeReference(), 0, 0);
  VWr32(CodCtlReg(c, kCodCtlSetup), kCmDecSetup);
  VWr32(CodCtlReg(c, kCodCtlSplit), 0);
  VWr8(kCodInterpol, kCmInterpol);
  VWr32(CodCtlReg(c, kCodCtl), 0);
  Tq27n_SetCodBufSpl(c, st.uhd, b, 0);
  VWr32(CodModeReg(c, kCodMode), st.mode);
  // Unlike encode, control is set to 1 before the mode OR 1 write and the bit-31 buffer pair.
  VWr32(CodCtlReg(c, kCodCtl), 1);
  VWr32(CodModeReg(c, kCodMode), st.mode | 1);
  Tq27n_SetCodBufSpl(c, st.uhd, b | kCmDecSecond, 0);
  plat::SleepFixed(40);
}

// The host board's transfers between the two modules. With the answer "Y" both modules'
// transfer lists are set up (the playing side of the decoder, the recording side of the
// encoder) and two rows of routes go out; otherwise a single route word.
void CmHostTransfer(const char* prompt, uint32_t address0, uint32_t address1, uint32_t singleRoute) {
  BArr2<int32_t> table;
  const std::string answer = UCase(Trim(plat::Input(prompt)));
  // The answer is trimmed and upper-cased, so "y" also enables both lists; any other answer, empty
  // included, sends one route word in a 1 x 1 table.
  if (answer != "Y") {
    table.Dim(0, 0, 0, 0);
    table(0, 0) = int32_t(singleRoute);
    SetCodDir(1, 1, table);
    return;
  }
  // Each module is selected before its lists are written, because every register access goes to
  // the selection. The encoder's record size differs from the decoder's play size only by bit 30.
  VSelMod(kCmDec);
  VWr8(kCodTpGroup, kCodTpHostXfer);
  CodXferLists(kCodPlayList, address0, address1, 0x224000);
  VSelMod(kCmEnc);
  VWr8(kCodTpGroup, kCodTpHostXfer);
  CodXferLists(kCodRecList, address0, address1, 0x40224000);
  // The module number goes in bits 28 to 31: the encoder gives 0, the decoder 0x10000000. With
  // them, table(0,0) = 0x80020000 and table(0,1) = 0x10040000; row 1 swaps 0x20000 and 0x40000.
  const uint32_t e = uint32_t(kCmEnc) << 28, d = uint32_t(kCmDec) << 28;
  table.Dim(0, 1, 0, 1);
  table(0, 0) = int32_t(kCodRouteRecord | e | 0x20000);
  table(0, 1) = int32_t(d | 0x40000);
  table(1, 0) = int32_t(kCodRouteRecord | e | 0x40000);
  table(1, 1) = int32_t(d | 0x20000);
  // The encoder is left selected after this.
  SetCodDir(2, 2, table);
}

void CmHostSingle() { CmHostTransfer("Enbl Q3M Tf v0 (Y/N)", 0x1FE80000, 0x1FE80000, 0xD0020000); }
// The two list addresses sit 8 MB apart, the same offset that CodRtDblOffsets switches between.
void CmHostDouble() { CmHostTransfer("Enbl Q3M Tf (Y/N)", 0, 0x800000, 0xD0060000); }

void CmFixedQp(CodecMenuState& st) {
  const int32_t reg = CodModeReg(st.channel, kCodFixedQp);
  // The key toggles the mode. Turning it off writes 0 and asks for nothing; turning it on writes 1
  // and then asks for all ten zones.
  if (st.fixedQp == 1) {
    st.fixedQp = 0;
    VWr32(reg, 0);
    return;
  }
  st.fixedQp = 1;
  VWr32(reg, 1);
  for (int z = 0; z < kCmQpZones; ++z) {
    const double typed = Val(plat::Input("QP zone :"));
    // Each value is clamped and then rounded with lrint (ties to even under the default rounding):
    // 72 gives 60, 3 gives 10, 24.5 gives 24.
    int qp = typed > kCmQpHigh ? kCmQpHigh : typed < kCmQpLow ? kCmQpLow : int(std::lrint(typed));
    VWr32(CodModeReg(st.channel, kCodQpZone), uint32_t(qp));
  }
}

// One picture of the encode loop: buffers i x 8 MB apart.
void CmLoopPicture(const CodecMenuState& st, uint32_t i) {
  const int c = st.channel;
  // Each picture first waits for genlock count 4, then stops the channel and clears its set-up and
  // split words.
  Glk_WaitVcntAny(4);
  VWr32(CodCtlReg(c, kCodCtl), 0);
  VWr32(CodCtlReg(c, kCodCtlSetup), 0);
  VWr32(CodCtlReg(c, kCodCtlSplit), 0);
  // For i = 3 the pairs are 0x41800000/0x41C00000 and then 0xC1800000/0xC1C00000.
  VWr32(CodBufReg(c, kCodBufFirst), kCmEncBase + i * kCmPictureStep);
  VWr32(CodBufReg(c, kCodBufSecond), kCmEncBase + 0x400000 + i * kCmPictureStep);
  VWr32(CodModeReg(c, kCodMode), st.mode);
  VWr32(CodBufReg(c, kCodBufFirst), kCmEncBase2 + i * kCmPictureStep);
  VWr32(CodBufReg(c, kCodBufSecond), kCmEncBase2 + 0x400000 + i * kCmPictureStep);
  VWr32(CodModeReg(c, kCodMode), st.mode | 1);
  VWr32(CodCtlReg(c, kCodCtl), 1);
}

void CmLoopEncode(CodecMenuState& st) {
  IniG_All(0, G.gOutNewStd, -1, 0, 0);
  // A fixed 80 pause after the set-up, before the first picture.
  plat::SleepFixed(80);
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Loop ENC");
  for (;;) {
    for (uint32_t i = 0; i < kCmLoopPictures; ++i) {
      s.Print(".");
      CmLoopPicture(st, i);
      // A key pressed during the status wait, or a time-out, ends the loop at once. Otherwise a
      // key is looked at only after each group of eight pictures.
      if (!CodWaitDone()) return;
    }
    if (!plat::Inkey().empty()) return;
  }
}

// Test point keys of the real-time loops, on the encoder and then the decoder.
void CmTestPointBoth(int group, int reg, int value, bool eightBit) {
  for (int m : {kCmEnc, kCmDec}) {
    VSelMod(m);
    VWr8(kCodTpGroup, group);
    // A register of 0 means only the test point group is selected on both modules, as the H key
    // needs. The decoder is left selected either way.
    if (reg == 0) continue;
    if (eightBit) VWr8(uint32_t(reg), value);
    else VWr32(reg, uint32_t(value));
  }
}

// Compared after CodPollKey has upper-cased the key, so "q" also leaves.
bool CmLoopLeaves(const std::string& key) { return key == "Q" || key == " " || key == KeyEsc.View(); }

// The decoder's part of a real-time pass: buffers at the offset, and at the offset with
// bit 31 set.
void CmRtDecode(int c, uint32_t mode, int uhd, uint32_t offset) {
  // Loop argument 1 gives a per-channel stride of 0x89000, whatever the UHD flag.
  Tq27n_SetCodBufSpl(c, uhd, offset, 1);
  VWr32(CodModeReg(c, kCodMode), mode);
  VWr32(CodCtlReg(c, kCodCtl), 1);
  VWr32(CodModeReg(c, kCodMode), mode | 1);
  Tq27n_SetCodBufSpl(c, uhd, offset | kCmDecSecond, 1);
}

// The decoder is set up first and the encoder second, so the encoder is left selected. The double
// loop passes reference -1; the single loop passes CmDecodeReference().
void CmRtSetup(const CodecMenuState& st, int decReference) {
  const int c = st.channel;
  VSelMod(kCmDec);
  IniG(kCmDec, 1, G.gOutNewStd, decReference, 0, 0);
  VWr8(kCodInterpol, kCmInterpol);
  VWr32(CodCtlReg(c, kCodCtlSetup), kCmDecSetup);
  VWr32(CodCtlReg(c, kCodCtlSplit), 0);
  VSelMod(kCmEnc);
  IniG(kCmEnc, 0, G.gOutNewStd, -1, 0, 0);
  VWr32(CodCtlReg(c, kCodCtlSetup), kCmEncSetup);
  CodUhdSplit(c, st.uhd, 0);
}

void CmLoopSingle(CodecMenuState& st) {
  const int c = st.channel;
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(kCmRtTitle);
  CmRtSetup(st, CmDecodeReference());
  s.PrintLine("Loop ENC/DEC");
  for (;;) {
    VSelMod(kCmDec);
    // Each pass selects the decoder and waits for genlock count 10, restarts the decoder at offset
    // 0, then restarts the encoder on its two fixed bases.
    Glk_WaitVcntAny(10);
    VWr32(CodCtlReg(c, kCodCtl), 0);
    CmRtDecode(c, st.mode, st.uhd, 0);
    VSelMod(kCmEnc);
    VWr32(CodCtlReg(c, kCodCtl), 0);
    Tq27n_SetCodBufDbl(c, kCmEncBase, 1);
    VWr32(CodModeReg(c, kCodMode), st.mode);
    Tq27n_SetCodBufDbl(c, kCmEncBase2, 1);
    VWr32(CodModeReg(c, kCodMode), st.mode | 1);
    VWr32(CodCtlReg(c, kCodCtl), 1);
    // The encoder is still selected here, so the status wait reads the encoder's mode register.
    if (!CodWaitDone()) return;
    const std::string key = CodPollKey();
    if (key == "H") CmTestPointBoth(kCodTpHostXfer, 0, 0, true);
    else if (key == "C") CmTestPointBoth(kCodTpCodec, G.gTq27nCodReg3 + kCodTestPoint, 0, true);
    else if (CmLoopLeaves(key)) return;
  }
}

void CmLoopDouble(CodecMenuState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(kCmRtTitle);
  s.NewLine();
  s.PrintLine("<0>Dis Cod  <1>Enbl Cod  <H>Q3M Tf  <C>Tp Cod  <V>Tp Vitf  <W>Tp Vitf");
  s.NewLine();
  // The pass starts from the offsets left by the previous Z run, kept in st.
  CodRtDblPass pass{st.channel, st.mode, st.uhd, 1, st.encOffset, st.decOffset};
  CmRtSetup(st, -1);
  s.PrintLine("Loop ENC/DEC");
  for (;;) {
    VSelMod(kCmDec);
    int field = 0;
    // The wait for count 0 reports the field, which CodRtDblStart turns into the set-up word.
    Glk_WaitVcnt(0, field);
    CodRtDblStart(pass, field);
    Glk_WaitVcnt(40, field);
    CodRtDblOffsets(pass);
    // The new offsets are copied back after every pass, so leaving with a key keeps them for the
    // next run.
    st.encOffset = pass.encOffset;
    st.decOffset = pass.decOffset;
    const std::string key = CodPollKey();
    // With 0 the encoder is still set up and started each pass, but the mode OR 1 write is
    // skipped.
    if (key == "0") pass.encode = 0;
    else if (key == "1") pass.encode = 1;
    else if (key == "U") {
      int module = 0;
      // The buffer view always shows module 0; the screen is cleared afterwards and the key line
      // is not redrawn.
      CodBuf_View(module);
      ClrScr();
    } else if (key == "H") CmTestPointBoth(kCodTpHostXfer, 0, 0, true);
    else if (key == "C") CmTestPointBoth(kCodTpCodec, G.gTq27nCodReg3 + kCodTestPoint, 0, true);
    else if (key == "D") CmTestPointBoth(kCodTpCodec, G.gTq27nCodReg3 + kCodTestPoint, 2, true);
    else if (key == "V") CmTestPointBoth(kCodTpVideoIf, kCodVidTestPoint, 1, false);
    else if (key == "W") CmTestPointBoth(kCodTpVideoIf, kCodVidTestPoint, 3, false);
    else if (CmLoopLeaves(key)) return;
  }
}

// Ten reads of a register, one text line each, after a title line; lines end in CR LF.
void CmDump(const char* file, std::initializer_list<std::pair<const char*, int32_t>> parts, int digits) {
  // Binary mode, so the explicit CR LF ends reach the file unchanged. The file is created under
  // plat::HostPath.
  std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "wb");
  if (!f) {
    ErrMsg(std::string("Tq27n_CodecMenu - Cannot create file: ") + file);
    return;
  }
  for (const auto& [title, reg] : parts) {
    std::string text = std::string(title) + "\r\n";
    // The same register is read ten times in a row, one value per line, in the given number of hex
    // digits.
    for (int k = 0; k < kCmDumpValues; ++k) text += Hex(VRd32(reg), digits) + "\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
  }
  std::fclose(f);
}

void CmSizeDump() {
  // Both register blocks go to one file, main encoder first.
  CmDump("size.txt",
         {{"Slize Size of Main Encoder : ", G.gTq27nCodReg3 + kCodSliceMain},
          {"Slize Size of Recovery Encoder : ", G.gTq27nCodReg3 + kCodSliceRecovery}},
         0);
}

void CmComplexityDump() {
  CmDump("grad.txt", {{"Complexity and QP applied for Slices: ", G.gTq27nCodReg3 + kCodComplexity}}, 8);
}

void CmCodecMode(CodecMenuState& st) {
  const std::string answer = plat::Input("Codec Mode Hexa (b7=SL_Skip b5=high BR b4=XAVC) ");
  // An empty answer keeps the current mode; any other answer is parsed as hexadecimal.
  if (!Trim(answer).empty()) st.mode = uint32_t(ValHex(answer));
}

constexpr MenuKey<CodecMenuState> kCodecMenuKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(CodSelectModuleKey)},
    {{KeyF9}, MENU_CALL(VSelMod, kVSelAll)},
    {{"0", "1", "2", "3", "a", "A"}, MENU_CALL(CmSetChannel, st)},
    {{"*"}, MENU_CALL(CmLoopVerify)},
    {{"p", "P"}, MENU_CALL(CmDumpHbuf)},
    {{"u", "U"}, MENU_CALL(CmCodBufView)},
    {{"t", "T"}, MENU_CALL(CmTestPoint)},
    {{"w", "W"}, MENU_CALL(CodWriteFpga32)},
    {{"r", "R"}, MENU_CALL(CmReadFpga, st)},
    {{"e", "E"}, MENU_CALL(CmEncode, st)},
    {{"d", "D", "c", "C", "b", "B", "v", "V"}, MENU_CALL(CmDecode, st)},
    {{"h", "H"}, MENU_CALL(CmHostSingle)},
    {{"k", "K"}, MENU_CALL(CmHostDouble)},
    {{"f", "F"}, MENU_CALL(CmFixedQp, st)},
    {{"l", "L"}, MENU_CALL(CmLoopEncode, st)},
    {{"y", "Y"}, MENU_CALL(CmLoopSingle, st)},
    {{"z", "Z"}, MENU_CALL(CmLoopDouble, st)},
    {{"s", "S"}, MENU_CALL(CmSizeDump)},
    {{"g", "G"}, MENU_CALL(CmComplexityDump)},
    {{"x", "X"}, MENU_CALL(CmCodecMode, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// The cursor rests at row 22, column 1; CodecMenuValues redraws the values, and CodecForgetRead
// runs after each key.
constexpr Menu<CodecMenuState> kCodecMenu{.rows = kCodecMenuRows,
                                          .keys = kCodecMenuKeys,
                                          .tail = CodecMenuValues,
                                          .cursorRow = 22,
                                          .cursorCol = 1,
                                          .afterKey = CodecForgetRead};

}  // namespace

void Tq27n_CodecMenu() {
  CodecMenuState st;
  // Written on whichever module is selected when the menu is entered.
  VWr32(kCodVidBufCtl, 0);
  // The UHD label and flag are taken once from G.gOutNewStd; a later change of the standard is not
  // seen until the menu is entered again.
  st.uhdText = CodUhdLabel(G.gOutNewStd);
  st.uhd = CodUhdFlag(G.gOutNewStd);
  RunMenu(kCodecMenu, st);
}

void CodRtDblStart(CodRtDblPass& p, int field) {
  const int c = p.channel;
  VWr32(CodCtlReg(c, kCodCtl), 0);
  // Field 0 gives set-up 0x101, field 1 gives 0x100. The decoder must already be selected, as
  // CmLoopDouble does before the wait.
  VWr32(CodCtlReg(c, kCodCtlSetup), uint32_t(field ^ 1) | kCmDblSetup);
  CmRtDecode(c, p.mode, p.uhd, p.decOffset);
  VSelMod(kCmEnc);
  VWr32(CodCtlReg(c, kCodCtl), 0);
  Tq27n_SetCodBufDbl(c, p.encOffset | kCmEncBase, 1);
  VWr32(CodModeReg(c, kCodMode), p.mode);
  Tq27n_SetCodBufDbl(c, p.encOffset | kCmEncBase2, 1);
  // With encode 0 only the mode OR 1 write is left out; the control is still set to 1.
  if (p.encode == 1) VWr32(CodModeReg(c, kCodMode), p.mode | 1);
  VWr32(CodCtlReg(c, kCodCtl), 1);
}

void CodRtDblOffsets(CodRtDblPass& p) {
  // CodRtDblStart leaves the encoder selected, so this first read is the encoder's record list
  // control; only then is the decoder selected for its play list.
  p.encOffset = VRd32(kCodRecList) == 0 ? 0 : kCmLoopOffset;
  VSelMod(kCmDec);
  p.decOffset = VRd32(kCodPlayList) == 0 ? 0 : kCmLoopOffset;
}

// Exposes the key table so tests can check the key bindings.
std::span<const MenuKey<CodecMenuState>> CodecMenuKeys() { return kCodecMenuKeys; }
