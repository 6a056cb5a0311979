#include "transceiver/eye_monitor.h"

#include <cstdint>
#include <cstdlib>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/tq27m_xcvr.h"
#include "access/udp_batch.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/settings.h"

namespace {

// The monitor's registers, as offsets in the lane's reconfiguration window.
constexpr int32_t kOdiBus = 0x000;
constexpr int32_t kOdiMag = 0x50C, kOdiSign = 0x510, kOdiPhase = 0x514, kOdiSel = 0x530;
constexpr int32_t kOdiHalf = 0x5A0, kOdiCtl = 0x5A4, kOdiOut = 0x5DC;
// Test bus selections, and the finished bit of the status.
constexpr int kOdiSelStatus = 0x2D, kOdiSelHigh = 0x2C, kOdiSelLow = 0x2B;
constexpr int kOdiDone = 0x02;
constexpr int kOdiPolls = 6;
// The counter control steps that start a count, and the second half's bit.
constexpr int kOdiStartSteps[] = {4, 6, 7};
constexpr int kOdiSecondHalf = 8;
// A half whose UDP batches were not all carried out.
constexpr int kOdiNoCount = 0xFFFF;
// Bytes of a UDP batch reply that hold the high and the low count byte (the values of
// its first two byte reads), and the reply length that holds them.
constexpr int kOdiReplyHigh = 5, kOdiReplyLow = 7, kOdiReplyLen = 8;

// The register bits a count leaves alone, each read with the fields it drives cleared.
struct OdiSavedBits {
  int mag = 0, sign = 0, phase = 0, sel = 0, half = 0, ctl = 0;
};
OdiSavedBits odiSavedDir, odiSavedUdp, odiSaved21, odiSavedDirOld;

void ResetOdiState() { odiSavedDir = odiSavedUdp = odiSaved21 = odiSavedDirOld = {}; }
Q3M_STATE_RESET(ResetOdiState);

int32_t OdiReg(int32_t offset) { return G.gGxBase + offset; }
uint32_t OdiBusAddr(int32_t offset) { return kTq27mBusBase + uint32_t(OdiReg(offset)); }

// The six registers in their order, each with the fields a count drives cleared.
void OdiCapture(int Sx, OdiSavedBits& s) {
  auto read = [Sx](int32_t offset, int cleared) {
    int byte = 0;
    Tq27m_Rd(Sx, OdiReg(offset), byte);
    return byte & ~cleared;
  };
  s.mag = read(kOdiMag, 0xFC);
  s.sign = read(kOdiSign, 0x04);
  s.phase = read(kOdiPhase, 0x7F);
  s.sel = read(kOdiSel, 0x3F);
  s.half = read(kOdiHalf, 0x18);
  s.ctl = read(kOdiCtl, 0x07);
}

int OdiSignField(int offset) { return offset >= 0 ? 4 : 0; }
int OdiMagField(int offset) { return (std::abs(offset) & 0x3F) << 2; }
int OdiCodeOf(int step) { return G.gOdiPhaseTab(step); }

// The mark of a count whose finished bit never came, in the colours in use.
void OdiLateMark() {
  plat::Screen& s = plat::Scr();
  s.Put(1, 80, plat::Cell{uint8_t('*'), uint8_t(s.Fg() & 15), uint8_t(s.Bg() & 15)});
}

// One register at a time: a 32-bit read of the test bus.
int OdiRdOut(int Sx) {
  int32_t v = 0;
  Tq27m_Rd32(Sx, OdiReg(kOdiOut), v);
  return int(v);
}

// Poll of the finished bit and the two count bytes, one register at a time, the status
// already on the test bus; the selections are whole words from the saved bits.
int OdiDirPollAndRead(int Sx, const OdiSavedBits& s) {
  bool done = false;
  for (int i = 0; i < kOdiPolls && !done; ++i) done = (OdiRdOut(Sx) & kOdiDone) != 0;
  if (!done) OdiLateMark();
  Tq27m_Wr32(Sx, OdiReg(kOdiSel), s.sel | kOdiSelHigh);
  const int high = OdiRdOut(Sx) & 0xFF;
  Tq27m_Wr32(Sx, OdiReg(kOdiSel), s.sel | kOdiSelLow);
  const int low = OdiRdOut(Sx) & 0xFF;
  return high * 256 + low;
}

// The counter control steps, the status on the test bus, then poll and count. With
// waitBusy the configuration busy wait runs before the last control step.
int OdiDirHalf(int Sx, const OdiSavedBits& s, bool waitBusy = false) {
  for (int step : kOdiStartSteps) {
    if (waitBusy && step == kOdiStartSteps[2]) TQ27m_WaitGxCfg(Sx);
    Tq27m_Wr32(Sx, OdiReg(kOdiCtl), s.ctl | step);
  }
  Tq27m_Wr32(Sx, OdiReg(kOdiSel), s.sel | kOdiSelStatus);
  return OdiDirPollAndRead(Sx, s);
}

// The writes that start a half, queued in the UDP batch: the counter control steps and
// the status selection.
void OdiQueueStart(const OdiSavedBits& s) {
  for (int step : kOdiStartSteps) UPostWr32(OdiBusAddr(kOdiCtl), s.ctl | step);
  UPostWr32(OdiBusAddr(kOdiSel), s.sel | kOdiSelStatus);
}

// The point and the first half's start, queued in a fresh batch.
void OdiQueuePoint(const OdiSavedBits& s, int step, int offset) {
  UPostInit();
  UPostWr32(OdiBusAddr(kOdiMag), s.mag | OdiMagField(offset));
  UPostWr32(OdiBusAddr(kOdiSign), s.sign | OdiSignField(offset));
  UPostWr32(OdiBusAddr(kOdiPhase), s.phase | OdiCodeOf(step));
  UPostWr32(OdiBusAddr(kOdiHalf), s.half);
  OdiQueueStart(s);
}

// The two count byte reads, queued.
void OdiQueueCountReads(const OdiSavedBits& s) {
  UPostWr32(OdiBusAddr(kOdiSel), s.sel | kOdiSelHigh);
  UPostRd8(OdiBusAddr(kOdiOut));
  UPostWr32(OdiBusAddr(kOdiSel), s.sel | kOdiSelLow);
  UPostRd8(OdiBusAddr(kOdiOut));
}

// Posts the batch: whether a good reply came, one that holds the replies of its reads
// when it has some (without one the buffer still holds the request, not counts).
bool OdiPost(int Sx, bool reads) {
  const int result = TQ27m_PostRwMultiple(Sx);
  return result >= (reads ? kOdiReplyLen : 1) && G.gUdpBuf(0) == 0;
}

// The count the reply of the last batch brings.
int OdiReplyCount() { return G.gUdpBuf(kOdiReplyHigh) * 256 + G.gUdpBuf(kOdiReplyLow); }

// A masked write on the selector family, and on the codec-module family.
using OdiModify = void (*)(int Sx, int32_t offset, int mask, int value);
using OdiRead = int (*)(int Sx);

void OdiModifySx(int Sx, int32_t offset, int mask, int value) { TQ27m_RdWr32(Sx, OdiReg(offset), mask, value); }
void OdiModifyXcvr(int, int32_t offset, int mask, int value) { ReCfg_Modify32(offset, uint32_t(mask), uint32_t(value)); }
int OdiRdOutXcvr(int) { return int(Xcvr_RdDW(kOdiOut)); }

// The masked-write sequence: every field set in place, the rest of each register kept.
int OdiMaskedCount(int Sx, int step, int offset, OdiModify modify, OdiRead read) {
  modify(Sx, kOdiSign, 0x04, OdiSignField(offset));
  modify(Sx, kOdiMag, 0xFC, OdiMagField(offset));
  modify(Sx, kOdiHalf, 0x18, 0);
  modify(Sx, kOdiPhase, 0x7F, OdiCodeOf(step));
  int sum = 0;
  for (int half = 0; half < 2; ++half) {
    if (half == 1) modify(Sx, kOdiHalf, 0x18, kOdiSecondHalf);
    for (int s : kOdiStartSteps) modify(Sx, kOdiCtl, 0x07, s);
    modify(Sx, kOdiSel, 0x3F, kOdiSelStatus);
    bool done = false;
    for (int i = 0; i < kOdiPolls && !done; ++i) done = (read(Sx) & kOdiDone) != 0;
    if (!done) OdiLateMark();
    modify(Sx, kOdiSel, 0x3F, kOdiSelHigh);
    const int high = read(Sx) & 0xFF;
    modify(Sx, kOdiSel, 0x3F, kOdiSelLow);
    sum += high * 256 + (read(Sx) & 0xFF);
  }
  return sum;
}

}  // namespace

int TQ27m_odi_PatChk(int Sx, int first, int step, int offset) {
  // A selector no road serves would have every access of the count refused, each with a
  // message that waits for a key: it is refused once, here.
  if (!SxServed(Sx)) {
    SxRefuse("TQ27m_odi_PatChk", Sx);
    return kOdiRefused;
  }
  if ((Sx & 0xFF) == kSxPathUdp) return TQ27m_odi_PatChkUdp(Sx, first, step, offset);
  return TQ27m_odi_PatChkDir(Sx, first, step, offset);
}

namespace {

// The mailbox count with its own saved bits; oldForm waits for the configuration busy
// bit before the last control step of the second half.
int OdiDirCount(int Sx, OdiSavedBits& s, int first, int step, int offset, bool oldForm) {
  if (first == 1) OdiCapture(Sx, s);
  Tq27m_Wr32(Sx, OdiReg(kOdiSign), s.sign | OdiSignField(offset));
  Tq27m_Wr32(Sx, OdiReg(kOdiMag), s.mag | OdiMagField(offset));
  Tq27m_Wr32(Sx, OdiReg(kOdiHalf), s.half);
  Tq27m_Wr32(Sx, OdiReg(kOdiPhase), s.phase | OdiCodeOf(step));
  const int firstCount = OdiDirHalf(Sx, s);
  Tq27m_Wr32(Sx, OdiReg(kOdiHalf), s.half | kOdiSecondHalf);
  return firstCount + OdiDirHalf(Sx, s, oldForm);
}

}  // namespace

int TQ27m_odi_PatChkDir(int Sx, int first, int step, int offset) {
  return OdiDirCount(Sx, odiSavedDir, first, step, offset, false);
}

int TQ27m_odi_PatChkDirOld(int Sx, int first, int step, int offset) {
  return OdiDirCount(Sx, odiSavedDirOld, first, step, offset, true);
}

int TQ27m_odi_PatChkUdp(int Sx, int first, int step, int offset) {
  OdiSavedBits& s = odiSavedUdp;
  if (first == 1) OdiCapture(Sx, s);
  // A half counts only when every batch up to the one that reads it was carried out:
  // a lost one leaves the point or the half's start undone, and its bytes would be a
  // count made elsewhere, or the request itself.
  OdiQueuePoint(s, step, offset);
  bool good = OdiPost(Sx, false);
  UPostInit();
  OdiQueueCountReads(s);
  UPostWr32(OdiBusAddr(kOdiHalf), s.half | kOdiSecondHalf);
  OdiQueueStart(s);
  good = OdiPost(Sx, true) && good;
  const int firstCount = good ? OdiReplyCount() : kOdiNoCount;
  UPostInit();
  OdiQueueCountReads(s);
  good = OdiPost(Sx, true) && good;
  return firstCount + (good ? OdiReplyCount() : kOdiNoCount);
}

int TQ27m_odi_PatChk21(int Sx, int first, int step, int offset) {
  OdiSavedBits& s = odiSaved21;
  if (first == 1) OdiCapture(Sx, s);
  OdiQueuePoint(s, step, offset);
  TQ27m_PostRwMultiple(Sx);
  const int firstCount = OdiDirPollAndRead(Sx, s);
  UPostInit();
  UPostWr32(OdiBusAddr(kOdiHalf), s.half | kOdiSecondHalf);
  OdiQueueStart(s);
  TQ27m_PostRwMultiple(Sx);
  return firstCount + OdiDirPollAndRead(Sx, s);
}

int TQ27m_odi_PatChk5(int Sx, int, int step, int offset) {
  return OdiMaskedCount(Sx, step, offset, OdiModifySx, OdiRdOut);
}

int Xcvr_OdiPatChk(int step, int offset) { return OdiMaskedCount(0, step, offset, OdiModifyXcvr, OdiRdOutXcvr); }

void TQ27m_OdiBegin(int Sx, int lane, int) {
  Tq27m_Wr(Sx, G.GxCfgReg, 2 * lane);
  TQ27m_RdWr32(Sx, OdiReg(kOdiBus), 0x03, 2);
  TQ27m_RdWr32(Sx, OdiReg(kOdiMag), 0x03, 2);
  TQ27m_RdWr32(Sx, OdiReg(kOdiSign), 0x03, 2);
  TQ27m_RdWr32(Sx, OdiReg(kOdiSign), 0x78, 8);
  TQ27m_RdWr32(Sx, OdiReg(kOdiHalf), 0xE7, 0xC3);
}

void TQ27m_OdiEnd(int Sx) {
  TQ27m_RdWr32(Sx, OdiReg(kOdiHalf), 0xFF, 0x22);
  TQ27m_RdWr32(Sx, OdiReg(kOdiMag), 0x03, 0);
  TQ27m_RdWr32(Sx, OdiReg(kOdiBus), 0x03, 3);
}
