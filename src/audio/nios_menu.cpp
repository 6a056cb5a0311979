/*
 * A console menu that drives an audio player processor through the shared player state in G.gNios:
 * each key in kNiosKeys runs one handler that loads a binary, starts or stops processors, fills
 * the mailbox images from presets, posts mailboxes, plays five-field sequences, watches the
 * statistics, or fills, draws and dumps the host buffer. ShowNiosAudioMenu must run first, since
 * it clears the play state and sets the rate that the title and the stride depend on. Filling an
 * image and posting it are separate keys, so a preset only reaches the player once a post key
 * sends it. NiosPlay5F and NiosLoop5F share NiosPlayFields, which differ only in how the read
 * budget is counted.
 */
#include "audio/nios_menu.h"

#include <cctype>
#include <cstdint>

#include "access/genlock_waits.h"
#include "access/host_qmm.h"
#include "audio/nios_ctl.h"
#include "audio/nios_hbuf.h"
#include "audio/nios_player.h"
#include "audio/settings.h"
#include "audio/waveform.h"
#include "buffers/hbuf_view.h"
#include "console/file_selector.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Target index passed to every player call in this menu except the log, which passes 0; the masks
// given to NiosStart and NiosStop (1 and 7) are separate values.
constexpr int kNiosTarget = 1;
// Each action sleeps this long before returning, so its message stays on screen for that time.
constexpr int kNiosPauseMs = 1500;
// Messages go to row 22; row 21 carries the start and stop messages and is also the menu's cursor
// row.
constexpr int kNiosMsgRow = 22, kNiosActRow = 21;
// Read budget for the processed count in NiosPlayFields, per sequence or per field.
constexpr int kNiosFieldReads = 10000;
// The labels are 27 characters wide (for example "Droped MB Process TooLong :"), so values start
// in column 28, right after the colon.
constexpr int kNiosStatsCol = 28, kNiosLoopMsgRow = 12;
constexpr float kNiosAttenuation = 36000.0f;
constexpr int kNiosWaveGroups = 48;

plat::Screen& NScr() { return plat::Scr(); }

void NiosAt(int row, const std::string& text) {
  NScr().Locate(row, 1);
  NScr().PrintLine(text);
}
void NiosPause() { plat::SleepFixed(kNiosPauseMs); }

void NiosTitle() {
  NScr().Locate(1, 1);
  // The rate shown is the one ShowNiosAudioMenu set, 50 or 60; the colour is put back to 7 on the
  // background afterwards.
  PrintAt(1, 1, 15, 8, " Q4M NIOSII Audio " + std::to_string(G.gNios.rate) + "Hz");
  NScr().SetColor(7, G.gBkColor);
}
void NiosMenuHead(MenuNoState&) { NiosTitle(); }

int32_t NiosAsk(const std::string& prompt) {
  NScr().Locate(kNiosMsgRow, 1);
  // The prompt sits on the message row, and the answer is read as hexadecimal, so text with no
  // leading hex digits gives 0.
  return NiosHexAnswer(plat::LineInput(prompt));
}

void NiosPresetKey() {
  // Only the keys '0' to '9' are bound to this handler, so preset runs from 0 to 9 and indexes the
  // ten-entry preset table.
  const int preset = MenuKeyPressed()[0] - '0';
  NiosAt(kNiosMsgRow, NiosPresetMessage(preset));
  // Only the two images are filled here; nothing is sent until a post key runs.
  NiosFillPreset(preset);
  NiosPause();
}

void NiosMono5F() {
  ClrScr();
  NScr().PrintLine("Playing 5 fields MONO 100%...");
  // Fills the five field images and does not post them; J or K plays them.
  NiosFill5F(false);
  NiosPause();
}

void NiosMix5F() {
  NiosAt(kNiosMsgRow, "Playing 5 fields Mix 100%...");
  NiosFill5F(true);
  NiosPause();
}

void NiosLoadKey() {
  std::string file;
  plat::KeyCode key;
  FileSel("NIOSII Binary", "", "", "bin", file, 0, key, 0);
  // An empty name means the selector was left without a choice, and nothing is loaded.
  if (file.empty()) return;
  NScr().PrintLine("Load...");
  NiosLoadBin(kNiosTarget, file);
  NScr().PrintLine("Reset NIOSII");
  // After the load, the processor is stopped and then started again with mask 1.
  NiosStop(1);
  NiosStart(1);
  NiosPause();
}

void NiosVersionKey() {
  std::string text;
  NiosGetVersion(kNiosTarget, text);
  NiosAt(kNiosMsgRow, text);
  NiosPause();
}

void NiosStartKey() {
  const int rc = NiosStartAudio(kNiosTarget);
  // Status 0 is success and kNiosTimeout (221) means the wait timed out; any other status is shown
  // as a number.
  NiosAt(kNiosMsgRow, rc == 0             ? std::string("Command start well done.")
                      : rc == kNiosTimeout ? std::string("Timeout!!!")
                                           : "Command start Failed, rc: " + std::to_string(rc));
  NiosPause();
}

void NiosDrawKey() {
  int line = NiosAsk("HBuff offset in hexa: ");
  float attenuation = kNiosAttenuation;
  int first = 1;
  ShowAudioWaveform(line, 0, attenuation, first, kNiosWaveGroups);
}

void NiosCsvKey() {
  ClrScr();
  const int32_t line = NiosAsk("Dump HBUFF to hbuff.csv (addr in hexa):");
  DumpHbufCsv(kNiosCsvFile, line, kNiosFields);
  NScr().PrintLine("Done.");
  NiosPause();
}

// The hex answer is passed on as its bit pattern, so "FFFFFFFF" becomes 0xFFFFFFFF rather than -1.
void NiosTestPointKey() { NiosSetTestPoint(uint32_t(NiosAsk("TestPoint to enable:"))); }

void NiosFillKey(const char* message, const char* wave) {
  NiosAt(kNiosMsgRow, message);
  FillHbufWave(wave);
  NiosPause();
}
void NiosSquareKey() { NiosFillKey("FillHbuff with Square...", "Square"); }
void NiosSineKey() { NiosFillKey("FillHbuff with Sine...", "Sine"); }

// Order: fill the buffer with a sine, stop with mask 7, load the binary while stopped, start with
// mask 1, then send the start command, whose status is not shown.
void NiosAutoInit() {
  ClrScr();
  NScr().PrintLine("FillHbuff with Sine...");
  FillHbufWave("Sine");
  NScr().PrintLine("Reset all NIOSII");
  NiosStop(7);
  NScr().PrintLine("Load AudioQ4M.bin");
  NiosLoadBin(kNiosTarget, "AudioQ4M.bin");
  NScr().PrintLine("Start NIOSII 0");
  NiosStart(1);
  NScr().PrintLine("Send start Cmd to Audio process");
  NiosStartAudio(kNiosTarget);
  NScr().PrintLine("Done.");
  NiosPause();
}

void NiosLogKey() {
  ClrScr();
  // The log is read for target 0, unlike the other actions, which use kNiosTarget.
  ShowNiosLog(0);
}

void NiosRunKey(const char* message, void (*routine)(uint32_t), uint32_t mask) {
  NiosAt(kNiosActRow, message);
  routine(mask);
  NScr().PrintLine("Done.");
  NiosPause();
}
void NiosStart0Key() { NiosRunKey("Start NIOSII 0...", NiosStart, 1); }
void NiosStartAllKey() { NiosRunKey("Start All NIOSII...", NiosStart, 7); }
void NiosStopAllKey() { NiosRunKey("Shutdown all NIOSII...", NiosStop, 7); }

void NiosHbufViewKey() {
  int32_t start = 0;
  for (;;) {
    plat::KeyCode key;
    // Keys 1 and 2 set the start for the next dump to 0x1000 or 0x2000; any other key except Q or
    // Esc dumps again.
    DumpHbuf("New Dump HBUF:", start, key);
    if (key == "Q" || key == KeyEsc) break;
    if (key == "1") start = 0x1000;
    if (key == "2") start = 0x2000;
  }
}

void NiosPostKey(int index) {
  NiosAt(kNiosMsgRow, "Write Mailbox " + std::to_string(index));
  // The index is set before the post, because NiosPostMbx sends the image of the current index and
  // records it as the last one posted.
  G.gNios.index = index;
  NiosPostMbx(kNiosTarget);
  NScr().PrintLine("Done.");
  NiosPause();
}
void NiosPost0Key() { NiosPostKey(0); }
void NiosPost1Key() { NiosPostKey(1); }

void NiosLoopMbxKey() {
  NiosAt(kNiosMsgRow, "Write Mailbox 0/1 in loop. Type Q to exit");
  for (;;) {
    Glk_WaitVcntAny(10);
    // Each pass toggles before it posts, so the mailboxes alternate and the first post goes to the
    // one other than the current index.
    NiosToggleMbx();
    NiosPostMbx(kNiosTarget);
    const plat::KeyCode key = plat::Inkey();
    // Only one-character keys are tested, so special keys with longer codes never end the loop; Q
    // works in either case.
    if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'Q') break;
  }
}

void NiosPlay5FKey() {
  NiosAt(kNiosMsgRow, "Play 5 fields");
  NiosPlay5F();
  NScr().PrintLine("Done.");
  NiosPause();
}

// Each row has a position, its full text, and a second text holding only the key characters at
// their columns.
constexpr MenuRow kNiosRows[] = {
    {3, 1, " 0 Mono 100%                L Load bin                   + Start NIOSII_0",
     " 0                          L                            +"},
    {4, 1, " 1 Mono Fast Forward        V Get Version                * Start all NIOS",
     " 1                          V                            *"},
    {5, 1, " 2 Mono Slow Forward        S Start Audio process        - Stop  all NIOS",
     " 2                          S                            -"},
    {6, 1, " 3 Mono Fast Backward       P Read & Play MailBoxe       / Dump HBuff",
     " 3                          P                            /"},
    {7, 1, " 4 Mono Slow Backward       G Draw Audio                 O Post MailBoxe 0",
     " 4                          G                            O"},
    {8, 1, " 5 Mix 100%                 H Dump Hbuff to File         I Post MailBoxe 1",
     " 5                          H                            I"},
    {9, 1, " 6 Mix Fast Forward         M Show Log                   U Loop Mailboxe",
     " 6                                                       U"},
    {10, 1, " 7 Mix Slow Forward         W Test point                 J Play 5F",
     " 7                          W                            J"},
    {11, 1, " 8 Mix Fast Backward        X FillHBuff Square           K Loop 5F",
     " 8                          X                            K"},
    {12, 1, " 9 Mix Slow Backward        Y FillHBuff Sine", " 9                          Y"},
    {13, 1, " A Mono 100% 5 fields       Z Auto Init", " A                          Z"},
    {14, 1, " B Mix 100% 5 fields", " B"},
    {15, 1, " C", " C"},
    {16, 1, " D", " D"},
    {17, 1, " E", " E"},
    {18, 1, " F", " F"},
    {19, 1, " Q Exit Menu", " Q"},
};

// Letters are bound in both cases; the ten digits share one handler, which reads the pressed key
// to pick the preset.
constexpr MenuKey<> kNiosKeys[] = {
    {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, MENU_CALL(NiosPresetKey)},
    {{"A", "a"}, MENU_CALL(NiosMono5F)},
    {{"B", "b"}, MENU_CALL(NiosMix5F)},
    {{"L", "l"}, MENU_CALL(NiosLoadKey)},
    {{"V", "v"}, MENU_CALL(NiosVersionKey)},
    {{"S", "s"}, MENU_CALL(NiosStartKey)},
    {{"P", "p"}, MENU_CALL(ShowNiosMbxStats)},
    {{"G", "g"}, MENU_CALL(NiosDrawKey)},
    {{"H", "h"}, MENU_CALL(NiosCsvKey)},
    {{"W", "w"}, MENU_CALL(NiosTestPointKey)},
    {{"X", "x"}, MENU_CALL(NiosSquareKey)},
    {{"Y", "y"}, MENU_CALL(NiosSineKey)},
    {{"Z", "z"}, MENU_CALL(NiosAutoInit)},
    {{"M", "m"}, MENU_CALL(NiosLogKey)},
    {{"+"}, MENU_CALL(NiosStart0Key)},
    {{"*"}, MENU_CALL(NiosStartAllKey)},
    {{"-"}, MENU_CALL(NiosStopAllKey)},
    {{"/"}, MENU_CALL(NiosHbufViewKey)},
    {{"O", "o"}, MENU_CALL(NiosPost0Key)},
    {{"I", "i"}, MENU_CALL(NiosPost1Key)},
    {{"U", "u"}, MENU_CALL(NiosLoopMbxKey)},
    {{"J", "j"}, MENU_CALL(NiosPlay5FKey)},
    {{"K", "k"}, MENU_CALL(NiosLoop5F)},
    {{"Q", "q"}, MENU_QUIT},
};
constexpr Menu<> kNiosMenu{.rows = kNiosRows, .keys = kNiosKeys, .head = NiosMenuHead, .cursorRow = kNiosActRow};

// These six labels fill rows 4 to 9; NiosShowStats also writes the pass count on row 10, which has
// no label.
constexpr const char* kNiosStatLabels[] = {
    "ActiveMailBoxe            :", "Processed MailBoxes       :", "Droped MB Process TooLong :",
    "Droped MB DMA IN Timeout  :", "Droped MB DMA IN Bad Data :", "Droped MB DMA OUT Timeout :",
};
constexpr int kNiosStatRow = 4;

void NiosStatsScreen() {
  ClrScr();
  NiosTitle();
  for (int i = 0; i < 6; ++i) {
    NScr().Locate(kNiosStatRow + i, 1);
    NScr().Print(kNiosStatLabels[i]);
  }
}

void NiosStatValue(int row, uint64_t value) {
  NScr().Locate(row, kNiosStatsCol);
  // The trailing spaces let a shorter value cover the digits of a longer one shown earlier on the
  // same row.
  NScr().Print(" " + std::to_string(value) + "          ");
}

void NiosShowStats(uint64_t passes) {
  const NiosPlayVars& p = G.gNios;
  NiosStatValue(kNiosStatRow, uint64_t(p.lastPosted));
  NiosStatValue(kNiosStatRow + 1, p.processed);
  // The four dropped counters go to rows 6 to 9 (kNiosStatRow + 2 to + 5), in the order the player
  // stores them.
  for (int c = 0; c < 4; ++c) NiosStatValue(kNiosStatRow + 2 + c, p.dropped[size_t(c)]);
  NiosStatValue(kNiosStatRow + 6, passes);
}

// One five-field sequence: false on a timeout. reads counts the reads of the processed
// count; with perField the budget starts again for every field.
// The count kept is read as the word the waits compare with: the statistics' byte
// would let the first field pass unwaited once the count is past 255.
bool NiosPlayFields(bool perField, int& reads) {
  // Setting the index to 0 makes the first toggle send field 0 to mailbox 1, field 1 to mailbox 0,
  // and so on alternately.
  G.gNios.index = 0;
  NiosRdProcCnt(kNiosTarget);
  uint32_t kept = G.gNios.processed;
  for (int f = 0; f < kNiosFields; ++f) {
    if (perField) reads = 0;
    NiosToggleMbx();
    // The field image is copied into the slot just toggled to, because NiosPostMbx sends whatever
    // img holds at the current index.
    G.gNios.img[size_t(G.gNios.index)] = G.gNios.fields[size_t(f)];
    NiosPostMbx(kNiosTarget);
    do {
      NiosRdProcCnt(kNiosTarget);
      ++reads;
    } while (G.gNios.processed <= kept && reads <= kNiosFieldReads);
    if (reads >= kNiosFieldReads) return false;
    // Each field waits for the count to rise above the value seen after the previous field.
    kept = G.gNios.processed;
  }
  return true;
}

}  // namespace

int32_t NiosHexAnswer(const std::string& text) {
  uint32_t v = 0;
  // Leading spaces are skipped; when the text is empty or all spaces, i is npos and the loop does
  // not run, giving 0.
  size_t i = text.find_first_not_of(' ');
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = char(std::toupper(static_cast<unsigned char>(text[i])));
    // Each digit shifts in four bits, and parsing stops at the first non-hex character; for
    // example "  1a z" gives 0x1A (26). Past eight digits only the last eight remain, and
    // "FFFFFFFF" comes back as -1.
    v = v << 4 | uint32_t(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return int32_t(v);
}

void ShowNiosAudioMenu() {
  NiosIniPlayVars();
  // This must follow NiosIniPlayVars, which resets the rate to 50; the rate is 50 when g50Hz is 1
  // and 60 otherwise.
  G.gNios.rate = G.g50Hz == 1 ? 50 : 60;
  RunMenu(kNiosMenu);
}

std::span<const MenuKey<>> ShowNiosAudioMenuKeys() { return kNiosKeys; }

void ShowNiosMbxStats() {
  NiosStatsScreen();
  bool looping = false;
  uint64_t passes = 0;
  for (;;) {
    NiosRdStats(kNiosTarget);
    // The pass count is advanced every pass, whether or not a key was pressed.
    NiosShowStats(++passes);
    if (looping) {
      Glk_WaitVcntAny(1);
      NiosToggleMbx();
      NiosPostMbx(kNiosTarget);
    }
    const plat::KeyCode key = plat::Inkey();
    // Keys other than one character become '\0', which matches no branch; letters are accepted in
    // either case.
    const char k = key.size() == 1 ? char(std::toupper(static_cast<unsigned char>(key[0]))) : '\0';
    if (k == '0' || k == '1') {
      // After a 0 or 1 post, the index stays where it was set, so a later L continues toggling
      // from it.
      G.gNios.index = k - '0';
      NiosPostMbx(kNiosTarget);
    } else if (k == 'L') {
      looping = true;
    } else if (k == 'S') {
      looping = false;
    } else if (k == 'Q') {
      return;
    }
  }
}

void NiosPlay5F() {
  // The statistics are read before the sequence but not shown.
  NiosRdStats(kNiosTarget);
  int reads = 0;
  if (NiosPlayFields(false, reads)) return;
  NiosAt(kNiosMsgRow, "Timeout!!!");
  NiosPause();
}

void NiosLoop5F() {
  G.gNios.index = 0;
  NiosStatsScreen();
  uint64_t passes = 0;
  for (;;) {
    int reads = 0;
    // Each pass starts a fresh budget, and with perField every field has its own 10,000 reads.
    if (!NiosPlayFields(true, reads)) {
      NiosAt(kNiosLoopMsgRow, "Timeout!!!");
      NiosPause();
      return;
    }
    NiosRdStats(kNiosTarget);
    NiosShowStats(++passes);
    const plat::KeyCode key = plat::Inkey();
    // Q is checked only between complete sequences; a timeout returns earlier and skips the
    // GlobalCount line.
    if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'Q') break;
  }
  NiosAt(kNiosLoopMsgRow, "GlobalCount: " + std::to_string(passes));
  NiosPause();
}

void ShowNiosLog(int target) {
  // The player page for the target is selected and one byte of the window is read; that byte is
  // discarded.
  WrQmm32(kNiosWinSel, kNiosPlayerPage + target);
  RdQmm8(kNiosWindow);
}
