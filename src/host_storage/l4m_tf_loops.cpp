// The two endless loops of the transfer tests: storage-to-host return with a host send
// of ID 2 (round trip), and the return alone with its register log.
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/host_files.h"
#include "host_storage/l4m_tf_runs.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kLoopTitleColour = 15, kLoopValueColour = 14, kLoopFaultColour = 12;
constexpr int kLoopCountCol = 40, kLoopPanelRow = 5, kBeforeCol = 2, kAfterCol = 26, kRxCol = 67;
constexpr int kLoopMessageRow = 20, kLoopMessageCol = 2, kLoopMessageBlanks = 60;
constexpr int kLoopIds = 8;
constexpr int kLoopEndFlags = 3;  // IDs 0 and 1 came back
constexpr uint32_t kLoopStorageFlags = 4;  // ID 2 came in
constexpr int kLoopLogCol = 65;
constexpr int kLabelWidth = 24;

constexpr const char* kHostLabels[] = {
    " End of TF: ........", " Timout_Tf: ........", " Pkt Error: .",        " ID0:....   ID1:....",
    " ID2:....   ID3:....", " ID4:....   ID5:....", " ID6:....   ID7:....", "",
    " Rx CRC Er: ........", " Rx Ovfl..: ........", " Rx Pkt Er: ........", " Rx Pkt OK: ........",
    " Rx Pause.: ........"};
constexpr const char* kRxLabels[] = {
    "Mode register...: ", "Current Status..: ", "Status Flag.....: ", "Interrupt Flag..: ", "ID register.....: ",
    "Debug register..: ", "Top IrqCtl Sta..: ", "",                   "Rx CRC Error....: ", "Rx overflow.....: ",
    "Rx pkt error....: ", "Rx pkt OK.......: ", "Rx Pause Frame..: "};

// The loop channels: source ID, skipped buffer, group field.
struct LoopChannel {
  int channel, S, X, G;
};
constexpr LoopChannel kLoopChannels[] = {{0, 1, 1, 0}, {1, 0, 2, 0}};

std::string Padded(const std::string& text) {
  return text + std::string(text.size() < size_t(kLabelWidth) ? size_t(kLabelWidth) - text.size() : 0, ' ');
}

void LoopScreen(const std::string& title, const std::string& header, bool storageColumn) {
  ClrScr();
  PrintAt(1, 1, kLoopTitleColour, title);
  PrintAt(3, 1, kLoopTitleColour, header);
  for (int i = 0; i < 13; ++i)
    PrintAt(kLoopPanelRow + i, 1, kLoopTitleColour,
            Padded(kHostLabels[i]) + Padded(kHostLabels[i]) + (storageColumn ? kRxLabels[i] : ""));
}

bool Halves(uint32_t word, int value) { return int(word & 0xFFFF) == value && int(word >> 16) == value; }

// A bad status: its message, a key, the row blanked; the key comes back.
plat::KeyCode LoopNotOk(const std::string& text) {
  PrintAt(kLoopMessageRow, kLoopMessageCol, kLoopFaultColour, text);
  plat::KeyCode key = WaitKey();
  PrintAt(kLoopMessageRow, kLoopMessageCol, 7, std::string(kLoopMessageBlanks, ' '));
  return key;
}

// Status cleared, the host receive of IDs 0 to 7 armed, the before panel: every ID due
// whole, no counter. False when the operator ends the loop at a bad status.
bool LoopBefore(TfParams& p) {
  Tq27m_Wr32(p.hostSx, kTfStatus, kTfStatusClear);
  Tq27m_Wr32(p.hostSx, kTfLinkCtl, kTfLinkClear);
  for (int id = 0; id < kLoopIds; ++id) Q4m_StartTfRx(p.hostSx, id, p.HostBase1KB + id * p.HostStep1KB, p.n1KB);
  int ok = 0;
  TfHostStatus before;
  Q4m_TfStatusPanel(p.hostSx, kLoopPanelRow, kBeforeCol, 0, ok, before);
  bool good = ok == 1;
  for (uint32_t r : before.remaining) good = good && Halves(r, p.n1KB);
  for (uint32_t c : before.counters) good = good && c == 0;
  if (good) return true;
  ++p.errors;
  return !(LoopNotOk("Status before not Ok") == KeyEsc);
}

// The loop channels programmed (h = n, rebuild from the others) and group 0 started.
void LoopChannels(const TfParams& p) {
  for (const LoopChannel& c : kLoopChannels)
    L4m_SetTxChannel(p.storageSx, 0, c.channel, c.S, p.n1KB, p.n, 1, c.X, c.G, c.S * p.IdStep1KB, p.BufStep1KB,
                     8 * p.IdStep1KB + c.S * p.BufStep1KB);
  Tq27m_Wr32(p.storageSx, kTfTxGroup0, kTfTxStart);
}

// The after panel; good when its ok rule holds, IDs 0 and 1 came whole, the others are
// still due, no counter but the good packets, which count both transfers exactly.
bool LoopAfterGood(const TfParams& p, int& ok) {
  TfHostStatus after;
  Q4m_TfStatusPanel(p.hostSx, kLoopPanelRow, kAfterCol, kLoopEndFlags, ok, after);
  bool good = ok == 1 && after.remaining[0] == 0;
  for (size_t i = 1; i < after.remaining.size(); ++i) good = good && Halves(after.remaining[i], p.n1KB);
  const auto& c = after.counters;
  return good && c[0] == 0 && c[1] == 0 && c[2] == 0 && c[4] == 0 && int64_t(c[3]) == 2 * int64_t(p.n1KB);
}

// Polls of the host status until IDs 0 and 1 show ended: the polls made.
int PollHostEnd(const TfParams& p, std::vector<uint32_t>* log) {
  uint32_t status = 0, word = 0;
  int polls = 0;
  for (int i = 0; i <= kTfLoopPolls; ++i) {
    if (log) {
      for (int32_t reg : {kTfTxGroup0, kTfTxGroup1, kTfTxBlocks}) {
        Tq27m_Rd32(p.storageSx, reg, word);
        log->push_back(word);
      }
    }
    ++polls;
    Tq27m_Rd32(p.hostSx, kTfStatus, status);
    if (int(status >> 4 & 0xFF) == kLoopEndFlags) break;
  }
  return polls;
}

void SaveLoopLog(const std::vector<uint32_t>& log, int polls) {
  PrintAt(1, kLoopLogCol, kLoopValueColour, "Save Log " + StrZ(polls, 5));
  std::vector<std::string> lines;
  for (size_t i = 0; i + 2 < log.size(); i += 3)
    lines.push_back("Sta0:" + Hex(log[i], 8) + "  Sta1:" + Hex(log[i + 1], 8) + "  Debug:" + Hex(log[i + 2], 8));
  const std::string name = ProgramFile(kTfLogFile);
  if (!plat::WriteLines(name, lines)) ErrMsg("L4mQ4m_TfLoop - Cannot write " + name);
}

}  // namespace

void L4m_TfLoopRoundTrip(TfParams& p) {
  LoopScreen(" Loop Tf L4M-Q4M-L4M     It:",
             " Q4M Status before       Q4M Status After        L4M Rx Status      ", true);
  p.errors = 0;
  for (int it = 1;; ++it) {
    PrintAt(1, kLoopCountCol, kLoopValueColour, StrT(it));
    if (!LoopBefore(p)) return;
    LoopChannels(p);
    std::string text;
    L4m_SetTfDesc(p.storageSx, 2, p.n1KB, p.n, p.nPlus, 2 * p.IdStep1KB, p.BufStep1KB, text);
    Tq27m_Wr32(p.storageSx, kTfLinkCtl, kTfLinkClear);
    Tq27m_Wr32(p.storageSx, kTfRxFlags, kTfRxFlagsClear);
    Q4m_StartTfTx(p.hostSx, 0, 2, p.HostTx1KB, p.n1KB);
    PollHostEnd(p, nullptr);
    int ok = 0;
    bool good = LoopAfterGood(p, ok);
    uint32_t flags = 0;
    for (int i = 0; i <= kTfFlagPolls; ++i) {
      Tq27m_Rd32(p.storageSx, kTfRxFlags, flags);
      if (flags != 0) break;
    }
    L4m_RxStatusPanel(p.storageSx, kLoopPanelRow, kRxCol);
    good = good && flags == kLoopStorageFlags;
    plat::KeyCode key;
    if (good) {
      key = plat::Inkey();
    } else {
      ++p.errors;
      key = LoopNotOk("Status After not Ok");
    }
    if (key == KeyEsc) return;
  }
}

void L4mQ4m_TfLoop(TfParams& p) {
  LoopScreen(" Loop Tf L4M to Q4M      It:", " Q4M Status before       Q4M Status After    ", false);
  p.errors = 0;
  std::vector<uint32_t> log;
  for (int it = 1;; ++it) {
    PrintAt(1, kLoopCountCol, kLoopValueColour, StrT(it));
    if (!LoopBefore(p)) return;
    LoopChannels(p);
    log.clear();
    const int polls = PollHostEnd(p, &log);
    int ok = 0;
    plat::KeyCode key;
    if (LoopAfterGood(p, ok)) {
      key = plat::Inkey();
    } else {
      ++p.errors;
      key = LoopNotOk("Status After not Ok");
    }
    key = UCase(key);
    if (key == KeyEsc) return;
    if (key == "S") SaveLoopLog(log, polls);
    if (plat::KeyPending()) return;
  }
}
