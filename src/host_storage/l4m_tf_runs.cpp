// The send, return and check runs of the transfer tests, and the checks of one transfer
// ID and one rebuild area.
#include "host_storage/l4m_tf_runs.h"

#include <string>

#include "access/tq27m_access.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "fpga_module/mod_memory.h"
#include "host_storage/settings.h"
#include "platform/io.h"

namespace {

constexpr int kPatternMode = 3;
constexpr int kProgressRow = 22;
constexpr int kProgressBlanks = 20, kChkTfBlanks = 24;
constexpr int kRxPanelRow = 3, kRxPanelCol = 43;
constexpr int kSendGapMs = 20, kSendEndMs = 100, kRunEndMs = 300;
constexpr int kSendIds = 4, kRxIds = 8;
constexpr int32_t kAllFourIds = 0xF;

// The channels of the return run, in the order they are programmed: the rebuild area of
// source ID S is rebuilt from the other buffers, and G = 2 sends the ID back.
struct ReturnChannel {
  int group, channel, S, X, G;
};
constexpr ReturnChannel kReturnChannels[] = {{0, 0, 1, 3, 2}, {0, 1, 3, 0, 2}, {1, 0, 2, 1, 1}, {1, 1, 0, 2, 1}};
// The buffer the channel of source ID i skipped: what its rebuild area holds.
constexpr int kRebuildIndex[] = {2, 3, 1, 0};

int32_t TfSeed(const TfParams& p, int id) { return p.FillParam + 257 * id; }

void TfProgress(const std::string& text) {
  plat::Scr().Locate(kProgressRow, 1);
  plat::Scr().Print(text);
}

void TfBlankProgress(int blanks) { TfProgress(std::string(size_t(blanks), ' ')); }

// The lines a check lists, entries 1 to the array's upper bound; further lines are not
// kept.
class TfLines {
 public:
  explicit TfLines(BArr<std::string>& lines) : lines_(lines) {}
  void Add(const std::string& line) {
    if (count_ < lines_.Hi()) lines_(++count_) = line;
  }
  // In the text viewer when there are some, then the screen cleared.
  void Show(const std::string& title) {
    if (count_ == 0) return;
    ViewTxtArray(title, lines_, count_);
    ClrScr();
  }

 private:
  BArr<std::string>& lines_;
  int count_ = 0;
};

// Checks one block of the seeded pattern (passes > 1: the XOR of that many sequences);
// a failing block adds 1 to count, and the verbose level says which blocks are listed.
void TfCheckBlock(int Sx, int block, int32_t seed, int sequence, int passes, int verbose, const std::string& label,
                  int& count, TfLines& lines) {
  std::string text;
  int differ = 0;
  TQ27m_ChkDDR_1KB(Sx, block, kPatternMode, seed, sequence, passes, text, differ);
  if (differ != 0) ++count;
  if ((verbose == 1 && differ != 0) || verbose == 2) lines.Add(label + TfBlockNo(sequence) + " " + text);
}

}  // namespace

void Q4mL4m_TfSend(TfParams& p) {
  std::string text;
  for (int id = 0; id < kSendIds; ++id)
    L4m_SetTfDesc(p.storageSx, id, p.n1KB, p.n, p.nPlus, id * p.IdStep1KB, p.BufStep1KB, text);
  Tq27m_Wr32(p.storageSx, kTfRxFlags, kTfRxFlagsClear);
  for (int id = 0; id < kSendIds; ++id) {
    TfProgress(" Tf Q4M to L4M: " + StrT(id));
    for (int j = 0; j < p.n1KB; ++j) TQ27m_FillDDR_1KB(p.hostSx, p.HostTx1KB + j, kPatternMode, TfSeed(p, id), j);
    L4m_RxStatusPanel(p.storageSx, kRxPanelRow, kRxPanelCol);
    Q4m_StartTfTx(p.hostSx, 0, id, p.HostTx1KB, p.n1KB);
    plat::SleepFixed(kSendGapMs);
  }
  TfBlankProgress(kProgressBlanks);
  plat::SleepFixed(kSendEndMs);
  p.errors = 0;
}

void L4m_ChkTfRun(TfParams& p) {
  L4m_RxStatusPanel(p.storageSx, kRxPanelRow, kRxPanelCol);
  uint32_t flags = 0;
  Tq27m_Rd32(p.storageSx, kTfRxFlags, flags);
  if (flags != kAllFourIds) {
    p.errors = 1;
    ErrMsg("Q4m to L4m Transfer Failed - Bad Status Flag Value!");
    return;
  }
  int total = 0;
  for (int id = 0; id < kSendIds; ++id) {
    TfProgress(" Chk Q4M to L4M Tf: " + StrT(id));
    int count = 0;
    L4m_ChkTf(p.storageSx, p.n1KB, p.n, p.nPlus, id * p.IdStep1KB, p.BufStep1KB, TfSeed(p, id), p.verbose, count);
    total += count;
  }
  if (total != 0) ErrMsg("Verify Q4m to L4m Transfer Failed! Ner:" + StrT(total));
  TfBlankProgress(kChkTfBlanks);
  p.errors = total;
}

void L4m_ChkTf(int storageSx, int n1KB, int n, int nPlus, int base1KB, int step1KB, int seed, int verbose,
               int& count) {
  if (nPlus == 2) {
    ErrMsg("L4m_ChkTf do not manage Raid N+2");
    count = 1;  // a check that did not run is no good check
    return;
  }
  count = 0;
  BArr<std::string> list;
  list.Dim(0, kTfListMost);
  TfLines lines(list);
  const int rows = TfRound(n1KB, n);
  int b = 0;
  for (int r = 0; r < rows; ++r) {
    const int first = b;
    for (int k = 0; k < n; ++k, ++b)
      TfCheckBlock(storageSx, base1KB + r + k * step1KB, seed, b, 1, verbose, "Buf-D=", count, lines);
    if (nPlus == 1) TfCheckBlock(storageSx, base1KB + r + n * step1KB, seed, first, n, verbose, "Buf-P=", count, lines);
  }
  lines.Show("L4m_ChkTf BasAdd1KB=0x" + Hex(uint32_t(base1KB)));
}

namespace {

// The return run; clearStatus first clears the host's end flags and counters.
void TfReturnRun(TfParams& p, bool clearStatus) {
  TfProgress(" Tf L4M to Q4M");
  if (clearStatus) Tq27m_Wr32(p.hostSx, kTfStatus, kTfStatusClear);
  for (int id = 0; id < kRxIds; ++id) Q4m_StartTfRx(p.hostSx, id, p.HostBase1KB + id * p.HostStep1KB, p.n1KB);
  for (const ReturnChannel& c : kReturnChannels)
    L4m_SetTxChannel(p.storageSx, c.group, c.channel, c.S, p.n1KB, p.n, 1, c.X, c.G, c.S * p.IdStep1KB, p.BufStep1KB,
                     8 * p.IdStep1KB + c.S * p.BufStep1KB);
  Tq27m_Wr32(p.storageSx, kTfTxGroup0, kTfTxStart);
  Tq27m_Wr32(p.storageSx, kTfTxGroup1, kTfTxStart);
  plat::SleepFixed(kRunEndMs);
  TfBlankProgress(kProgressBlanks);
  p.errors = 0;
}

}  // namespace

void L4mQ4m_TfReturn(TfParams& p) { TfReturnRun(p, true); }

void L4mQ4m_TfReturnNoClr(TfParams& p) { TfReturnRun(p, false); }

void L4m_ChkRebuildRun(TfParams& p) {
  int total = 0;
  for (int i = 0; i < kSendIds; ++i) {
    TfProgress(" Chk Rbld: " + StrT(i));
    int count = 0;
    L4m_ChkRebuild(p.storageSx, p.n1KB, p.n, kRebuildIndex[i], 8 * p.IdStep1KB + i * p.BufStep1KB, TfSeed(p, i),
                   p.verbose, count);
    total += count;
  }
  if (total != 0) ErrMsg("Verify Rebuild data Failed! Ner:" + StrT(total));
  plat::SleepFixed(kRunEndMs);
  TfBlankProgress(kProgressBlanks);
  p.errors = total;
}

void L4m_ChkRebuild(int storageSx, int n1KB, int n, int index, int base1KB, int seed, int verbose, int& count) {
  count = 0;
  BArr<std::string> list;
  list.Dim(0, kTfListMost);
  TfLines lines(list);
  const int rows = TfRound(n1KB, n);
  for (int j = 0; j < rows; ++j)
    TfCheckBlock(storageSx, base1KB + j, seed, j * n + index, 1, verbose, "Buf-D=", count, lines);
  lines.Show("Chk Rebuild  BasAdd1KB=0x" + Hex(uint32_t(base1KB)));
}

void Q4m_ChkRxBuf(TfParams& p) {
  TfProgress(" Chk L4M to Q4M Tf");
  int count = 0;
  TfLines lines(G.gL4mTfText);
  for (int id : {1, 3})
    for (int k = 0; k < p.n1KB; ++k)
      TfCheckBlock(p.hostSx, p.HostBase1KB + id * p.HostStep1KB + k, TfSeed(p, id), k, 1, p.verbose,
                   "TfID=" + Hex(uint32_t(id)) + " Buf=", count, lines);
  lines.Show("Chk Q4M Rcv Buffer 1&3");
  if (count != 0) ErrMsg("Check Q4M Rcv Buffer failed!  Tner=" + StrT(count));
  plat::SleepFixed(kRunEndMs);
  TfBlankProgress(kProgressBlanks);
  p.errors = count;
}
