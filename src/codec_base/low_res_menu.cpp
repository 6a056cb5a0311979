/*
 * Runs the low-resolution picture menu. A LowResState built on entry holds the channel, video
 * mode, size, buffer address and display texts. RunMenu calls one routine from kLrKeys per key and
 * prints the values with LrValues after the rows. LrStandard reads the input standard once and
 * picks the row of format words. LrApplySize, LrSize, LrInterlace and LrFilter then combine those
 * words into G.gLrFmt and write it to the current channel's block. Picture reads stop the DMA with
 * a zero mode, fetch, and then write the kept mode back.
 */
#include "codec_base/low_res_menu.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/hps_mem.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/yuv_viewers.h"
#include "console/file_selector.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

// sizeIndex 1 and the 480 x 270 defaults agree at the start; keys 5 to 8 keep them in step, while
// H and V change only the dimensions.
struct LowResState {
  int channel = -1;  // -1 all
  // Written at offset 0 of the channel block; LrStartDma replaces bits 4 and up with the DMA
  // source and keeps the low nibble.
  int32_t mode = 3;
  int sizeIndex = 1;
  int nPix = 480, nLine = 270;
  int interlaced = 0;
  // kLrPictBase + n x kLrPictStep for buffer n; LrGrabAudio may point it at the audio buffer
  // instead.
  uint32_t pictAddr = kLrPictBase;
  int audioMode = 0;
  std::string readText;
  std::string viewerKey;
  // gOutNewStd AND 6, matched against LrFmtTable's family.
  int family = 0;
  // Points at the matching row's four words, or at kLrNoWords when no row matches.
  const int32_t* words = nullptr;
  std::string uhdText, stdText;
};

namespace {

// LrStartDma writes this register and value before each DMA start.
constexpr int32_t kLrMaskReg = 0x101C, kLrMaskAll = 0x1F1F;
// LrTestPoint writes this value to the test-point select register before asking for the selection.
constexpr int32_t kLrTpSelect = 0x1004, kLrTpLowRes = 0x0D;
constexpr int kLrMsgRow = 22;
constexpr int32_t kLrNoWords[4] = {0, 0, 0, 0};
// Pixels by lines, in the order of keys 5 to 8 and of each LrFmtTable word array.
constexpr int kLrSizes[4][2] = {{352, 288}, {480, 270}, {640, 360}, {960, 540}};
// 720p lacks the largest size; 1080i alone allows interlaced.
constexpr int kLrFamily720p = 4, kLrFamily1080i = 2;

// Channel -1 gives kLrBlockAll itself; channel 2 gives 0x1B80 + 3 x 0x800 = 0x3380.
int32_t LrBase(const LowResState& st) { return kLrBlockAll + kLrBlockStep * (st.channel + 1); }

// The fixed sleep keeps the message up before the menu goes on.
void LrMessage(const std::string& text) {
  PrintAt(kLrMsgRow, 1, 12, text);
  plat::SleepFixed(1000);
}

void LrWriteFmt(const LowResState& st) { VWr32(LrBase(st) + 4, uint32_t(G.gLrFmt)); }

// A 720p input asking for size 3 gets size 2 while sizeIndex stays 3. The format word is the table
// word OR the interlaced bit: 1080i, index 1, interlaced gives 0x530221 | 0x1000000 = 0x1530221,
// written at once.
void LrApplySize(LowResState& st) {
  int index = st.sizeIndex;
  if (st.family == kLrFamily720p && index == 3) {
    index = 2;
    LrMessage("This output format is not available with 720p input");
  }
  st.nPix = kLrSizes[index][0];
  st.nLine = kLrSizes[index][1];
  G.gLrFmt = st.words[index] | st.interlaced * kLrInterlaced;
  LrWriteFmt(st);
}

// Taken from the output standard once, on entry.
void LrStandard(LowResState& st) {
  // Bits 1 and 2 pick the family and bits 4 and 5 the UHD text; any value of 8 or more shows N/A
  // as the standard.
  const int s = G.gOutNewStd;
  st.family = s & 6;
  st.words = kLrNoWords;
  // Without a match, words stays on four zeros, so every size writes a zero format word.
  for (const LrFmtRow& row : LrFmtTable)
    if (row.family == st.family) st.words = row.word;
  static const char* const kUhd[4] = {"OFF   ", "4K SQ ", "??????", "4K 2SI"};
  st.uhdText = kUhd[s >> 4 & 3];
  static const char* const kStd[8] = {"N/A", "N/A", "1080i/59.94", "1080i/50", "720p/59.94", "720p/50", "1080p/59.94",
                                      "1080p/50"};
  st.stdText = s >= 0 && s < 8 ? kStd[s] : "N/A";
}

constexpr MenuRow kLrRows[] = {
    {1, 1, "Codec UnCompress     UHD:        Fpga Rd:             Std Video:"},
    {2, 1, "-----------------"},
    {4, 1, " Channel:          <0><1><2><3><A>"},
    {5, 1, " Module:           <F1-F8><F9>"},
    {7, 1, " <W> Write32 FPGA                       <I> Start VidDMA In"},
    {8, 1, " <R> Read32 FPGA                        <Y> Start VidDMA Ply"},
    {9, 1, " <K> Check register                     <4> Start VidDMA 4K"},
    {11, 1, " <B> HPS Pict Add:                      <F> Filter Param..:"},
    {12, 1, " <U> HPS Mem Dump                       <M> LR Video Mode.:"},
    {13, 1, " <D> Display Pict                       <H> LR Npix.......:"},
    {14, 1, " <S> Save Pict                          <V> LR Nline......:"},
    {15, 1, " <T> Test point                         <P> Interlaced....:"},
    {17, 1, " <X> Audio Mode                         <5> LR_vid 352*288"},
    {18, 1, " <L> Loop Read SplCnt                   <6> LR_vid 480*270"},
    {19, 1, " <G> Grab audio                         <7> LR_Vid 640*360"},
    {20, 1, " <N> Check video Sync Data              <8> LR_Vid 960*540"},
    {21, 1, "                                        <E> Waveform      "},
    {22, 1, "                                        <Z> Zomm Waveform "},
};

// Only the mode's low byte is shown; the module appears as nMod + 1, or * when nMod is negative.
void LrValues(LowResState& st) {
  PrintAt(1, 27, 7, st.uhdText);
  PrintAt(1, 43, 7, st.readText);
  PrintAt(1, 66, 7, st.stdText);
  PrintAt(4, 11, 7, st.channel < 0 ? "*" : std::to_string(st.channel));
  PrintAt(5, 11, 7, G.nMod < 0 ? "*" : Hex(uint32_t(G.nMod + 1)));
  PrintAt(11, 20, 7, Hex(st.pictAddr, 8));
  PrintAt(11, 61, 7, Hex(uint32_t(G.gLrFmt), 8));
  PrintAt(12, 61, 7, Hex(uint32_t(st.mode) & 0xFF, 2));
  PrintAt(13, 61, 7, StrZ(st.nPix, 3));
  PrintAt(14, 61, 7, StrZ(st.nLine, 3));
  PrintAt(15, 61, 7, std::to_string(st.interlaced));
  st.readText.clear();  // shown once
}

// A typed answer, hexadecimal or decimal; false when empty.
bool LrAsk(const std::string& prompt, bool hex, int32_t& value) {
  // Trimming comes first, so an answer of spaces counts as empty and leaves value untouched.
  const std::string answer = Trim(plat::Input(prompt));
  if (answer.empty()) return false;
  value = hex ? ValHex(answer) : int32_t(ValLng(answer));
  return true;
}

void LrChannel(LowResState& st, int channel) { st.channel = channel; }

// Size 0 clears interlaced before the word is built, since LrInterlace refuses that size.
void LrSize(LowResState& st, int index) {
  st.sizeIndex = index;
  if (index == 0) st.interlaced = 0;
  LrApplySize(st);
}

// The module number is the distance of the key's second character from F1's, so F1 gives 0.
void LrSelectModule() {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

void LrBuffer(LowResState& st) {
  int32_t n = 0;
  if (LrAsk("Pict Buf Number (0-31)", false, n)) st.pictAddr = kLrPictBase + uint32_t(n) * kLrPictStep;
}

// The format word is written even after an empty answer, which rewrites the current G.gLrFmt.
void LrFilter(LowResState& st) {
  int32_t v = 0;
  if (LrAsk("Filter parameter (hexa)", true, v)) G.gLrFmt = v;
  LrWriteFmt(st);
}

// Refused unless the input is 1080i and the word is not the 352 x 288 one. The toggle sets or
// clears only kLrInterlaced, so bits set with F survive.
void LrInterlace(LowResState& st) {
  if (st.family != kLrFamily1080i || G.gLrFmt == st.words[0]) {
    LrMessage("Interlaced Mode not available with this input video format");
    return;
  }
  st.interlaced ^= 1;
  G.gLrFmt = st.interlaced ? G.gLrFmt | kLrInterlaced : G.gLrFmt & ~kLrInterlaced;
  LrWriteFmt(st);
}

// An empty answer keeps st.mode, and the kept mode is still written to the channel block.
void LrMode(LowResState& st) {
  LrAsk("LR Video mode (hexa)", true, st.mode);
  VWr32(LrBase(st), uint32_t(st.mode));
}

// Sizes beyond the picture arrays are refused: a fetch could not hold them.
void LrDimension(int& value, const char* prompt, int max) {
  int32_t v = 0;
  if (!LrAsk(prompt, false, v)) return;
  if (v < 0 || v > max) {
    ErrMsg(std::string(prompt) + "out of range (0-" + std::to_string(max) + "): " + std::to_string(v));
    return;
  }
  value = v;
}

// Only the stored dimension changes; G.gLrFmt keeps the size last chosen with keys 5 to 8.
void LrNpix(LowResState& st) { LrDimension(st.nPix, "LR Npix ", kHpsPixMax); }
void LrNline(LowResState& st) { LrDimension(st.nLine, "LR Nline ", kHpsLineMax); }

// Source 0 input, 1 play, 3 4K.
void LrStartDma(LowResState& st, int source) {
  ClrScr();
  plat::Scr().PrintLine("Start LR DMA");
  st.mode = (st.mode & 0xF) | source << 4;
  VWr32(kLrMaskReg, kLrMaskAll);
  VWr32(LrBase(st), uint32_t(st.mode));
}

// The DMA stopped while the picture is read, so that it does not change under the fetch.
void LrFetch(const LowResState& st, int interpolate) {
  VWr32(LrBase(st), 0);
  Hps_GetPict(st.nPix, st.nLine, st.pictAddr, interpolate);
  VWr32(LrBase(st), uint32_t(st.mode));
}

// Bits 20 to 24: 0x1C500000 >> 20 = 0x1C5, AND 0x1F = 5; the audio buffer 0x1E000000 gives 0.
int LrBufferNumber(const LowResState& st) { return int(st.pictAddr >> 20 & 0x1F); }

// D, E and Z: fetch and show until the viewer leaves with Esc; "+" and "-" step the buffer.
void LrPictLoop(LowResState& st, char viewer) {
  // Each pass fetches anew with interpolation 1 before the viewer opens.
  for (;;) {
    int n = LrBufferNumber(st);
    LrFetch(st, 1);
    std::string title = StrZ(n, 2) + "-" + Hex(st.pictAddr, 8);
    std::string& key = st.viewerKey;
    int link = 0, spare = 0;
    if (viewer == 'D') Display_MatYuv(G.gLrPic0, G.gLrPic1, G.gLrPic2, st.nLine, st.nPix, title, key);
    else if (viewer == 'E') Pict_View(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, title, key);
    else Pict_ViewYuv(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, spare, title, key);
    if (key == KeyEsc) break;
    if (key == "+" || key == "-") {
      // 31 + 1 wraps to 0 and 0 - 1 to 31; the address is then rebuilt from kLrPictBase even if it
      // pointed elsewhere.
      n = (n + (key == "+" ? 1 : -1)) & 0x1F;
      st.pictAddr = kLrPictBase + uint32_t(n) * kLrPictStep;
    }
  }
  // The screen is reinitialised only after the D viewer.
  if (viewer == 'D') ScreenInit();
}

void LrDisplay(LowResState& st) { LrPictLoop(st, 'D'); }
void LrWaveform(LowResState& st) { LrPictLoop(st, 'E'); }
void LrZoom(LowResState& st) { LrPictLoop(st, 'Z'); }

// Selection repeats until Esc, which saves nothing, or Enter or Ins with a name. An existing file
// is removed, then the buffer is fetched without interpolation and saved with the current
// dimensions.
void LrSave(LowResState& st) {
  const std::string title = "Save Video Buffer " + StrZ(LrBufferNumber(st), 2) + " to file";
  std::string name;
  for (;;) {
    plat::KeyCode key;
    name.clear();
    FileSel(title, "", "", "YUV", name, 1, key, 1);
    if (key == KeyEsc) return;
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) break;
  }
  if (FileExist(name)) plat::Kill(name);
  LrFetch(st, 0);
  ClrScr();
  PrintAt(1, 1, 7, "Save " + name);
  Hps_SavePict(st.nPix, st.nLine, name);
}

void LrMemView(LowResState& st) {
  int module = -1;
  Hps_MemView(st.pictAddr, kLrPictBase, 0x1FFFFFFF, module);
}

void LrTestPoint(LowResState& st) {
  ClrScr();
  // Module 0 stays selected after this key; the answer goes to offset 0x3C of the current
  // channel's block.
  VSelMod(0);
  VWr8(kLrTpSelect, kLrTpLowRes);
  int32_t v = 0;
  if (LrAsk("SelTP_LR (hexa) ", true, v)) VWr32(LrBase(st) + 0x3C, uint32_t(v));
}

// Both answers are needed before anything is written; the address is absolute, not block-relative.
void LrWrite() {
  int32_t address = 0, data = 0;
  if (LrAsk("Write add (hexa)", true, address) && LrAsk("Data for write (hexa)", true, data))
    VWr32(address, uint32_t(data));
}

void LrRead(LowResState& st) {
  int32_t address = 0;
  // The next redraw shows the value, and LrValues then clears it.
  if (LrAsk("Read add (hexa)", true, address)) st.readText = Hex(VRd32(address), 8);
}

void LrAudioMode() {
  ClrScr();
  plat::Scr().PrintLine("Test Audio");
  int32_t v = 0;
  // The audio control register is shared by all channels; st.audioMode is not changed here.
  if (LrAsk("Audio Mode (hexa):", true, v)) VWr32(kLrAudioCtl, uint32_t(v));
}

// Module keys as the upper-cased key reads them: Ctrl-F4 and Ctrl-F5 as F7 and F8,
// Ctrl-F6 as F9.
constexpr MenuKey<LowResState> kLrKeys[] = {
    {{"0"}, MENU_CALL(LrChannel, st, 0)},
    {{"1"}, MENU_CALL(LrChannel, st, 1)},
    {{"2"}, MENU_CALL(LrChannel, st, 2)},
    {{"3"}, MENU_CALL(LrChannel, st, 3)},
    {{"a", "A"}, MENU_CALL(LrChannel, st, -1)},
    {{"5"}, MENU_CALL(LrSize, st, 0)},
    {{"6"}, MENU_CALL(LrSize, st, 1)},
    {{"7"}, MENU_CALL(LrSize, st, 2)},
    {{"8"}, MENU_CALL(LrSize, st, 3)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(LrSelectModule)},
    {{KeyF9, KeyCtrlF6}, MENU_CALL(VSelMod, kVSelAll)},
    {{"b", "B"}, MENU_CALL(LrBuffer, st)},
    {{"f", "F"}, MENU_CALL(LrFilter, st)},
    {{"p", "P"}, MENU_CALL(LrInterlace, st)},
    {{"m", "M"}, MENU_CALL(LrMode, st)},
    {{"h", "H"}, MENU_CALL(LrNpix, st)},
    {{"v", "V"}, MENU_CALL(LrNline, st)},
    {{"i", "I"}, MENU_CALL(LrStartDma, st, 0)},
    {{"y", "Y"}, MENU_CALL(LrStartDma, st, 1)},
    {{"4"}, MENU_CALL(LrStartDma, st, 3)},
    {{"d", "D"}, MENU_CALL(LrDisplay, st)},
    {{"e", "E"}, MENU_CALL(LrWaveform, st)},
    {{"z", "Z"}, MENU_CALL(LrZoom, st)},
    {{"s", "S"}, MENU_CALL(LrSave, st)},
    {{"u", "U"}, MENU_CALL(LrMemView, st)},
    {{"t", "T"}, MENU_CALL(LrTestPoint, st)},
    {{"w", "W"}, MENU_CALL(LrWrite)},
    {{"r", "R"}, MENU_CALL(LrRead, st)},
    {{"k", "K"}, MENU_CALL(LrCheckRegs)},
    {{"x", "X"}, MENU_CALL(LrAudioMode)},
    {{"G"}, MENU_CALL(LrGrabAudio, false, st.audioMode, st.pictAddr)},
    {{"g"}, MENU_CALL(LrGrabAudio, true, st.audioMode, st.pictAddr)},
    {{"."}, MENU_CALL(LrLoopRestart)},
    {{"l", "L"}, MENU_CALL(LrLoopSamples)},
    {{"n", "N"}, MENU_CALL(LrStampMonitor, st.audioMode)},
    {{"*"}, MENU_CALL(LrSyncCapture, st.mode, LrBase(st), st.audioMode)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<LowResState> kLrMenu{.rows = kLrRows, .keys = kLrKeys, .tail = LrValues, .cursorRow = kLrMsgRow};

}  // namespace

// LrStandard must run first, because LrApplySize reads st.family and st.words. The initial mode
// goes to the all-channels block of module 0.
void Tq27n_LowResMenu() {
  LowResState st;
  LrStandard(st);
  VSelMod(0);
  VWr32(kLrBlockAll, uint32_t(st.mode));
  LrApplySize(st);
  RunMenu(kLrMenu, st);
}

std::span<const MenuKey<LowResState>> LowResMenuKeys() { return kLrKeys; }
