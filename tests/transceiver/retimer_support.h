// A bench for the retimer screens: the eye bench, with a presenter that keeps the last
// text screen and the last graphics picture shown (so that a screen can be looked at
// after it has gone back to the text console), and the retimers at hand.
#pragma once
#include <string>
#include <vector>

#include "eye_support.h"
#include "frames.h"
#include "install_presenter.h"
#include "platform/picture.h"
#include "sim/ds125ve410.h"

class LastScreens final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override {
    Frames::Shot shot{s.Rows(), s.Cols(), s.CsrLin(), s.Pos(), {}};
    shot.cells.resize(size_t(s.Rows() * s.Cols()));
    plat::Cell* cell = shot.cells.data();
    for (int r = 1; r <= s.Rows(); ++r)
      for (int c = 1; c <= s.Cols(); ++c) *cell++ = s.At(r, c);
    const bool error = s.At(24, 2).fg == 15 && s.At(24, 2).bg == 12;
    if (error) {
      std::string text = s.RowText(24).substr(2, 77);
      text.erase(text.find_last_not_of(' ') + 1);
      if (errors.empty() || errors.back() != text) errors.push_back(text);
    }
    if (s.Graphics()) {
      graphicsShot = shot;
      picture = plat::ShownPicture(s);
    }
    texts.push_back(std::move(shot));
  }
  // The text of every screen shown, and the last one shown in graphics mode with its
  // picture.
  std::vector<Frames::Shot> texts;
  // The error lines shown (row 24, white on light red), without their padding.
  std::vector<std::string> errors;
  Frames::Shot graphicsShot;
  plat::Picture picture;

  // The colour of a pixel of the last picture, 0xRRGGBB.
  uint32_t Point(int x, int y) const { return picture.At(x, y); }
  // Whether some screen held the text at the place.
  bool Showed(int row, int col, const std::string& text) const {
    for (const Frames::Shot& s : texts)
      if (s.RowText(row).substr(size_t(col - 1), text.size()) == text) return true;
    return false;
  }
};

// The program's palette (ScreenInit) for the classes' colours.
inline constexpr uint32_t kRgbBlack = 0x000000, kRgbYellow = 0xE6E600, kRgbLightRed = 0xE60000, kRgbGrey = 0x646464;

class RetimerTest : public EyeTest {
 protected:
  void SetUp() override {
    EyeTest::SetUp();
    Keep();
  }
  // A new presenter in place of the bench's.
  void Keep() {
    frames_ = nullptr;
    last_ = &InstallPresenter<LastScreens>();
  }
  bool Shown(const std::string& text) const {
    for (const std::string& e : last_->errors)
      if (e == text) return true;
    return false;
  }
  // The retimers of the host-to-storage link: the host board module's and the storage
  // board module's.
  sim::Ds125Ve410& HostRetimer(int address = 0x30) { return *Host().I2c().Retimer(0, address); }
  sim::Ds125Ve410& StorageRetimer(int address = 0x32) { return *Fpga().StorageI2c().Retimer(0, address); }

  LastScreens* last_ = nullptr;
};
