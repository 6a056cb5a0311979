#include "platform/io.h"

#include <cstdio>
#include <ctime>

namespace plat {

namespace {
// Until a console is installed: no keys ever arrive.
class NoKeys final : public KeySource {
 public:
  KeyCode Read() override { return ""; }
  bool Pending() override { return false; }
  bool WaitFor(int ms) override {
    // No key ever comes: a wait for ever is a long sleep each time it is asked.
    TheIo().clock->Sleep(ms == kForever ? 1000 : ms);
    return false;
  }
  bool IsHeld(int) override { return false; }
};

Io& Fresh() {
  static Io io;
  return io;
}
}  // namespace

void HeadlessPresenter::Present(const Screen& screen) {
  if (screen.ShowsPicture()) {
    changed_ = copy_.Follow(screen).size();
  } else {
    copy_.Forget();
    changed_ = 0;
  }
}

bool HeadlessPresenter::WritePng(const std::string& path, std::string* error) const {
  return plat::WritePng(path, copy_.Pic(), error);
}

Io& TheIo() {
  Io& io = Fresh();
  if (io.complete) return io;
  if (!io.clock) io.clock = std::make_unique<RealClock>();
  if (!io.keys) io.keys = std::make_unique<NoKeys>();
  if (!io.presenter) io.presenter = std::make_unique<HeadlessPresenter>();
  io.complete = true;
  return io;
}

void Install(std::unique_ptr<Presenter> presenter, std::unique_ptr<KeySource> keys,
             std::unique_ptr<Clock> clock) {
  Io& io = Fresh();
  io.complete = false;
  io.presenter = std::move(presenter);
  io.keys = std::move(keys);
  io.clock = std::move(clock);
  io.presented = ~uint64_t(0);
  io.presentedAt = -1e9;
  io.keysTaken = 0;
  io.lastKeys = {};
  TheIo();
}

Screen& Scr() { return Fresh().screen; }

namespace {
void PresentNow(Io& io) {
  io.presenter->Present(io.screen);
  io.presented = io.screen.Generation();
  io.presentedAt = io.clock->Seconds();
}

// A poll presents what changed once the presenter's interval has passed.
void PollPresent() {
  Io& io = TheIo();
  if (io.presented == io.screen.Generation()) return;
  if (const int ms = io.presenter->PollPresentMs(); ms > 0) {
    const double since = io.clock->Seconds() - io.presentedAt;
    if (since >= 0 && since < ms / 1000.0) return;
  }
  PresentNow(io);
}
}  // namespace

void Present() {
  Io& io = TheIo();
  if (io.presented != io.screen.Generation()) PresentNow(io);
}

KeyCode Inkey() {
  PollPresent();
  Io& io = TheIo();
  KeyCode key = io.keys->Read();
  if (!key.empty()) io.lastKeys[io.keysTaken++ % io.lastKeys.size()] = key;
  return key;
}

uint64_t KeysTaken() { return TheIo().keysTaken; }

std::vector<KeyCode> KeysTakenSince(uint64_t mark) {
  const Io& io = TheIo();
  if (mark >= io.keysTaken) return {};
  const uint64_t kept = io.lastKeys.size();
  const uint64_t from = io.keysTaken - mark > kept ? io.keysTaken - kept : mark;
  std::vector<KeyCode> keys;
  for (uint64_t i = from; i < io.keysTaken; ++i) keys.push_back(io.lastKeys[i % kept]);
  return keys;
}

bool KeyPending() {
  PollPresent();
  return TheIo().keys->Pending();
}

bool KeyCheck::Hit() {
  ++calls_;
  const long since = calls_ - lookedAt_;
  bool look = calls_ == 1 || since >= kMostCalls;
  if (!look && since % kClockCalls == 0) look = Timer() - lookedSeconds_ >= kLookMs / 1000.0;
  if (!look) return false;
  lookedAt_ = calls_;
  lookedSeconds_ = Timer();
  return !Inkey().empty();
}

void WaitForKey() {
  Present();
  TheIo().keys->WaitFor(KeySource::kForever);
}

bool KeyHeld(int scan) { return TheIo().keys->IsHeld(scan); }

void SleepKey(int ms) {
  Present();
  TheIo().keys->WaitFor(ms);
}

void SleepFixed(int ms) {
  Present();
  TheIo().clock->Sleep(ms);
}

void SleepUs(int us) { TheIo().clock->SleepUs(us); }

double Timer() { return TheIo().clock->Seconds(); }

int64_t LocalEpochSeconds() { return TheIo().clock->LocalEpochSeconds(); }

namespace {
std::tm LocalTm() {
  std::time_t t = static_cast<std::time_t>(LocalEpochSeconds());
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}
}  // namespace

std::string DateText() {
  std::tm tm = LocalTm();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return buf;
}

std::string TimeText() {
  std::tm tm = LocalTm();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string LineInput(std::string_view prompt) {
  Screen& s = Scr();
  s.Print(prompt);
  bool cursorWas = s.CursorVisible();
  s.ShowCursor(true);
  std::string line;
  for (;;) {
    KeyCode k = Inkey();
    if (k.empty()) {
      SleepKey(10);
      continue;
    }
    if (k.size() != 1) continue;  // extended keys do not edit the line
    unsigned char c = static_cast<unsigned char>(k[0]);
    if (c == 13) break;
    if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        int col = s.Pos();
        int row = s.CsrLin();
        if (col > 1) {
          s.Locate(row, col - 1);
        } else if (row > 1) {
          s.Locate(row - 1, s.Cols());
        }
        int r = s.CsrLin(), cc = s.Pos();
        s.Print(" ");
        s.Locate(r, cc);
      }
      continue;
    }
    if (c < 32) continue;
    if (line.size() >= 255) continue;
    line.push_back(static_cast<char>(c));
    s.Print(k);
  }
  s.NewLine();
  s.ShowCursor(cursorWas);
  return line;
}

std::string Input(std::string_view prompt) {
  std::string full(prompt);
  full += "? ";
  std::string line = LineInput(full);
  size_t comma = line.find(',');
  if (comma != std::string::npos) line.resize(comma);
  return line;
}

void SetTitle(const std::string& title) { TheIo().presenter->SetTitle(title); }

void Bell(int hz, int ms) { TheIo().presenter->Bell(hz, ms); }

}  // namespace plat
