#include "sdi_io/zulp_brd_list.h"

#include <array>
#include <string>

#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/sdi_ch_conf.h"
#include "pic/sdi_detect.h"
#include "platform/io.h"
#include "sdi_io/settings.h"

namespace {

constexpr int kBrdListModules = 8;
constexpr int kWovSx = 0x0014;
constexpr int kKexPorts = 2;
constexpr int kLabelFg = 7, kGoodFg = 10, kMissingFg = 14;
// The 4S port's second status line starts under its first one's third field.
constexpr int kStatusIndent = 66;

// One position's detection and, when printing, its line(s).
class BrdLister {
 public:
  explicit BrdLister(int mode) : print_(mode > kBrdListDetect), mode_(mode) {}

  int Missing() const { return missing_; }

  // Detects the board; prints the label; true when a board answered (a missing board
  // has its line ended already).
  bool Detect(int Sx, const std::string& label) {
    Zulp_DetectBrd(Sx, result_, desc_, key_, type_, revision_, comp_);
    Put(kLabelFg, label);
    if (result_ != kDetNone) return true;
    ++missing_;
    Put(kMissingFg, desc_);
    End();
    return false;
  }
  // The description and key of a board that answered, the line left open.
  void Board() { Put(kGoodFg, desc_ + "  " + key_); }
  int Type() const { return type_; }
  bool WithStatus() const { return mode_ == kBrdListStatus; }

  // Channel texts of the board, each after a separator, in their colours.
  void Status(int Sx, int nbrCh, int ch0) {
    std::array<int, 4> colours{};
    std::array<std::string, 4> texts;
    Zulp_ChStatusTxt(Sx, type_, nbrCh, ch0, 0, std::span<int>(colours).first(size_t(nbrCh)),
                     std::span<std::string>(texts).first(size_t(nbrCh)));
    colours_ = colours;
    texts_ = texts;
  }
  void Field(int ch, const std::string& before) {
    Put(kLabelFg, before);
    Put(colours_[size_t(ch)], texts_[size_t(ch)]);
  }
  void Put(int fg, const std::string& text) {
    if (!print_ || text.empty()) return;
    plat::Scr().SetFg(fg);
    plat::Scr().Print(text);
    open_ = true;
  }
  // A line that filled all 80 columns has moved to the next row already: no empty row
  // follows it.
  void End() {
    if (print_ && !(open_ && plat::Scr().Pos() == 1)) plat::Scr().NewLine();
    open_ = false;
  }

 private:
  bool print_;
  bool open_ = false;  // something printed on the line
  int mode_;
  int missing_ = 0;
  std::string result_, desc_, key_;
  int type_ = 0, revision_ = 0, comp_ = 0;
  std::array<int, 4> colours_{};
  std::array<std::string, 4> texts_;
};

// A board position without channel status: the description and key, or the missing line.
void PlainPosition(BrdLister& list, int Sx, const std::string& label) {
  if (!list.Detect(Sx, label)) return;
  list.Board();
  list.End();
}

void ModulePositions(BrdLister& list, int& Sx) {
  for (int i = 0; i <= G.gModMax && i < kBrdListModules; ++i) {
    if ((G.gModAct >> i & 1) == 0) continue;
    Sx = (Sx & 0xF2) | i << 8;
    const std::string label = " N4M-" + Hex(uint32_t((i >> 2) + 1)) + " " + Hex(uint32_t((i & 3) + 10)) + "...: ";
    if (!list.Detect(Sx, label)) continue;
    if (list.WithStatus()) list.Status(Sx, 2, 2);
    list.Board();
    if (list.WithStatus())
      for (int ch = 0; ch < 2; ++ch) list.Field(ch, "  ");
    list.End();
  }
}

void HostPositions(BrdLister& list, int& Sx) {
  Sx = (Sx & 0xF0) | 0x0001;
  PlainPosition(list, Sx, " Q4m_Sdti..: ");
  list.End();
  Sx = (Sx & 0xF0) | 0x1001;
  if (list.Detect(Sx, " Q4m_4S....: ")) {
    if (list.WithStatus()) {
      list.Status(Sx, 4, 0);
      list.Board();
      list.Field(0, "  ");
      list.Field(1, " ");
      list.End();
      list.Put(kLabelFg, std::string(kStatusIndent, ' '));
      list.Field(2, "  ");
      list.Field(3, " ");
    } else {
      list.Board();
    }
    list.End();
  }
  list.End();
}

}  // namespace

void Zulp_BrdList(int& Sx, int& modules, int& host, int& mode) {
  BrdLister list(mode);
  if (mode > kBrdListDetect) {
    ClrScr();
    list.Put(15, "Zulp Board List (Return in Regular Mode)");
    list.End();
    list.Put(15, std::string(41, '-'));
    list.End();
    list.End();
  }
  const int saved = Sx;
  if (G.gN4mModFound == 1 && modules == 1) ModulePositions(list, Sx);
  list.End();
  if (G.gPath1Avail == 1 && host == 1) HostPositions(list, Sx);
  if (G.gWovAvail == 1) {
    Sx = kWovSx;
    PlainPosition(list, Sx, " WOV..: ");
    list.End();
  }
  if (G.gKexAvail == 1 && modules == 1) {
    G.gTulpPresence &= 3;
    for (int k = 0; k < kKexPorts; ++k) {
      // Built on the caller's selector: the positions before leave another road in Sx.
      Sx = (saved & 0x0FFF) | k << 12;
      PlainPosition(list, Sx, " KEx_QSFP" + Hex(uint32_t(k)) + "..: ");
      list.End();
    }
  }
  Sx = saved;
  if (mode > kBrdListDetect) {
    plat::Scr().SetFg(7);
    if (mode != kBrdListUpdate || list.Missing() != 0) PressAnyKey();
  }
}
