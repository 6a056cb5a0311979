/*
 * The "Menu IP" screen. RunMenu drives kIpModuleMenu with a fresh IpModuleMenuState and dispatches
 * keys through kIpModuleMenuKeys. Most handlers write 32-bit codec registers of module st.nMod
 * through W32, with pauses between phases so channels settle. The IP stream command keys fill
 * st.vid or st.aud and send them with the fixed mask kModule0, and the stop keys resend the kept
 * record with its first byte cleared. The hash filter keys build st.hash with McastHash and write
 * it through the selector from IpMenuSx, not through the codec tunnel.
 */
#include "ip/ip_module_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_regs.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/test_point.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "ip/ip_auto_tests.h"
#include "ip/ip_menus.h"
#include "ip/ip_stream_cmds.h"
#include "ip/mcast_hash.h"
#include "ip/settings.h"
#include "platform/io.h"
#include "platform/random.h"

// nMod is zero-based, so 0 is shown as module 1. hash is reused by every hash filter key. vid and
// aud hold the last record sent, so an off key sends all zeros if no on key came earlier in the
// same stay.
struct IpModuleMenuState {
  int nMod = 0;
  McastTable hash{};
  std::array<uint8_t, kIpVidRecordBytes> vid{};
  std::array<uint8_t, kIpAudInRecordBytes> aud{};
};

namespace {

using IpSt = IpModuleMenuState;

// Register blocks of the codec module, as the codec board's register map places them.
constexpr uint32_t kIpCore1 = 0x1300, kIpCore2 = 0x1340;
// The same offsets as a core's register block in ip_cores.cpp, here added to kIpCore1 or kIpCore2.
constexpr uint32_t kIpmCorePorts = 0x0C, kIpmCoreDest = 0x10, kIpmCoreStream = 0x14, kIpmCoreMacLow = 0x18,
                   kIpmCoreMacHigh = 0x1C, kIpmCoreControl = 0x20, kIpmCoreHashIndex = 0x24, kIpmCoreHashData = 0x30,
                   kIpmCoreStreamCtl = 0x3C, kIpmCoreMask = 0x04, kIpmCoreGateway = 0x08;
// Channel n sits at its base + 0x40 × n. For example, video channel 2 is at 0x1480.
constexpr uint32_t kVidChannel = 0x1400, kAncOut = 0x1600, kAncIn = 0x1620, kChannelStep = 0x40;
constexpr uint32_t kAesTxIndex = 0x1580, kAesTxCtl = 0x1584, kAesTx1588 = 0x1588, kAesTxStamp = 0x158C;
constexpr uint32_t kAesRxIndex = 0x15C0, kAesRxCtl = 0x15C4, kAesRxGroup = 0x15CC, kAesRxPorts = 0x15D0,
                   kAesRxMap = 0x15D4, kAesRx15D8 = 0x15D8, kAesRx15DC = 0x15DC, kAesDelayStep = 0x15E0,
                   kAesRx15E4 = 0x15E4, kAesStreamSel = 0x15E8, kAesAudioSel = 0x15EC, kAesReadStamp = 0x15F0;
constexpr uint32_t kAesRxEnable = 0x2018;
// Port pairs 10001/10001 and 10018/10018.
constexpr int32_t kPorts10001 = 0x27112711, kPorts10018 = 0x27222722;
// Hash word i is selected by writing 128 + i to the index register.
constexpr int kIpmHashWords = 32, kIpmHashIndexBase = 128;
constexpr int kLinkWaitSeconds = 5;
constexpr int kMonitorPassMs = 50;
constexpr int kDashes = 35;

// The first octet lands in bits 31-24. For example, Ip4(239, 0, 5, 1) is 0xEF000501.
constexpr int32_t Ip4(int a, int b, int c, int d) { return int32_t(uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d)); }

// The module index times 256, plus 2. For example, module index 2 gives 0x202.
int IpMenuSx(const IpSt& st) { return st.nMod * 256 + 2; }

void W32(const IpSt& st, uint32_t address, int32_t value) { WrCod32(address, value, st.nMod); }
int32_t R32(const IpSt& st, uint32_t address) {
  int32_t v = 0;
  RdCod32(address, v, st.nMod);
  return v;
}

// A number typed at a prompt, taken as typed; no number gives 0.
int32_t AskNumber(const std::string& prompt) {
  const double v = Val(plat::LineInput(prompt));
  // Clamping keeps the double within int64 range. Numbers up to 4294967295 keep their 32-bit
  // pattern, so 4294967295 becomes -1 and 2147483648 becomes INT32_MIN.
  return int32_t(int64_t(std::clamp(v, -2147483648.0, 4294967295.0)));
}

void Say(const std::string& line) { plat::Scr().PrintLine(line); }

// ---- The screen ----

constexpr MenuRow kIpModuleMenuRows[] = {
    {2, 1, " --------"},
    {4, 1, "   <F1> .. <F6> : Select Module"},
    {6, 1, "<T>   : Select Test Point                <A> : AutoTest"},
    {0, 1, "<1>   : Test 1                           <2> : Test 2"},
    {0, 1, "<3>   : Test 3                           <4> : Test 4"},
    {0, 1, "<C>   : Set Static IP address SFP1       <D> : Set Static IP address SFP2"},
    {0, 1, "<E>   : Enable Receiving Video           <G> : Disable Receiving Video"},
    {0, 1, "<F>   : Enable Streaming Video           <H> : Disable Streaming Video"},
    {0, 1, "<I>   : Enable Receiving Ancillary       <K> : Disable Receiving Ancillary"},
    {0, 1, "<J>   : Enable Streaming Ancillary       <L> : Disable Streaming Ancillary"},
    {0, 1, "<W>   : Enable Receiving AES67           <Y> : Disable Receiving AES67"},
    {0, 1, "<X>   : Enable Streaming AES67           <Z> : Disable Streaming AES67"},
    {0, 1, "<M>   : Enable all multicast stream      <N> : Disable all multicast stream"},
    {0, 1, "<O>   : Monitoring Audio output Delay    <R> : Monitoring  TX Timestamp"},
    {0, 1, "<P>   : EnablePtp                        <S> : Set Ptp Params"},
    {0, 1, "<7>   : Hash table filtering"},
    {25, 1, "Q to Quit"},
};

// The title with the module (1 to 6) and the selector.
void IpMenuHead(IpSt& st) {
  // The module is shown one-based, and the selector as three hex digits.
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.Print(" Menu IP             Module:" + StrS(st.nMod + 1));
  s.Locate(1, 40);
  s.Print("Sx=" + Hex(uint32_t(IpMenuSx(st)), 3));
}

// The second byte of the pressed key's code less that of F1's, so F1 gives 0.
void SelectIpModule(IpSt& st) { st.nMod = uint8_t(MenuKeyPressed()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]); }

// ---- The codec IP stream commands, always to module 0 ----

constexpr int kModule0 = 1;

void PutIp(uint8_t* at, int32_t address) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(uint32_t(address) >> (24 - 8 * i));
}
// High byte first. For example, 2688 becomes 0x0A, 0x80.
void PutPort(uint8_t* at, int port) {
  at[0] = uint8_t(port >> 8);
  at[1] = uint8_t(port);
}

// Keys 1 and 2: video input stream 0 from 10.200.5.10 on a group and port.
void VideoInOn(IpSt& st, int32_t group, int port) {
  // Assigning four bytes zeroes the rest of the record. Byte 0 (0x80) is the byte the stop keys
  // clear. Source goes at bytes 4-7, group at 8-11, port at 14-15.
  st.vid = {0x80, 107, 17, 5};
  PutIp(&st.vid[4], Ip4(10, 200, 5, 10));
  PutIp(&st.vid[8], group);
  PutPort(&st.vid[14], port);
  IpCmdVidIn(kModule0, st.vid);
}
void VideoIn1(IpSt& st) { VideoInOn(st, Ip4(239, 0, 5, 1), 2688); }
void VideoIn2(IpSt& st) { VideoInOn(st, Ip4(239, 0, 5, 2), 2689); }

// Key 3: video output stream 0 to 239.232.1.10 from a port drawn at random.
void VideoOutOn(IpSt& st) {
  // Group at bytes 4-7, the random source port at 8-9 and port 32700 at 10-11.
  st.vid = {0x80, 1, 0, 0};
  PutIp(&st.vid[4], Ip4(239, 232, 1, 10));
  PutPort(&st.vid[8], 32768 + int(plat::Rnd() * 32768));
  PutPort(&st.vid[10], 32700);
  IpCmdVidOut(kModule0, st.vid);
}
// Resends the last record; only byte 0 changes.
void VideoOutOff(IpSt& st) {
  st.vid[0] = 0;
  IpCmdVidOut(kModule0, st.vid);
}
void AudioInOff(IpSt& st) {
  st.aud[0] = 0;
  IpCmdAudIn(kModule0, st.aud);
}
// Key 6: sixteen audio input streams, four groups of four.
void AudioInOn(IpSt& st) {
  // Sixteen records. Byte 0 is 0x80 plus the stream index 0-15, and byte 2 is 16j + 2k. The group
  // depends on k alone. For example, j = 1, k = 2 gives stream 6, byte 2 = 20, group 239.0.4.34.
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) {
      st.aud = {};
      st.aud[0] = uint8_t(0x80 + 4 * j + k);
      st.aud[1] = 0x22;
      st.aud[2] = uint8_t(16 * j + 2 * k);
      st.aud[3] = 2;
      PutIp(&st.aud[12], Ip4(239, 0, 4, 32 + k));
      IpCmdAudIn(kModule0, st.aud);
    }
  }
}

// ---- Registers of the selected module ----

void TestRegs(IpSt& st) {
  // Writes i at address 0x1030 + i for i = 0 to 3, through WrCod rather than W32.
  for (int i = 0; i < 4; ++i) WrCod(0x1030 + uint32_t(i), i, st.nMod);
}

// Keys C and D: the static address of a core, node number typed at row 20.
void StaticAddress(IpSt& st, uint32_t core, int stream, const char* sfp) {
  WrCod(core + kIpmCoreStreamCtl, 2 * stream, st.nMod);
  W32(st, core + kIpmCoreControl, 0x87);
  plat::Scr().Locate(20, 1);
  const int32_t n = AskNumber("Node number:");
  W32(st, core + kIpmCoreMacHigh, 0x029A);
  W32(st, core + kIpmCoreMacLow, int32_t(0x3E02C000u + uint32_t(n)));
  W32(st, core, int32_t(0xC0A80000u + uint32_t(n)));
  W32(st, core + kIpmCoreMask, int32_t(0xFFFFFF00u));
  W32(st, core + kIpmCoreGateway, Ip4(192, 168, 0, 1));
  W32(st, core + kIpmCoreControl, 0x80);
  Say("Wait" + StrS(kLinkWaitSeconds) + " seconds so that " + sfp + " physical link,... has time to establish !");
  plat::SleepFixed(kLinkWaitSeconds * 1000);
  W32(st, core + kIpmCoreControl, 0x280);
}
// Core 1 uses stream 4 and core 2 uses stream 3 for the stream control write.
void StaticAddress1(IpSt& st) { StaticAddress(st, kIpCore1, 4, "SFP1"); }
void StaticAddress2(IpSt& st) { StaticAddress(st, kIpCore2, 3, "SFP2"); }

// A stream of a core towards a group: port pair, destination, stream number.
void CoreStream(const IpSt& st, uint32_t core, int stream, int32_t group, int32_t ports) {
  // The stream number goes last, after the destination it resolves. Unlike Udp_StaStream, nothing
  // waits for the resolution.
  W32(st, core + kIpmCorePorts, ports);
  W32(st, core + kIpmCoreDest, group);
  W32(st, core + kIpmCoreStream, stream);
}

uint32_t Vid(int n) { return kVidChannel + kChannelStep * uint32_t(n); }
uint32_t AncOut(int n) { return kAncOut + kChannelStep * uint32_t(n); }
uint32_t AncIn(int n) { return kAncIn + kChannelStep * uint32_t(n); }

// Video input channels 0 to 3 back to their idle set-up.
void VideoRxIdle(const IpSt& st) {
  // + 0x20 gets 0x0F and + 0x30 gets 2 on each of channels 0 to 3.
  for (int n = 0; n < 4; ++n) W32(st, Vid(n) + 0x20, 0x0F);
  for (int n = 0; n < 4; ++n) W32(st, Vid(n) + 0x30, 2);
}

void VideoRxOn(IpSt& st) {
  W32(st, Vid(0) + 0x1C, 0);
  VideoRxIdle(st);
  const int last[4] = {1, 2, 3, 1};
  for (int entry : {1, 0}) {
    for (int n = 0; n < 4; ++n) {
      W32(st, Vid(n) + 0x1C, entry);
      W32(st, Vid(n) + 0x28, Ip4(239, 0, entry ? 4 : 5, last[n]));
      W32(st, Vid(n) + 0x2C, kPorts10001);
    }
  }
  // The new control values go in only after the groups, following a 400 ms pause, with + 0x1C back
  // at 0.
  plat::SleepFixed(400);
  W32(st, Vid(0) + 0x1C, 0);
  for (int n = 0; n < 4; ++n) W32(st, Vid(n) + 0x20, 0x2B2);
  for (int n = 0; n < 4; ++n) W32(st, Vid(n) + 0x30, 0x30005);
  for (int n = 0; n < 4; ++n) W32(st, Vid(n) + 0x34, 0);
}

void VideoRxOff(IpSt& st) {
  // Only channel 0 gets 0x0F at + 0x20 with + 0x1C at 1; VideoRxIdle then covers 0 at + 0x1C for
  // all four channels.
  W32(st, Vid(0) + 0x1C, 1);
  W32(st, Vid(0) + 0x20, 0x0F);
  W32(st, Vid(0) + 0x1C, 0);
  VideoRxIdle(st);
}

void VideoTxStop(const IpSt& st) {
  // Channels 0 to 5 are cleared, two more than the receive side touches, and then there is a
  // half-second pause.
  for (int n = 0; n < 6; ++n) W32(st, Vid(n), 0);
  plat::SleepFixed(500);
}

void VideoTxOn(IpSt& st) {
  // Streams 0 to 5 go to 239.0.5.(stream + 1), split between the cores, and stream 8 goes to
  // 239.0.4.1. All channels are stopped before channel 0 alone gets 0x210.
  CoreStream(st, kIpCore1, 0, Ip4(239, 0, 5, 1), kPorts10001);
  CoreStream(st, kIpCore1, 1, Ip4(239, 0, 5, 2), kPorts10001);
  CoreStream(st, kIpCore1, 4, Ip4(239, 0, 5, 5), kPorts10001);
  CoreStream(st, kIpCore2, 2, Ip4(239, 0, 5, 3), kPorts10001);
  CoreStream(st, kIpCore2, 3, Ip4(239, 0, 5, 4), kPorts10001);
  CoreStream(st, kIpCore2, 5, Ip4(239, 0, 5, 6), kPorts10001);
  CoreStream(st, kIpCore2, 8, Ip4(239, 0, 4, 1), kPorts10001);
  VideoTxStop(st);
  W32(st, Vid(0), 0x210);
}
void VideoTxOff(IpSt& st) { VideoTxStop(st); }

// Ancillary input channels 0 to 3 idle, and their + 0x14 cleared.
void AncRxIdle(const IpSt& st) {
  // Each channel is written twice, with 0 then 1 at its base, and gets 0x0F at + 0x04 each time. +
  // 0x14 is cleared afterwards on all four.
  for (int n = 0; n < 4; ++n) {
    W32(st, AncIn(n), 0);
    W32(st, AncIn(n) + 0x04, 0x0F);
    W32(st, AncIn(n), 1);
    W32(st, AncIn(n) + 0x04, 0x0F);
  }
  for (int n = 0; n < 4; ++n) W32(st, AncIn(n) + 0x14, 0);
}

void AncRxOn(IpSt& st) {
  AncRxIdle(st);
  for (int n = 0; n < 4; ++n) {
    W32(st, AncIn(n), 0);
    W32(st, AncIn(n) + 0x0C, Ip4(239, 0, 5, 128 + 2 * n));
    W32(st, AncIn(n) + 0x10, kPorts10001);
    W32(st, AncIn(n), 1);
    W32(st, AncIn(n) + 0x0C, Ip4(239, 0, 5, 129 + 2 * n));
    W32(st, AncIn(n) + 0x10, kPorts10018);
  }
  W32(st, AncIn(0), 2);
  W32(st, AncIn(0) + 0x0C, Ip4(239, 0, 4, 128));
  W32(st, AncIn(0) + 0x10, kPorts10001);
  plat::SleepFixed(400);
  W32(st, AncIn(0), 0);
  W32(st, AncIn(0) + 0x04, 0x80B2);
  W32(st, AncIn(0) + 0x14, 0x20001);
}

void AncRxOff(IpSt& st) {
  AncRxIdle(st);
  plat::SleepFixed(500);
}

void AncTxStop(const IpSt& st) {
  // Both base values, 0 and 1, of output channels 0 to 5 get 0 at + 0x04.
  for (int n = 0; n < 6; ++n) {
    W32(st, AncOut(n), 0);
    W32(st, AncOut(n) + 0x04, 0);
    W32(st, AncOut(n), 1);
    W32(st, AncOut(n) + 0x04, 0);
  }
  plat::SleepFixed(500);
}

void AncTxOn(IpSt& st) {
  struct AncStream {
    uint32_t core;
    int stream, last;
  };
  constexpr AncStream streams[] = {{kIpCore1, 0x20, 128}, {kIpCore1, 0x21, 128}, {kIpCore1, 0x22, 129},
                                   {kIpCore1, 0x23, 129}, {kIpCore2, 0x24, 130}, {kIpCore2, 0x25, 130},
                                   {kIpCore2, 0x26, 131}, {kIpCore2, 0x27, 131}};
  // The low bit of the stream number picks the port pair: even uses 10001, odd uses 10018. Streams
  // come in pairs on one group, so 0x20 and 0x21 both go to 239.0.5.128.
  for (const AncStream& a : streams)
    CoreStream(st, a.core, a.stream, Ip4(239, 0, 5, a.last), a.stream & 1 ? kPorts10018 : kPorts10001);
  CoreStream(st, kIpCore2, 0x28, Ip4(239, 0, 4, 128), kPorts10001);
  // All outputs are stopped before channel 0 alone is enabled with 0x8303.
  AncTxStop(st);
  W32(st, AncOut(0), 0);
  W32(st, AncOut(0) + 0x04, 0x8303);
}
void AncTxOff(IpSt& st) { AncTxStop(st); }

void AesRxOn(IpSt& st) {
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11}) {
    W32(st, kAesRxIndex, i);
    W32(st, kAesRxGroup, i < 8 ? Ip4(239, 0, 5, 32 + i) : Ip4(239, 0, 4, 32 + i - 8));
    W32(st, kAesRxPorts, kPorts10001);
  }
  plat::SleepFixed(400);
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11}) {
    W32(st, kAesRxIndex, i);
    W32(st, kAesRxCtl, i < 8 ? 0x112 : 0x52);
  }
  plat::SleepFixed(5000);
  int k = 0;
  for (int j = 0; j < 4; ++j)
    for (int c = 0; c < 2; ++c, ++k) W32(st, kAesRxMap, int32_t(0x80000000u + (uint32_t(j) << 23) + (uint32_t(c) << 16) + uint32_t(k)));
  W32(st, kAesRxEnable, 0xF1);
  W32(st, kAesRx15D8, 0xFF);
  W32(st, kAesRx15DC, 0);
  W32(st, kAesRx15E4, 1);
}

void AesRxOff(IpSt& st) {
  // All sixteen indices get 0x0F, including those AesRxOn never set.
  for (int i = 0; i < 16; ++i) {
    W32(st, kAesRxIndex, i);
    W32(st, kAesRxCtl, 0x0F);
  }
  W32(st, kAesRx15D8, -1);
  W32(st, kAesRx15DC, -1);
  W32(st, kAesRx15E4, 0);
}

void AesTxStop(const IpSt& st) {
  for (int i = 0; i < 16; ++i) {
    W32(st, kAesTxIndex, i);
    W32(st, kAesTxCtl, 0);
  }
}

void AesTxOn(IpSt& st) {
  for (int k = 0; k < 4; ++k) {
    CoreStream(st, kIpCore1, 0x10 + k, Ip4(239, 0, 5, 32 + k), kPorts10001);
    CoreStream(st, kIpCore2, 0x18 + k, Ip4(239, 0, 4, 32 + k), kPorts10001);
  }
  W32(st, kAesTx1588, 0x60);
  AesTxStop(st);
  plat::SleepFixed(400);
  for (int i = 0; i < 4; ++i) {
    W32(st, kAesTxIndex, i);
    W32(st, kAesTxCtl, 0x10011 + 0x200 * i);
  }
}
void AesTxOff(IpSt& st) { AesTxStop(st); }

// Keys M and N: every hash word of both cores.
void HashAll(const IpSt& st, int32_t word) {
  // For each word index, core 1 is written, then core 2. -1 sets every bit, as the core start-up
  // does for all groups; 0 clears them.
  for (int i = 0; i < kIpmHashWords; ++i) {
    for (uint32_t core : {kIpCore1, kIpCore2}) {
      W32(st, core + kIpmCoreHashIndex, kIpmHashIndexBase + i);
      W32(st, core + kIpmCoreHashData, word);
    }
  }
}
void HashAllOpen(IpSt& st) { HashAll(st, -1); }
void HashAllShut(IpSt& st) { HashAll(st, 0); }

// Keys 7, 8 and 9: core 1 lets three, two or one groups through, core 2 three; the
// table of core 2 is saved.
void HashFilter(IpSt& st, int groups) {
  ClrScr();
  Say("Init Hash table filtering for FPGA");
  for (int g = 1; g <= groups; ++g) McastHash("239.0.5." + StrT(g), st.hash, g == 1 ? 1 : 0);
  TQ27m_WrHashTab(IpMenuSx(st), G.GxIpCore0, 0, st.hash);
  for (int g = 1; g <= 3; ++g) McastHash("239.0.4." + StrT(g), st.hash, g == 1 ? 1 : 0);
  TQ27m_WrHashTab(IpMenuSx(st), G.GxIpCore0 + 0x40, 0, st.hash);
  McastHashSave(st.hash);
  plat::SleepFixed(1000);
}

// ---- PTP ----

void SetPtpParams(IpSt& st) {
  ClrScr();
  Say("Set Ptp Params Module " + StrT(st.nMod + 1));
  // Any answer other than "e" after trimming sends PtpCmd with enable 0 and every parameter 0.
  if (Trim(plat::LineInput("Enable/Disable PTP (e/d)? ")) != "e") {
    PtpCmd(st.nMod, 0, 0, 0, 0);
    return;
  }
  const int32_t domain = AskNumber("Ptp Domain: ");
  Say("PTP State");
  Say(" 0. Disable");
  Say(" 1. Slave Only");
  const int32_t state = AskNumber(" 2. Master/Slave ");
  Say("Ptp Profile");
  Say(" 1. IEEE_1588_2008");
  Say(" 3. AES67_2015");
  Say(" 4. SMPTE_2059");
  Say(" 5. INTEROP DEFAULT  AES SMPTE");
  const int32_t profile = AskNumber(" 6. INTEROP AES SMPTE ");
  // Only the low byte of each typed number is sent. For example, 258 becomes 2.
  PtpCmd(st.nMod, 1, state & 0xFF, domain & 0xFF, profile & 0xFF);
}

// ---- The monitors: a pass, then the key without waiting ----

// The next key, or "" when none came during a short pause (a key ends it at once).
plat::KeyCode MonitorKey() {
  // Waits up to kMonitorPassMs, ending at once on a key, then takes the key without blocking.
  plat::SleepKey(kMonitorPassMs);
  return plat::Inkey();
}

void AudioDelayMonitor(IpSt& st) {
  plat::Scr().Locate(20, 1);
  const int32_t stream = AskNumber("Stream number (0..15) :");
  const int32_t audio = AskNumber("Audio number (0..63) :");
  ClrScr();
  Say("Audio" + StrS(audio) + " Delay monitoring in Module" + StrS(st.nMod) + " :");
  Say(std::string(kDashes, '-'));
  // Every pass reselects the stream and audio and writes 0xFFFFFF and 0 to + 0x15D8 and + 0x15DC.
  // It redraws from row 3, so the lines overwrite the previous pass.
  for (;;) {
    plat::Scr().Locate(3, 1);
    W32(st, kAesStreamSel, stream);
    const int32_t w1 = R32(st, kAesStreamSel);
    const int32_t w2 = R32(st, kAesRx15E4);
    W32(st, kAesAudioSel, audio);
    const uint32_t d = uint32_t(R32(st, kAesAudioSel));
    const int32_t r = R32(st, kAesReadStamp);
    W32(st, kAesRx15D8, 0xFFFFFF);
    W32(st, kAesRx15DC, 0);
    Say(" RX Write Timestamp : " + Hex(uint32_t(w1), 8));
    Say(" RX Write Timestamp : " + Hex(uint32_t(w2), 8));
    // Two 11-bit fields, bits 0-10 and 16-26, each divided by 48 as integers. For example, 240
    // shows 5 ms.
    Say(" Audio Delay 1 : " + StrT(int32_t(d & 0x7FF) / 48) + " ms ");
    Say(" Audio Delay 2 : " + StrT(int32_t(d >> 16 & 0x7FF) / 48) + " ms ");
    Say(" RX Read Timestamp : " + Hex(uint32_t(r), 8));
    Say("");
    Say(" Press +/- 500 microSeconde to change delay");
    const plat::KeyCode key = MonitorKey();
    // "+" and "-" write their step and keep monitoring, any other key leaves, and no key means
    // another pass.
    if (key == "+") W32(st, kAesDelayStep, 0x7E8);
    else if (key == "-") W32(st, kAesDelayStep, 0x18);
    else if (!key.empty()) return;
  }
}

void TxStampHeading(const IpSt& st) {
  ClrScr();
  Say("TX Timestamp Monitoring in Module" + StrS(st.nMod) + " :");
  Say(std::string(kDashes, '-'));
}

void TxStampMonitor(IpSt& st) {
  TxStampHeading(st);
  for (;;) {
    plat::Scr().Locate(3, 1);
    // The value shown is read from the transmit control register at 0x1584.
    Say(" TX Timestamp : " + Hex(uint32_t(R32(st, kAesTxCtl)), 8));
    Say("");
    Say(" Press T to put a new Timestamp");
    const plat::KeyCode key = MonitorKey();
    if (key == "T" || key == "t") {
      // The prompt at row 8 leaves text on the screen, so the heading is redrawn after the write.
      plat::Scr().Locate(8, 1);
      W32(st, kAesTxStamp, AskNumber("New TX tiemstamp :"));
      TxStampHeading(st);
    } else if (!key.empty()) {
      return;
    }
  }
}

// Keys 0, 8, 9 and B work but have no line on the screen. P enables PTP with fixed arguments
// whatever module is selected.
constexpr MenuKey<IpSt> kIpModuleMenuKeys[] = {
    {{"q", "Q"}, MENU_QUIT},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6}, MENU_CALL(SelectIpModule, st)},
    {{"a", "A"}, MENU_CALL(IpAutoTestA)},
    {{"b", "B"}, MENU_CALL(IpAutoTestB)},
    {{"t", "T"}, MENU_CALL(SelTestPointMenu)},
    {{"p", "P"}, MENU_CALL(EnablePtp, 0, 1)},
    {{"s", "S"}, MENU_CALL(SetPtpParams, st)},
    {{"0"}, MENU_CALL(TestRegs, st)},
    {{"1"}, MENU_CALL(VideoIn1, st)},
    {{"2"}, MENU_CALL(VideoIn2, st)},
    {{"3"}, MENU_CALL(VideoOutOn, st)},
    {{"4"}, MENU_CALL(VideoOutOff, st)},
    {{"5"}, MENU_CALL(AudioInOff, st)},
    {{"6"}, MENU_CALL(AudioInOn, st)},
    {{"7"}, MENU_CALL(HashFilter, st, 3)},
    {{"8"}, MENU_CALL(HashFilter, st, 2)},
    {{"9"}, MENU_CALL(HashFilter, st, 1)},
    {{"c", "C"}, MENU_CALL(StaticAddress1, st)},
    {{"d", "D"}, MENU_CALL(StaticAddress2, st)},
    {{"e", "E"}, MENU_CALL(VideoRxOn, st)},
    {{"g", "G"}, MENU_CALL(VideoRxOff, st)},
    {{"f", "F"}, MENU_CALL(VideoTxOn, st)},
    {{"h", "H"}, MENU_CALL(VideoTxOff, st)},
    {{"i", "I"}, MENU_CALL(AncRxOn, st)},
    {{"k", "K"}, MENU_CALL(AncRxOff, st)},
    {{"j", "J"}, MENU_CALL(AncTxOn, st)},
    {{"l", "L"}, MENU_CALL(AncTxOff, st)},
    {{"w", "W"}, MENU_CALL(AesRxOn, st)},
    {{"y", "Y"}, MENU_CALL(AesRxOff, st)},
    {{"x", "X"}, MENU_CALL(AesTxOn, st)},
    {{"z", "Z"}, MENU_CALL(AesTxOff, st)},
    {{"m", "M"}, MENU_CALL(HashAllOpen, st)},
    {{"n", "N"}, MENU_CALL(HashAllShut, st)},
    {{"o", "O"}, MENU_CALL(AudioDelayMonitor, st)},
    {{"r", "R"}, MENU_CALL(TxStampMonitor, st)},
};

// The prompts that Locate(20, 1) places share this cursor row.
constexpr Menu<IpSt> kIpModuleMenu{
    .rows = kIpModuleMenuRows, .keys = kIpModuleMenuKeys, .head = IpMenuHead, .cursorRow = 20};

}  // namespace

std::span<const MenuKey<IpModuleMenuState>> IpModuleMenuKeys() { return kIpModuleMenuKeys; }

void ShowIpModuleMenu() {
  // A new state on each entry, so module 1 is selected and the records are zero every time.
  IpModuleMenuState st;
  RunMenu(kIpModuleMenu, st);
}
