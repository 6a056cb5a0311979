#include "transceiver/eye_scan.h"

#include <algorithm>
#include <array>
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/eye_monitor.h"

namespace {

// The centre counts by phase step (index 0 unused), and the older searches' own.
using EyeCentreCounts = std::array<int, kOdiSteps + 1>;
EyeCentreCounts eyeCentre{}, eyeCentreOld{};
void ResetEyeCentre() {
  eyeCentre.fill(0);
  eyeCentreOld.fill(0);
}
Q3M_STATE_RESET(ResetEyeCentre);

// The error-free run the centre search looks for first, and how far it widens a run.
constexpr int kEyeRunStart = 5;
// The run the first older search looks for, and the window offsets it keeps to (the
// window never wraps).
constexpr int kEyeOldRun = 3;
constexpr int kEyeOldLastOffset = kOdiSteps - kEyeRows + 1;
constexpr int kEyeWiden = kOdiSteps - 1;
// Without a run: the window offset, and the start and end steps.
constexpr int kEyeNoRunOffset = 32;
// Where the scans show progress and the mark of a late count.
constexpr int kEyeProgressCol = 77, kEyeMarkCol = 80;

int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
// A phase step wrapped into 1 to 128.
int WrapStep(int step) { return ((step - 1) % kOdiSteps + kOdiSteps) % kOdiSteps + 1; }

// Text at row 1 in the colours in use, the cursor left where it stands.
void EyeShowAt(int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  for (size_t i = 0; i < text.size(); ++i)
    s.Put(1, col + int(i), plat::Cell{uint8_t(text[i]), uint8_t(s.Fg() & 15), uint8_t(s.Bg() & 15)});
}

// The counts of one scan: the monitor's, or the refused count for a selector no road
// serves, which is reported once when the scan begins.
class EyeCounter {
 public:
  EyeCounter(const char* routine, int Sx) : Sx_(Sx), served_(SxServed(Sx)) {
    if (!served_) SxRefuse(routine, Sx);
  }
  bool Served() const { return served_; }
  int Count(int first, int step, int offset) const {
    return served_ ? TQ27m_odi_PatChk(Sx_, first, step, offset) : kOdiRefused;
  }
  void Begin(int lane, int option) const {
    if (served_) TQ27m_OdiBegin(Sx_, lane, option);
  }
  void End() const {
    if (served_) TQ27m_OdiEnd(Sx_);
  }

 private:
  int Sx_;
  bool served_;
};

void GiveShape(EyeMap& map) {
  if (map.Size() == 0) DimEyeMap(map);
}

// The centre search into a table of counts; offset and edges below wrapBelow get 128
// added (1 for the current search; its older copy wraps only negative results).
void CentreScan(const EyeCounter& counter, int& left, int& right, int& s, EyeMap& map,
                EyeCentreCounts& counts = eyeCentre, int wrapBelow = 1) {
  GiveShape(map);
  for (int k = 1; k <= kOdiSteps; ++k) counts[size_t(k)] = counter.Count(k == 1 ? 1 : 0, k, 0);
  auto clear = [&counts](int step) { return counts[size_t(WrapStep(step))] == 0; };
  int start = 0, end = 0;
  for (int k = 1; k <= kOdiSteps && start == 0; ++k) {
    bool run = true;
    for (int i = 0; i < kEyeRunStart && run; ++i) run = clear(k + i);
    if (run) start = k;
  }
  if (start != 0) {
    for (int i = 0; i < kEyeWiden && clear(start - 1); ++i) start = WrapStep(start - 1);
    end = start;
    for (int i = 0; i < kEyeWiden && clear(end + 1); ++i) end = WrapStep(end + 1);
    const int width = end >= start ? end - start + 1 : end - start + kOdiSteps + 1;
    s = start - FloorDiv2(kEyeRows - width);
    if (s < wrapBelow) s += kOdiSteps;
  } else {
    s = kEyeNoRunOffset;
  }
  left = start - s;
  if (left < wrapBelow) left += kOdiSteps;
  right = end - s;
  if (right < wrapBelow) right += kOdiSteps;
  for (int r = 0; r < kEyeRows; ++r) map(r, 0) = counts[size_t(WrapStep(s + r))];
}

// The first older search: the first 3 error-free steps in a row without wrapping, the
// run up to the first erroring step after it centred in a window kept within the steps,
// no first flag.
void CentreScanRun3(const EyeCounter& counter, int& left, int& right, int& s, EyeMap& map) {
  GiveShape(map);
  for (int k = 1; k <= kOdiSteps; ++k) eyeCentreOld[size_t(k)] = counter.Count(0, k, 0);
  auto clear = [](int step) { return eyeCentreOld[size_t(step)] == 0; };
  int start = 0, stop = 0;  // stop: the first erroring step after the run (129: none)
  for (int k = 1; k + kEyeOldRun - 1 <= kOdiSteps && start == 0; ++k) {
    bool run = true;
    for (int i = 0; i < kEyeOldRun && run; ++i) run = clear(k + i);
    if (run) start = k;
  }
  if (start != 0) {
    stop = start;
    while (stop <= kOdiSteps && clear(stop)) ++stop;
    s = std::clamp(start - FloorDiv2(kEyeRows - (stop - start)), 1, kEyeOldLastOffset);
  } else {
    s = kEyeNoRunOffset;
    stop = 1;
  }
  left = start - s;
  right = stop - 1 - s;
  for (int r = 0; r < kEyeRows; ++r) map(r, 0) = eyeCentreOld[size_t(s + r)];
}

void VOpen(const EyeCounter& counter, int step, int& down, int& up) {
  up = kEyeCols;
  for (int v = 0; v <= kEyeCols; ++v)
    if (counter.Count(0, step, v) != 0) {
      up = v - 1;
      break;
    }
  down = -kEyeCols;
  for (int v = 0; v <= kEyeCols; ++v)
    if (counter.Count(0, step, -v) != 0) {
      down = 1 - v;
      break;
    }
}

// One direction of one row: offsets dir × k for the ks given, stopping after the first
// count above the limit; stores each count (or kEyeUnmeasured) through put.
template <class Put>
void ScanDirection(const EyeCounter& counter, int step, int dir, bool open, int limit, int kStep, Put put) {
  for (int k = 1; k <= kEyeCols; k += kStep) {
    int value = kEyeUnmeasured;
    if (open) {
      value = std::min(counter.Count(0, step, dir * k), kEyeCountCap);
      if (value > limit) open = false;
    }
    put(dir * k, value);
  }
}

// The scans' common frame: begin, centre search, rows, end; scanRow(r, step) measures
// the rows it is called for.
template <class ScanRow>
void ScanFrame(const EyeCounter& counter, int lane, int option, EyeMap& map, int firstRow, int rowStep,
               ScanRow scanRow) {
  counter.Begin(lane, option);
  int left = 0, right = 0, s = 0;
  CentreScan(counter, left, right, s, map);
  EyeShowAt(kEyeMarkCol, " ");
  for (int r = firstRow; r < kEyeRows; r += rowStep) {
    EyeShowAt(kEyeProgressCol, StrZ(r + 1, 2));
    scanRow(r, WrapStep(s + r));
  }
  EyeShowAt(kEyeProgressCol, "  ");
  counter.End();
}

}  // namespace

void DimEyeMap(EyeMap& map) { map.Dim(0, kEyeRows - 1, -kEyeCols, kEyeCols); }

int EyeCenterCount(int step) { return eyeCentre.at(size_t(step)); }

void TQ27m_EyeCenter(int Sx, int unused, int& left, int& right, int& s, EyeMap& map) {
  TQ27m_EyeCenterScan(Sx, unused, left, right, s, map);
}

void TQ27m_EyeCenterScan(int Sx, int, int& left, int& right, int& s, EyeMap& map) {
  CentreScan(EyeCounter("TQ27m_EyeCenterScan", Sx), left, right, s, map);
}

void TQ27m_EyeCenterOld(int Sx, int, int& left, int& right, int& s, EyeMap& map) {
  CentreScanRun3(EyeCounter("TQ27m_EyeCenterOld", Sx), left, right, s, map);
}

void TQ27m_EyeCenterScanOld(int Sx, int, int& left, int& right, int& s, EyeMap& map) {
  CentreScan(EyeCounter("TQ27m_EyeCenterScanOld", Sx), left, right, s, map, eyeCentreOld, 0);
}

void TQ27m_EyeScan(int Sx, int lane, int option, int limit, EyeMap& map) {
  const EyeCounter counter("TQ27m_EyeScan", Sx);
  ScanFrame(counter, lane, option, map, 0, 1, [&](int r, int step) {
    for (int dir : {-1, 1})
      ScanDirection(counter, step, dir, map(r, 0) <= limit, limit, 1, [&](int c, int v) { map(r, c) = v; });
  });
}

void TQ27m_EyeScanFast(int Sx, int lane, int option, int limit, EyeMap& map) {
  const EyeCounter counter("TQ27m_EyeScanFast", Sx);
  constexpr int kFirstRow = 1, kRowStep = 3, kLastRow = kEyeRows - 3;  // rows 1, 4, ..., 61
  ScanFrame(counter, lane, option, map, kFirstRow, kRowStep, [&](int r, int step) {
    if (r > kLastRow) return;
    for (int dir : {-1, 1})
      ScanDirection(counter, step, dir, map(r, 0) <= limit, limit, 2, [&](int c, int v) {
        for (int col : {c, c + dir}) {
          if (col < -kEyeCols || col > kEyeCols) continue;
          map(r - 1, col) = map(r, col) = map(r + 1, col) = v;
          if (r == kLastRow) map(kEyeRows - 1, col) = v;
        }
      });
  });
}

void TQ27m_EyeAuto(int Sx, int lane, int option, int& left, int& right, int& centre, int& down, int& up,
                   EyeMap& map) {
  const EyeCounter counter("TQ27m_EyeAuto", Sx);
  EyeShowAt(kEyeMarkCol, " ");
  counter.Begin(lane, option);
  int l = 0, r = 0, s = 0;
  CentreScan(counter, l, r, s, map);
  if (l < r) {
    const int c = FloorDiv2(l + r);
    int d = 0, u = 0;
    VOpen(counter, WrapStep(s + c), d, u);
    left = l;
    right = r;
    centre = c;
    down = d;
    up = u;
  } else {
    left = -1;
  }
  counter.End();
}

void TQ27m_EyeVOpen(int Sx, int step, int& down, int& up) { VOpen(EyeCounter("TQ27m_EyeVOpen", Sx), step, down, up); }
