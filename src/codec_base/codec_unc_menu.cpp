// "Codec UnCompress": the codec channels of the modules in their uncompressed picture
// mode, a picture being nMB macroblocks of 256 bytes set by the output standard: single
// encodes and decodes, loops over fifty pictures, real-time loops with one recording and
// one or three playing modules, the 1080p live and 4K grab switches, and the channel-0
// picture saved to and loaded from picture files.
#include <array>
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
#include "codec_base/cbu_files.h"
#include "codec_base/codbuf.h"
#include "codec_base/codec_test.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

// Holds what one stay in the menu keeps between keys. Most fields persist across passes, while nMB
// is rebuilt from the output standard by UcHead on every pass.
struct CodecUncMenuState {
  // kCodAllChannels makes each step address channels 0 to 3 in turn; a digit key addresses only
  // that channel.
  int channel = kCodAllChannels;
  // The module selection at entry, which UcLeave restores.
  int savedSelection = 0;
  // The picture size in macroblocks of 256 bytes. UcComputeNmb sets it from the low nibble of
  // G.gOutNewStd, so it follows a standard changed inside the menu.
  int nMB = 0;
  // Can only be 1 in interlaced HD, because UcComputeNmb clears it for any other standard. It
  // feeds bit 1 of the mode words, the split word and the doubling of nMB.
  int intra = 1;
  // Written to kCodInterpol at once by "N", and again by every decode set-up and loop decode.
  int interpol = 4;
  // ORed into the mode words of the single encode and decode only. The 50-picture loops and the
  // real-time passes build their mode words without it.
  uint32_t mode = 0;
  // Taken at entry.
  std::string uhdText;
  // Taken once at entry from CodUhdFlag, so the "J" and "K" switches leave it unchanged. When it
  // is nonzero and all channels are addressed, channel 0 gets the shorter mode word.
  int uhd = 0;
  // The module whose channel-0 picture "S" and "G" save and load. It stays 0 until a real-time
  // loop or "Y" sets it from its route table.
  int routeModule = 0;
  // The real-time loops' recording module and playing selection.
  int enc = 0, dec = 0;
  // Filled by "R" and shown on row 1. UcForgetRead empties it after every key, so a read shows
  // only until the next key.
  std::string lastRead;
};

namespace {

// kUcEncBase and kUcEncBase2 are the bases of the first and second buffer pairs of an encode.
// kUcDecSecond is added to a decode's addresses to form its second pair.
constexpr uint32_t kUcEncBase = 0x40000000u, kUcEncBase2 = 0xC0000000u, kUcDecSecond = 0x80000000u;
// kUcSecondBuf is the distance from the first to the second address of a pair. Channels sit
// kUcChannelBuf apart, and loop pictures sit kUcPictureStep apart. For example, the first encode
// pair of channel 2 is 0x40000000 + 2 * 0x800000 = 0x41000000 and 0x41400000.
constexpr uint32_t kUcSecondBuf = 0x400000, kUcChannelBuf = 0x800000, kUcPictureStep = 0x800000;
// A single encode writes kUcStartEnc before its set-up and kUcRunEnc after both pairs. kUcDecSetup
// is the set-up word of every decode.
constexpr uint32_t kUcStartEnc = 0x20, kUcRunEnc = 0x21, kUcDecSetup = 0x110;
// Pictures per loop round; keys are looked at only between rounds.
constexpr int kUcLoopPictures = 50;
// Taken off nMB for channel 0 in the UHD all-channel case. For example, 0xFF0 - 0xF0 = 0xF00.
constexpr int kUcNmbUhdCut = 0xF0;
// Byte registers written by the 1080p live and 4K grab switches.
constexpr uint32_t kUcOutStd = 0x1804, kUcGrab = 0x205C;
constexpr int kUcModules = 4;  // the loops' module numbers 1 to 4
// The playing modules of the 1 x 3 loop for each recording module: every module but it
// and module 4.
constexpr std::array<int, kUcModules> kUcPlayMasks = {-18, -19, -21, -25};
// ORed into the decode mode words of channels 1 to 3 in the UHD all-channel case. Entry 0 is never
// read, because channel 0 takes UcMbw0 there.
constexpr std::array<uint32_t, kUcModules> kUcDecodeSplit = {0, 0x2100, 0x4300, 0x6500};

// True when bit 1 of the standard is set and bit 2 is clear; UcRealTime takes both bits set as
// progressive.
bool UcInterlacedHd() { return (G.gOutNewStd & 6) == 2; }
// The reference argument for IniG in decodes. It is -1 only in interlaced HD with intra 0, and 0
// otherwise.
int UcReference(const CodecUncMenuState& st) { return UcInterlacedHd() && st.intra == 0 ? -1 : 0; }
// nMB goes in the upper 16 bits and intra in bit 1, which leaves bit 0 clear for the start bit.
// For example, nMB 0xFF0 with intra 1 gives 0x0FF00002, and the loops' "+ 1" turns this into
// 0x0FF00003.
uint32_t UcMbw(const CodecUncMenuState& st) { return uint32_t(st.nMB) << 16 | uint32_t(st.intra * 2); }
// The same word built from nMB less 0xF0. For example, 0xFF0 with intra 0 gives 0x0F000000.
uint32_t UcMbw0(const CodecUncMenuState& st) { return uint32_t(st.nMB - kUcNmbUhdCut) << 16 | uint32_t(st.intra * 2); }
// The split word is 0 or 0x100.
uint32_t UcSplitWord(const CodecUncMenuState& st) { return uint32_t(st.intra) * 0x100; }

// nMB of the standard; a standard without one keeps the last and says so every pass.
void UcComputeNmb(CodecUncMenuState& st) {
  // Outside interlaced HD, intra is forced to 0 even if "I" never ran there.
  if (!UcInterlacedHd()) st.intra = 0;
  const int code = G.gOutNewStd & 0xF;
  // Codes pair up, for example 2 and 3 both give 0xFF0. Any code outside 2 to 7 reports the error
  // and returns before the doubling, so nMB stays as it was.
  switch (code) {
    case 2: case 3: st.nMB = 0xFF0; break;
    case 4: case 5: st.nMB = 0xE10; break;
    case 6: case 7: st.nMB = 0x1FE0; break;
    default: ErrMsg("nMB - Std not managed! " + Hex(uint32_t(code))); return;
  }
  // Interlaced HD with intra 0 doubles the size. For example, code 3 gives 0xFF0 * 2 = 0x1FE0.
  if (UcInterlacedHd() && st.intra == 0) st.nMB *= 2;
}

// This is the head of every menu pass, so a new standard or an intra toggle is reflected in nMB
// before the values are drawn. The menu itself clears nothing (MenuClear::kNone), so this clear is
// the only one.
void UcHead(CodecUncMenuState& st) {
  UcComputeNmb(st);
  ClrScr();
}

// UcValues prints each value just after its label on these rows.
constexpr MenuRow kUncRows[] = {
    {1, 1, "Codec UnCompress     UHD:          nMB:           Fpga Rd:"},
    {2, 1, "-----------------"},
    {4, 1, " Channel:          <0><1><2><3><A>"},
    {5, 1, " Module:           <F1-F8><F9>"},
    {7, 1, " <W> Write32 FPGA                <R> Read32 FPGA"},
    {8, 1, " <E> Test Encode                 <U> CodBuf Dump"},
    {9, 1, " <D> Test Decode                 <F> Decode common Cbf Data (ch0)"},
    {10, 1, " <L> Loop Encode                 <I> MB intra fld:"},
    {11, 1, " <M> Loop Decode                 <N> Interpol mode:"},
    {12, 1, " <S> Save Pict (Cbf Ch0)         <G> Get Pict (Cbf Ch0)"},
    {13, 1, " <C> Loop RT 1ENC/1DEC           <X> Loop RT 1ENC/3DEC"},
    {14, 1, " <Z> Codec mode:                 <H> Hbuf dump"},
    {15, 1, " <T> Test point                  <P> Play mode"},
    {16, 1, " <J> 1080p Live                  <K> Grab 1080p -> 4K up Conv"},
};

// The tail of every pass; it prints the state over the labels of kUncRows.
void UcValues(CodecUncMenuState& st) {
  plat::Screen& s = plat::Scr();
  const auto at = [&s](int row, int col, const std::string& text) {
    s.Locate(row, col);
    s.Print(text);
  };
  at(1, 27, st.uhdText);
  at(1, 41, Hex(uint32_t(st.nMB), 4));
  at(1, 60, st.lastRead);
  // The trailing spaces wipe the extra digits a longer earlier value left behind.
  at(4, 10, StrS(st.channel) + "  ");
  // A "*" shows when all modules are selected; otherwise the module number plus 1 is shown in hex.
  at(5, 11, G.nMod == kVSelAll ? "*" : Hex(uint32_t(G.nMod + 1)));
  at(10, 52, Hex(uint32_t(st.intra)));
  at(11, 53, Hex(uint32_t(st.interpol)));
  at(14, 18, Hex(st.mode, 2));
  // The selected module port in 3 hex digits, on a row that has no label of its own.
  at(21, 70, Hex(uint32_t(G.gSelModPort), 3));
}

// The afterKey hook; it runs after each key.
void UcForgetRead(CodecUncMenuState& st) { st.lastRead.clear(); }

// The key table routes only 0 to 3, "a" and "A" here. After UCase, "A" means all channels and a
// digit d means channel d - '0'.
void UcSetChannel(CodecUncMenuState& st) {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  st.channel = key == "A" ? kCodAllChannels : key[0] - '0';
}

// Ignored outside interlaced HD, where UcComputeNmb would clear intra again on the next pass.
void UcToggleIntra(CodecUncMenuState& st) {
  if (UcInterlacedHd()) st.intra ^= 1;
}

// An empty or blank answer keeps the old mode and writes nothing.
void UcInterpolMode(CodecUncMenuState& st) {
  const std::string answer = plat::Input("Interpol mode (hexa):");
  if (Trim(answer).empty()) return;
  st.interpol = ValHex(answer);
  VWr8(kCodInterpol, st.interpol);
}

// The mode is only stored here; it takes effect at the next "E", "D" or "F".
void UcCodecMode(CodecUncMenuState& st) {
  const std::string answer = plat::Input("Codec Mode (hexa):");
  if (!Trim(answer).empty()) st.mode = uint32_t(ValHex(answer));
}

// Both act on st.routeModule with the current nMB, whatever module is selected.
void UcSavePicture(CodecUncMenuState& st) { Tq27n_SaveCbu(st.routeModule, st.nMB); }
void UcGetPicture(CodecUncMenuState& st) { Tq27n_GetCbu(st.routeModule, st.nMB); }

// A module of -1 leaves CodBuf_View on the current selection.
void UcCodBufView() {
  int module = -1;  // the current selection
  CodBuf_View(module);
}

// Selects module 0 and the codec test-point group before asking. A blank answer returns with the
// group already set and module 0 still selected.
void UcTestPoint() {
  ClrScr();
  VSelMod(0);
  VWr8(kCodTpGroup, kCodTpCodec);
  const std::string answer = plat::Input("SelTP_Codec ");
  if (Trim(answer).empty()) return;
  VWr8(uint32_t(G.gTq27nCodReg3 + kCodTestPoint), int(ValLng(answer)));
}

// The value is kept in lastRead and shown on row 1 until the next key.
void UcReadFpga(CodecUncMenuState& st) { CodReadFpga32(st.lastRead); }

// The buffer address pairs of the channels a step addresses (each of 0 to 3 for all):
// base(c) and base(c) + 0x400000.
template <class Base>
void UcBufPairs(int channel, Base base) {
  // All channels run c over 0 to 3; a single channel runs the loop once. For example, channel 1
  // with base(c) = c * 0x800000 writes 0x800000 and 0xC00000.
  const int first = channel == kCodAllChannels ? 0 : channel;
  const int last = channel == kCodAllChannels ? kUcModules - 1 : channel;
  for (int c = first; c <= last; ++c) {
    VWr32(CodBufReg(c, kCodBufFirst), base(c));
    VWr32(CodBufReg(c, kCodBufSecond), base(c) + kUcSecondBuf);
  }
}

// The mode words of an encode or decode, bit 0 as given; all channels in UHD mode give
// channel 0 the shorter picture and the others their split bits (decode).
void UcModeWords(const CodecUncMenuState& st, bool decode, uint32_t start) {
  // With all channels in UHD mode, each channel gets its own mode register write. Channel 0 gets
  // UcMbw0, and channels 1 to 3 get the full size plus, on decode, their kUcDecodeSplit bits.
  if (st.channel == kCodAllChannels && st.uhd != 0) {
    VWr32(CodModeReg(0, kCodMode), st.mode | UcMbw0(st) | start);
    for (int c = 1; c < kUcModules; ++c)
      VWr32(CodModeReg(c, kCodMode), st.mode | UcMbw(st) | (decode ? kUcDecodeSplit[size_t(c)] : 0) | start);
    return;
  }
  // The plain case is a single write to the addressed channel, so channels are never given
  // different sizes.
  VWr32(CodModeReg(st.channel, kCodMode), st.mode | UcMbw(st) | start);
}

// Writes the buffer registers twice. Each pair is followed at once by its mode word: bit 0 clear
// for the first pair and set for the second. The run word goes last.
void UcEncode(CodecUncMenuState& st) {
  const int ch = st.channel;
  // A second argument of 0 sets the module up for encoding, with reference -1. The fixed 80 ms
  // pause separates this set-up from the first control write.
  IniG(G.nMod, 0, G.gOutNewStd, -1, 0, 0);
  plat::SleepFixed(80);
  // kUcStartEnc goes out before the set-up and split words. kUcRunEnc is written only after both
  // halves are in place.
  VWr32(CodCtlReg(ch, kCodCtl), kUcStartEnc);
  VWr32(CodCtlReg(ch, kCodCtlSetup), 0);
  CodUhdSplit(ch, st.uhd, UcSplitWord(st));
  UcBufPairs(ch, [](int c) { return kUcEncBase + uint32_t(c) * kUcChannelBuf; });
  UcModeWords(st, false, 0);
  UcBufPairs(ch, [](int c) { return kUcEncBase2 + uint32_t(c) * kUcChannelBuf; });
  UcModeWords(st, false, 1);
  VWr32(CodCtlReg(ch, kCodCtl), kUcRunEnc);
  plat::SleepFixed(40);
}

// Shared by "D", "F" and "P". It sets the module up to decode, then clears control before writing
// the decode set-up and split words.
void UcDecodeSetup(const CodecUncMenuState& st) {
  const int ch = st.channel;
  IniG(G.nMod, 1, G.gOutNewStd, UcReference(st), 0, 0);
  VWr8(kCodInterpol, st.interpol);
  VWr32(CodCtlReg(ch, kCodCtl), 0);
  VWr32(CodCtlReg(ch, kCodCtlSetup), kUcDecSetup);
  VWr32(CodCtlReg(ch, kCodCtlSplit), UcSplitWord(st));
}

// "D" decodes each channel's own buffers, "F" the common data of channel 0.
void UcDecode(CodecUncMenuState& st) {
  const bool common = UCase(MenuKeyPressed()) == "F";
  // "F" gives every channel base 0, so each addressed channel reads the same buffers. "D" gives
  // channel c its own base, for example 0x800000 for channel 1. Its second pair is then 0x80800000
  // and 0x80C00000.
  const auto base = [common](int c) { return common ? 0u : uint32_t(c) * kUcChannelBuf; };
  UcDecodeSetup(st);
  UcBufPairs(st.channel, base);
  UcModeWords(st, true, 0);
  UcBufPairs(st.channel, [&base](int c) { return base(c) + kUcDecSecond; });
  UcModeWords(st, true, 1);
  // Control 1 follows both halves and starts the decode. The 40 ms pause comes before the menu
  // takes the next key.
  VWr32(CodCtlReg(st.channel, kCodCtl), 1);
  plat::SleepFixed(40);
}

// "*" only sets the module up to decode video; no buffer, mode or control write follows.
void UcDecodeVideo(CodecUncMenuState& st) { IniG(G.nMod, 1, G.gOutNewStd, UcReference(st), 0, 0); }

// "P" stops after the set-up words and writes no buffers and no start.
void UcPlayMode(CodecUncMenuState& st) { UcDecodeSetup(st); }

// Keeps only the low nibble of the standard, writes it with the grab register at 0, and then sets
// the module up for encoding. For example, 0x32 becomes 0x02.
void UcLive1080p() {
  G.gOutNewStd &= 0xF;
  VWr8(kUcOutStd, G.gOutNewStd);
  VWr8(kUcGrab, 0);
  IniG(G.nMod, 0, G.gOutNewStd, 0, 0, 0);
}

// Sets the module up for decoding, with -1 as the fifth argument, and waits 4 frames. Only then
// does it write the standard with 0x30 over its low nibble and set the grab register. For example,
// 0x02 becomes 0x32.
void UcGrab4K() {
  IniG(G.nMod, 1, G.gOutNewStd, 0, -1, 0);
  Glk_WaitNFrm(4);
  G.gOutNewStd = (G.gOutNewStd & 0xF) | 0x30;
  VWr8(kUcOutStd, G.gOutNewStd);
  VWr8(kUcGrab, 1);
}

// Starts the dump at address 0.
void UcDumpHbuf() {
  int32_t address = 0;
  plat::KeyCode key;
  DumpHbuf("Dump HBUF:", address, key);
}

// One picture of a loop: the set-up word, the buffers at first (and + 0x400000), the
// mode word, the buffers at second, the start; the decode writes its start mode word
// after the control, as the encode before it.
void UcLoopEncodePicture(const CodecUncMenuState& st, uint32_t i) {
  // Picture i steps both pairs by i * 0x800000. For example, picture 49 uses 0x58800000 and
  // 0x58C00000, then 0xD8800000 and 0xD8C00000. Each round reuses the same 50 buffer sets.
  const int ch = st.channel;
  Glk_WaitVcntAny(4);
  VWr32(CodCtlReg(ch, kCodCtl), 0);
  VWr32(CodCtlReg(ch, kCodCtlSetup), 0);
  VWr32(CodCtlReg(ch, kCodCtlSplit), UcSplitWord(st));
  VWr32(CodBufReg(ch, kCodBufFirst), kUcEncBase + i * kUcPictureStep);
  VWr32(CodBufReg(ch, kCodBufSecond), kUcEncBase + kUcSecondBuf + i * kUcPictureStep);
  VWr32(CodModeReg(ch, kCodMode), UcMbw(st));
  VWr32(CodBufReg(ch, kCodBufFirst), kUcEncBase2 + i * kUcPictureStep);
  VWr32(CodBufReg(ch, kCodBufSecond), kUcEncBase2 + kUcSecondBuf + i * kUcPictureStep);
  // Adding 1 sets the start bit, because UcMbw keeps bit 0 clear.
  VWr32(CodModeReg(ch, kCodMode), UcMbw(st) + 1);
  VWr32(CodCtlReg(ch, kCodCtl), 1);
}

// Waits at count 0, where the encode waits at 4. The decode addresses lack the encode base. For
// example, picture 2 uses 0x1000000 and 0x1400000, then 0x81000000 and 0x81400000.
void UcLoopDecodePicture(const CodecUncMenuState& st, uint32_t i) {
  const int ch = st.channel;
  Glk_WaitVcntAny(0);
  VWr32(CodCtlReg(ch, kCodCtl), 0);
  VWr32(CodCtlReg(ch, kCodCtlSetup), kUcDecSetup);
  VWr32(CodCtlReg(ch, kCodCtlSplit), UcSplitWord(st));
  VWr32(CodBufReg(ch, kCodBufFirst), i * kUcPictureStep);
  VWr32(CodBufReg(ch, kCodBufSecond), i * kUcPictureStep + kUcSecondBuf);
  VWr32(CodModeReg(ch, kCodMode), UcMbw(st));
  VWr32(CodBufReg(ch, kCodBufFirst), i * kUcPictureStep + kUcDecSecond);
  VWr32(CodBufReg(ch, kCodBufSecond), i * kUcPictureStep + kUcDecSecond + kUcSecondBuf);
  VWr32(CodCtlReg(ch, kCodCtl), 1);
  VWr32(CodModeReg(ch, kCodMode), UcMbw(st) + 1);
}

// Each picture is followed by CodWaitDone; a failed wait ends the loop at once, even mid-round.
// The key check runs only after all 50 pictures, so a key can take a whole round to act.
void UcLoop(const CodecUncMenuState& st, void (*picture)(const CodecUncMenuState&, uint32_t)) {
  for (;;) {
    for (uint32_t i = 0; i < kUcLoopPictures; ++i) {
      picture(st, i);
      if (!CodWaitDone()) return;
    }
    if (!plat::Inkey().empty()) return;
  }
}

void UcLoopEncode(CodecUncMenuState& st) {
  // Every module is set up for encoding, but the pictures go only to st.channel of the current
  // selection.
  IniG_All(0, G.gOutNewStd, -1, 0, 0);
  plat::SleepFixed(80);
  ClrScr();
  plat::Scr().PrintLine("Loop ENC");
  UcLoop(st, UcLoopEncodePicture);
}

void UcLoopDecode(CodecUncMenuState& st) {
  // Every module is set up for decoding, with reference 0.
  IniG_All(1, G.gOutNewStd, 0, 0, 0);
  VWr8(kCodInterpol, st.interpol);
  ClrScr();
  plat::Scr().PrintLine("Loop DEC");
  UcLoop(st, UcLoopDecodePicture);
}

// A module number 1 to 4 as typed, less 1; -1 for any other answer.
int UcAskModule(const char* prompt) {
  // For example, typing 3 gives 2, while 0, 5 or any other value gives -1 and the caller returns.
  const int32_t typed = InputNum(prompt);
  return typed >= 1 && typed <= kUcModules ? typed - 1 : -1;
}

// One pass of a real-time loop: the players decode, the recorder encodes; false when
// the status wait ended the loop.
bool UcRtPass(const CodecUncMenuState& st, uint32_t setupWord, uint32_t startWord) {
  const int ch = st.channel;
  // Each pair's second address sits one picture of nMB * 256 bytes after its first. For example,
  // nMB 0xFF0 gives 0xFF000.
  const uint32_t bytes = uint32_t(st.nMB) * 0x100;
  Glk_WaitVcntAny(0);
  // The player selection goes first with the loop-decode sequence at buffer 0, using the caller's
  // set-up and start words. The recorder then follows with the loop-encode sequence at the encode
  // bases.
  VSelMod(st.dec);
  VWr32(CodCtlReg(ch, kCodCtl), 0);
  VWr32(CodCtlReg(ch, kCodCtlSetup), kUcDecSetup);
  VWr32(CodCtlReg(ch, kCodCtlSplit), UcSplitWord(st));
  VWr32(CodBufReg(ch, kCodBufFirst), 0);
  VWr32(CodBufReg(ch, kCodBufSecond), bytes);
  // For progressive output this adds 0x40 and then 0x41; otherwise it adds 0 and then 1, so bit 0
  // is still the start bit.
  VWr32(CodModeReg(ch, kCodMode), setupWord + UcMbw(st));
  VWr32(CodBufReg(ch, kCodBufFirst), kUcDecSecond);
  VWr32(CodBufReg(ch, kCodBufSecond), kUcDecSecond + bytes);
  VWr32(CodCtlReg(ch, kCodCtl), 1);
  VWr32(CodModeReg(ch, kCodMode), startWord + UcMbw(st));
  VSelMod(st.enc);
  VWr32(CodCtlReg(ch, kCodCtl), 0);
  VWr32(CodCtlReg(ch, kCodCtlSetup), 0);
  VWr32(CodCtlReg(ch, kCodCtlSplit), UcSplitWord(st));
  VWr32(CodBufReg(ch, kCodBufFirst), kUcEncBase);
  VWr32(CodBufReg(ch, kCodBufSecond), kUcEncBase + bytes);
  VWr32(CodModeReg(ch, kCodMode), UcMbw(st));
  VWr32(CodBufReg(ch, kCodBufFirst), kUcEncBase2);
  VWr32(CodBufReg(ch, kCodBufSecond), kUcEncBase2 + bytes);
  VWr32(CodModeReg(ch, kCodMode), UcMbw(st) + 1);
  VWr32(CodCtlReg(ch, kCodCtl), 1);
  // A single wait per pass, made after the recorder's start.
  return CodWaitDone();
}

// The real-time loop once set up, until a leaving key or the status wait ends it.
void UcRtLoop(const CodecUncMenuState& st, uint32_t setupWord, uint32_t startWord) {
  // The test-point register address is worked out once for the whole loop.
  const uint32_t testPoint = uint32_t(G.gTq27nCodReg3 + kCodTestPoint);
  plat::Scr().PrintLine("Loop ENC/DEC");
  for (;;) {
    if (!UcRtPass(st, setupWord, startWord)) return;
    // Keys are polled after every pass, unlike UcLoop. "H" and "C" switch test points and keep
    // looping, and any other key is ignored.
    const std::string key = CodPollKey();
    if (key == "H") {
      for (int m : {st.enc, st.dec}) {
        VSelMod(m);
        VWr8(kCodTpGroup, kCodTpHostXfer);
      }
    } else if (key == "C") {
      // "C" routes codec test point 0 on the recorder and 3 on the player.
      VSelMod(st.enc);
      VWr8(kCodTpGroup, kCodTpCodec);
      VWr8(testPoint, 0);
      VSelMod(st.dec);
      VWr8(kCodTpGroup, kCodTpCodec);
      VWr8(testPoint, 3);
    } else if (key == "Q" || key == " " || key == KeyEsc.View()) {
      return;
    }
  }
}

// The real-time loops: one recording module and one playing module ("C") or the three
// others of the first four ("X").
void UcRealTime(CodecUncMenuState& st, bool three) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(three ? "Loop real time 1 x encode / 3 x decode" : "Loop real time 1 x encode / 1 x decode");
  s.NewLine();
  s.PrintLine("nMB: 0x" + Hex(uint32_t(st.nMB)));
  s.NewLine();
  const int enc = UcAskModule("Rec Module (1-4)");
  if (enc < 0) return;
  // Both answers are checked before st.enc and st.dec change, so a refused module leaves the
  // previous pair in place.
  int dec = 0;
  if (three) {
    // The 1 x 3 loop asks nothing further; the recorder's index picks the playing value from
    // kUcPlayMasks.
    dec = kUcPlayMasks[size_t(enc)];
  } else {
    dec = UcAskModule("Ply Module (1-4)");
    if (dec < 0) return;
  }
  st.enc = enc;
  st.dec = dec;
  // Both bits 1 and 2 set counts as progressive. The transfer size is nMB * 0x100 when progressive
  // and nMB * 0x200 otherwise. For example, interlaced nMB 0xFF0 and progressive nMB 0x1FE0 both
  // give 0x1FE000.
  const bool progressive = (G.gOutNewStd & 6) == 6;
  const uint32_t size = uint32_t(st.nMB) * (progressive ? 0x100 : 0x200);
  const uint32_t setupWord = progressive ? 0x40 : 0, startWord = progressive ? 0x41 : 1;

  // The play list is set up on the player selection, and the record list on the recorder with
  // 0x40000000 ORed into its size. Only the 1 x 3 loop switches the test-point group to host
  // transfer.
  VSelMod(dec);
  if (three) VWr8(kCodTpGroup, kCodTpHostXfer);
  CodXferLists(kCodPlayList, 0, 0, size);
  VSelMod(enc);
  if (three) VWr8(kCodTpGroup, kCodTpHostXfer);
  CodXferLists(kCodRecList, 0, 0, 0x40000000u | size);

  // Room for 16 route words; words counts those filled.
  BArr2<int32_t> table;
  table.Dim(0, 0, 0, 15);
  int words = 0;
  if (three) {
    // A word for each present module of the first four, the recorder's marked.
    for (int m = 0; m < kUcModules; ++m) {
      // Module m counts as present when bit m of G.gModAct is set.
      if (!(G.gModAct >> m & 1)) continue;
      // The module number goes in the top 4 bits, and only the recorder carries kCodRouteRecord.
      // For example, with recorder 1 and modules 0 to 2 present, three words are written: 0,
      // kCodRouteRecord | 0x10000000, and 0x20000000.
      table(0, words++) = int32_t((m == enc ? kCodRouteRecord : 0) | uint32_t(m) << 28);
      // Ends as the last present module of the four, which may be the recorder itself.
      st.routeModule = m;
    }
  } else {
    // Two words: the recorder marked for recording, then the player.
    table(0, words++) = int32_t(kCodRouteRecord | uint32_t(enc) << 28);
    table(0, words++) = int32_t(uint32_t(dec) << 28);
    st.routeModule = dec;
  }
  SetCodDir(1, words, table);

  // The recorder is set up to encode with reference -1. Each player, or each other present module,
  // is set up to decode with reference 0.
  CodIniG(enc, 0, G.gOutNewStd, -1, 0, 0);
  if (three) {
    for (int m = 0; m < kUcModules; ++m)
      if (m != enc && (G.gModAct >> m & 1)) CodIniG(m, 1, G.gOutNewStd, 0, 0, 0);
  } else {
    CodIniG(dec, 1, G.gOutNewStd, 0, 0, 0);
  }
  // Interpol is written only on the dec selection, just before the loop starts.
  VSelMod(dec);
  VWr8(kCodInterpol, st.interpol);
  UcRtLoop(st, setupWord, startWord);
}

void UcRealTime1(CodecUncMenuState& st) { UcRealTime(st, false); }
void UcRealTime3(CodecUncMenuState& st) { UcRealTime(st, true); }

// The fixed transfers between modules 0 (recording) and 1 (playing).
void UcFixedHostTransfer(CodecUncMenuState& st) {
  VSelMod(1);
  VWr8(kCodTpGroup, kCodTpHostXfer);
  VWr32(kCodPlayList + 4, 0);
  VWr32(kCodPlayList, 0xFF000);
  VSelMod(0);
  VWr8(kCodTpGroup, kCodTpHostXfer);
  CodXferLists(kCodRecList, 0, 0, 0x401FE000);
  BArr2<int32_t> table;
  table.Dim(0, 0, 0, 1);
  // The same two words the 1 x 1 loop writes with recorder 0 and player 1.
  table(0, 0) = int32_t(kCodRouteRecord);
  table(0, 1) = int32_t(1u << 28);
  st.routeModule = 1;
  SetCodDir(1, 2, table);
}

// Leaving restores the selection taken at entry.
void UcLeave(CodecUncMenuState& st) { VSelMod(st.savedSelection); }

// Letters appear in both cases; the keys' own rows print only the value changes, through UcValues.
constexpr MenuKey<CodecUncMenuState> kUncKeys[] = {
    {{"0", "1", "2", "3", "a", "A"}, MENU_CALL(UcSetChannel, st)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(CodSelectModuleKey)},
    {{KeyF9}, MENU_CALL(VSelMod, kVSelAll)},
    {{"i", "I"}, MENU_CALL(UcToggleIntra, st)},
    {{"n", "N"}, MENU_CALL(UcInterpolMode, st)},
    {{"z", "Z"}, MENU_CALL(UcCodecMode, st)},
    {{"s", "S"}, MENU_CALL(UcSavePicture, st)},
    {{"g", "G"}, MENU_CALL(UcGetPicture, st)},
    {{"u", "U"}, MENU_CALL(UcCodBufView)},
    {{"t", "T"}, MENU_CALL(UcTestPoint)},
    {{"w", "W"}, MENU_CALL(CodWriteFpga32)},
    {{"r", "R"}, MENU_CALL(UcReadFpga, st)},
    {{"e", "E"}, MENU_CALL(UcEncode, st)},
    {{"*"}, MENU_CALL(UcDecodeVideo, st)},
    {{"j", "J"}, MENU_CALL(UcLive1080p)},
    {{"k", "K"}, MENU_CALL(UcGrab4K)},
    {{"p", "P"}, MENU_CALL(UcPlayMode, st)},
    {{"d", "D", "f", "F"}, MENU_CALL(UcDecode, st)},
    {{"l", "L"}, MENU_CALL(UcLoopEncode, st)},
    {{"m", "M"}, MENU_CALL(UcLoopDecode, st)},
    {{"c", "C"}, MENU_CALL(UcRealTime1, st)},
    {{"x", "X"}, MENU_CALL(UcRealTime3, st)},
    {{"y", "Y"}, MENU_CALL(UcFixedHostTransfer, st)},
    {{"h", "H"}, MENU_CALL(UcDumpHbuf)},
    {{"q", "Q", KeyEsc}, "UcLeave", [](CodecUncMenuState& st) { UcLeave(st); }, MenuNext::kLeave},
};

// The head recomputes nMB and clears the screen, and the tail prints the values. afterKey empties
// the read value after each key.
constexpr Menu<CodecUncMenuState> kUncMenu{.rows = kUncRows,
                                           .keys = kUncKeys,
                                           .clear = MenuClear::kNone,
                                           .head = UcHead,
                                           .tail = UcValues,
                                           .cursorRow = 22,
                                           .cursorCol = 1,
                                           .afterKey = UcForgetRead};

}  // namespace

// Saves the selection and clears kCodVidBufCtl. The UHD label and flag are taken once, before all
// modules are selected for the menu.
void Tq27n_CodecUncMenu() {
  CodecUncMenuState st;
  st.savedSelection = G.nMod;
  VWr32(kCodVidBufCtl, 0);
  st.uhdText = Hex(uint32_t(G.gOutNewStd)) + CodUhdLabel(G.gOutNewStd);
  st.uhd = CodUhdFlag(G.gOutNewStd);
  VSelMod(kVSelAll);
  RunMenu(kUncMenu, st);
}

// The key table, for callers outside this file.
std::span<const MenuKey<CodecUncMenuState>> CodecUncMenuKeys() { return kUncKeys; }
