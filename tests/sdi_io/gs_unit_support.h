// A bench for the GS menus on the simulated unit: its SDI I/O boards (type 5, revision 1,
// component 0x10 unless a scenario says otherwise) as the boot leaves them, a firmware
// list in the program folder's PIC folder, a register set "GS121xx.dat" in the program
// folder, and a presenter that keeps the last screen (text and pixels) shown before the
// last key typed was read: the menus give the text console back when they are left.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../pic/hex_support.h"
#include "../pic/sdi_support.h"
#include "access/tq27m_tables.h"
#include "error_lines.h"
#include "frames.h"
#include "install_presenter.h"
#include "pic/gs_spi.h"
#include "platform/picture.h"
#include "sdi_io/zulp_menus.h"

class LastShown final : public plat::Presenter {
 public:
  static LastShown& Install() { return InstallPresenter<LastShown>(); }

  void Present(const plat::Screen& s) override {
    errors.Present(s);
    if (armed && !armed()) return;
    Frames::Shot shot{s.Rows(), s.Cols(), s.CsrLin(), s.Pos(), {}};
    for (int r = 1; r <= s.Rows(); ++r)
      for (int c = 1; c <= s.Cols(); ++c) shot.cells.push_back(s.At(r, c));
    last = std::move(shot);
    if (pictures && s.Graphics()) picture = plat::ShownPicture(s);
    for (int r = 1; r <= s.Rows(); ++r) rows.push_back(s.RowText(r));
  }

  ErrorLineLog errors;
  // Whether a screen shown now is kept (none: every one).
  std::function<bool()> armed;
  Frames::Shot last;
  bool pictures = false;  // the pixels kept too
  std::optional<plat::Picture> picture;
  std::vector<std::string> rows;  // every row of the screens kept
};

class GsUnitTest : public SdiTest {
 protected:
  // The build every simulated board runs, its description and the chips' firmware text.
  static constexpr const char* kKey = "T05R01C10L03_0123";
  static constexpr const char* kDesc = "2U2S_A1   Comp=10  BL=03  FW=01.23";
  static constexpr const char* kGsText = "0102-0304  0102-0304  0102-0304  0102-0304";
  static constexpr int kSx = 0x0002;  // codec module 0 through the host board

  void SetUp() override {
    SdiTest::SetUp();
    std::filesystem::create_directories(progDir_ + "/PIC");
    WriteList({std::string(kKey) + "  " + kGsText});
    WriteRegSet("GS121xx.dat", {"#GS12141 reference", "<REG name=\"CTRL\" addr=\"1E\" data=\"0\" />",
                                "<REG name=\"EQ_GAIN\" addr=\"732A\" data=\"207\" />",
                                "<REG name=\"_VERSION\" addr=\"81\" data=\"0\" />"});
    Unit("");
  }
  // A unit from the scenario, as the boot leaves it.
  void Unit(const std::string& scenario) {
    Install(scenario);
    G.gN4mModFound = 1;
    G.gPath0Avail = 1;
    TQ27m_SetGxRegMap(0);
    TQ27m_LoadOdiPhaseTab();
    TQ27m_LoadRateProfiles();
    shown_ = &LastShown::Install();
    errors_ = &shown_->errors;
    shown_->armed = [this] { return keepAll_ || Keys().Left() <= 1; };
  }
  void WriteList(const std::vector<std::string>& rows) { hextest::WriteFile(progDir_ + "/PIC/" + G.gPicListFin, rows); }
  void WriteRegSet(const std::string& name, const std::vector<std::string>& lines) {
    hextest::WriteFile(progDir_ + "/" + name, lines);
  }

  // The unit menu through the keys, then "q" (unless the menu is to leave by itself);
  // the screen before the last key is Last().
  void Run(std::initializer_list<std::string> keys, int Sx = kSx, bool quit = true) {
    Press(keys);
    if (quit) Press({"q"});
    sx_ = Sx;
    Zulp_GS_UnitMenu(sx_, unit_, laneA_, laneB_, label_, errKind_);
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }

  const Frames::Shot& Last() const { return shown_->last; }
  std::string At(int row, int col, int len) const { return Last().RowText(row).substr(size_t(col - 1), size_t(len)); }
  int FgAt(int row, int col) const { return Last().At(row, col).fg; }
  // Whether some kept screen held a row with the text.
  bool Seen(const std::string& text) const {
    for (const std::string& r : shown_->rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  // The chain's command words a selector's PIC heard since the last call.
  std::vector<Bytes> Words(int Sx = kSx) {
    std::vector<Bytes> out;
    const Bytes heard = HeardBy(Sx);
    for (size_t i = 0; i + 9 <= heard.size(); ++i)
      if (heard[i] == 0x1B && heard[i + 1] == 0x0E && heard[i + 2] == 6) {
        out.emplace_back(heard.begin() + long(i + 3), heard.begin() + long(i + 9));
        i += 8;
      }
    PicOf(Sx).ClearReceived();
    return out;
  }
  // Only the writes among them.
  std::vector<Bytes> Writes(int Sx = kSx) {
    std::vector<Bytes> out;
    for (const Bytes& w : Words(Sx))
      if ((w[0] & 0x80) == 0) out.push_back(w);
    return out;
  }
  sim::GsChain& Chain(int Sx = kSx) { return PicOf(Sx).Gs(); }
  // The chips of a board numbered 1 to 4, as the menu's reset sequence leaves them.
  void NumberChips(int Sx = kSx) {
    Chain(Sx).Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0x40, 0x00});
    for (uint8_t unit = 1; unit <= 4; ++unit) Chain(Sx).Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0, unit});
  }

  LastShown* shown_ = nullptr;
  bool keepAll_ = false;  // every screen kept, not only the last ones
  int sx_ = kSx, unit_ = 1, laneA_ = 20, laneB_ = 18, errKind_ = 0;
  std::string label_ = " GS N4M-A";
};
