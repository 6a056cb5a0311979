/*
 * Drives the two stream cores of the selected codec module through the transceiver's word and byte
 * accessors. Port bring-up writes the addresses and control words. Stream start then selects the
 * stream through the status byte, writes the destination and stream number, and polls the status
 * until the address resolution ends. Bring-up and start each come in two halves, prepare first, so
 * that menus can ask for input in between; the loop functions call them whole. SfpMsgStyle decides
 * the wording and the retry row, and SfpStartPolicy decides whether a resolved stream starts.
 */
#include "ip/sfp_streaming.h"

#include <string>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/key_numeric.h"
#include "ip/ip_cores.h"
#include "platform/io.h"

namespace {

// Core words, from the core's base.
constexpr int32_t kSfpLocal = 0x00, kSfpMask = 0x04, kSfpGateway = 0x08, kSfpPorts = 0x0C, kSfpDest = 0x10,
                  kSfpStream = 0x14, kSfpMacLow = 0x18, kSfpMacHigh = 0x1C, kSfpControl = 0x20, kSfpStatus = 0x3C;
// These control words all go to + 0x20: 0x87 configuring, 0x80 addressed, 0x280 running and 0x180
// stream set-up.
constexpr uint32_t kSfpConfigure = 0x87, kSfpAddressed = 0x80, kSfpRun = 0x280, kSfpStreamSetup = 0x180;
constexpr uint32_t kSfpNodeNet = 0xC0A80000u, kSfpGroupNet = 0xEFFF0000u;
constexpr uint32_t kSfpNodeMask = 0xFFFFFF00u, kSfpNodeGateway = 0xC0A80001u;
// For node n the low MAC word is 0x3E02C000 + n, wrapping at 32 bits.
constexpr uint32_t kSfpMacHighWord = 0x029A, kSfpMacLowBase = 0x3E02C000u;
// Status classes (bits 0 and 4).
constexpr int kSfpStaBits = 0x11, kSfpStaReady = 0x01, kSfpStaPending = 0x11, kSfpStaLink = 0x01;
// The resolution counts 2048 tries at most: the first request and 2047 repeated ones.
constexpr int kSfpArpTries = 2048;
// In Loop style the two ports keep their retry counts on separate rows, so one port's count does
// not overwrite the other's.
constexpr int kSfpLoopRetryRowSfp1 = 22, kSfpLoopRetryRowSfp2 = 20, kSfpSingleRetryRow = 19;

// Any port other than Sfp1 is taken as SFP2, here and in SfpName.
int32_t SfpBase(SfpPort port) { return port == SfpPort::Sfp1 ? 0x1300 : 0x1340; }
std::string SfpName(SfpPort port) { return port == SfpPort::Sfp1 ? "SFP1" : "SFP2"; }

void SfpWr(SfpPort port, int32_t reg, uint32_t value) { Xcvr_WrDW(SfpBase(port) + reg, value); }
void SfpStatusWr(SfpPort port, int value) { Xcvr_WrByte(uint32_t(SfpBase(port) + kSfpStatus), value); }
// Masking to bits 0 and 4 means 0x13 counts as pending and 0x05 as ready.
int SfpStatusClass(SfpPort port) { return Xcvr_RdByte(uint32_t(SfpBase(port) + kSfpStatus)) & kSfpStaBits; }

void SfpSay(const std::string& text) { plat::Scr().PrintLine(text); }

// A message in the style's words: the loop's name the port ("SFP2 " + text).
void SfpSayStyled(SfpPort port, SfpMsgStyle style, const std::string& text) {
  SfpSay(style == SfpMsgStyle::Loop ? SfpName(port) + " " + text : text);
}

int SfpRetryRow(SfpPort port, SfpMsgStyle style) {
  if (style == SfpMsgStyle::Single) return kSfpSingleRetryRow;
  return port == SfpPort::Sfp1 ? kSfpLoopRetryRowSfp1 : kSfpLoopRetryRowSfp2;
}

// The status once the resolution has ended: ready, no link, or still pending after the
// last try.
int SfpAwaitResolution(SfpPort port, int stream, SfpMsgStyle style) {
  int status = SfpStatusClass(port);
  const std::string label = style == SfpMsgStyle::Loop ? SfpName(port) + " ARP" : "ARP";
  // k counts unanswered tries from 1. On the 2048th the loop stops without writing again, so the
  // stream number is rewritten 2047 times at most. Any status that leaves pending ends the loop at
  // once.
  for (int k = 1; status == kSfpStaPending; ++k) {
    // The same row is used for every try, so each count overwrites the last.
    plat::Scr().Locate(SfpRetryRow(port, style), 1);
    SfpSay(label + StrS(k) + " request unanswered!");
    if (k == kSfpArpTries) break;
    SfpWr(port, kSfpStream, uint32_t(stream));
    status = SfpStatusClass(port);
  }
  return status;
}

}  // namespace

int SfpPortStream(SfpPort port) { return port == SfpPort::Sfp1 ? 4 : 3; }

int32_t SfpNodeAddress(int32_t node) { return int32_t(kSfpNodeNet + uint32_t(node)); }
int32_t SfpGroupAddress(int32_t node) { return int32_t(kSfpGroupNet + uint32_t(node)); }

void Xcvr_SfpPortPrepare(SfpPort port) {
  // Status byte 2 x stream selects the port's stream: 8 for SFP1 and 6 for SFP2.
  SfpStatusWr(port, 2 * SfpPortStream(port));
  SfpWr(port, kSfpControl, kSfpConfigure);
}

void Xcvr_SfpPortAddress(SfpPort port, int32_t node, int waitSeconds) {
  SfpWr(port, kSfpMacHigh, kSfpMacHighWord);
  SfpWr(port, kSfpMacLow, kSfpMacLowBase + uint32_t(node));
  SfpWr(port, kSfpLocal, uint32_t(SfpNodeAddress(node)));
  SfpWr(port, kSfpMask, kSfpNodeMask);
  SfpWr(port, kSfpGateway, kSfpNodeGateway);
  SfpWr(port, kSfpControl, kSfpAddressed);
  SfpSay("Wait" + StrS(waitSeconds) + " seconds so that " + SfpName(port) +
         " physical link,... has time to establish !");
  // A key cuts the wait short, and the running word is written either way.
  plat::SleepKey(waitSeconds * 1000);
  SfpWr(port, kSfpControl, kSfpRun);
}

void Xcvr_SfpPortUp(SfpPort port, int32_t node, int waitSeconds) {
  Xcvr_SfpPortPrepare(port);
  Xcvr_SfpPortAddress(port, node, waitSeconds);
}

void Xcvr_SfpStreamPrepare(SfpPort port, int stream) {
  SfpStatusWr(port, 2 * stream);
  SfpWr(port, kSfpControl, kSfpStreamSetup);
}

void Xcvr_SfpStreamGo(SfpPort port, int stream, SfpMsgStyle style) {
  SfpStatusWr(port, 2 * stream + 1);
  SfpSay(style == SfpMsgStyle::Loop ? "Start Streaming on " + SfpName(port) + "!" : "Start Streaming!");
}

SfpStreamOutcome Xcvr_SfpStreamResolve(SfpPort port, int stream, int32_t destination, SfpMsgStyle style,
                                       SfpStartPolicy policy) {
  // The stream number is written last, and the status is read right after it.
  SfpWr(port, kSfpPorts, uint32_t(kIpPortPair));
  SfpWr(port, kSfpDest, uint32_t(destination));
  SfpWr(port, kSfpStream, uint32_t(stream));
  const int status = SfpAwaitResolution(port, stream, style);
  SfpStreamOutcome outcome = SfpStreamOutcome::Ready;
  // Link is tested before readiness. A final 0x00 or 0x10 is a link error, and only 0x11 left
  // after the last try is the address resolution error.
  if (!(status & kSfpStaLink)) {
    SfpSayStyled(port, style, "Linkstatus error!");
    outcome = SfpStreamOutcome::LinkError;
  } else if (status != kSfpStaReady) {
    SfpSayStyled(port, style, "ARP request error!");
    outcome = SfpStreamOutcome::ArpError;
  } else {
    bool start = policy == SfpStartPolicy::AtOnce;
    // Only a trimmed answer that upper-cases to exactly Y starts the stream, so y also counts.
    if (policy == SfpStartPolicy::Ask) start = UCase(Trim(plat::LineInput("Start Streaming (Y/N)"))) == "Y";
    if (start) {
      Xcvr_SfpStreamGo(port, stream, style);
      outcome = SfpStreamOutcome::Started;
    } else {
      SfpSayStyled(port, style, "Streaming ready (ARP cache OK) but not started!");
    }
  }
  // Single style waits for a key whatever the outcome, while Loop returns at once.
  if (style == SfpMsgStyle::Single) KeyWait();
  return outcome;
}

SfpStreamOutcome Xcvr_SfpStreamStart(SfpPort port, int stream, int32_t destination, SfpMsgStyle style,
                                     SfpStartPolicy policy) {
  Xcvr_SfpStreamPrepare(port, stream);
  return Xcvr_SfpStreamResolve(port, stream, destination, style, policy);
}

void Xcvr_SfpLoopStreams(int32_t sfp2Destination, int32_t sfp1Destination) {
  const int sfp2 = SfpPortStream(SfpPort::Sfp2), sfp1 = SfpPortStream(SfpPort::Sfp1);
  // SFP2 is resolved first but held ready, so it starts only after SFP1 has been resolved and
  // started.
  const SfpStreamOutcome second =
      Xcvr_SfpStreamStart(SfpPort::Sfp2, sfp2, sfp2Destination, SfpMsgStyle::Loop, SfpStartPolicy::Deferred);
  Xcvr_SfpStreamStart(SfpPort::Sfp1, sfp1, sfp1Destination, SfpMsgStyle::Loop, SfpStartPolicy::AtOnce);
  // An SFP2 link or resolution error leaves SFP2 unstarted, while SFP1 has already gone ahead
  // regardless.
  if (second == SfpStreamOutcome::Ready) Xcvr_SfpStreamGo(SfpPort::Sfp2, sfp2, SfpMsgStyle::Loop);
}

void Xcvr_StartSfpStreaming() {
  plat::Scr().Locate(18, 1);
  Xcvr_SfpPortUp(SfpPort::Sfp2, 2, 1);
  Xcvr_SfpPortUp(SfpPort::Sfp1, 1, 1);
  // SFP2 streams to node 1's address (SFP1), and SFP1 streams to node 2's address (SFP2).
  Xcvr_SfpLoopStreams(SfpNodeAddress(1), SfpNodeAddress(2));
}
