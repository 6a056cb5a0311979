// The link lanes bench with every screen shown kept: the error lines, the text of each
// screen, and the last graphics screen whole.
#pragma once
#include <optional>
#include <string>

#include "error_lines.h"
#include "frames.h"
#include "link_support.h"

class SfpTest : public LinkTest {
 protected:
  // Hands each screen to the error line log and the frame recorder, and copies the
  // graphics screens.
  class Tee final : public plat::Presenter {
   public:
    void Present(const plat::Screen& s) override {
      errors.Present(s);
      frames.Present(s);
      if (s.Graphics()) graphics = s;
    }
    ErrorLineLog errors;
    Frames frames;
    std::optional<plat::Screen> graphics;
  };

  void SetUp() override {
    LinkTest::SetUp();
    tee_ = &InstallPresenter<Tee>();
    errors_ = &tee_->errors;
  }
  // Whether some screen shown held the text anywhere.
  bool Showed(const std::string& text) const {
    for (const Frames::Shot& s : tee_->frames.shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }

  Tee* tee_ = nullptr;
};
