/*
 * Models the serial consoles of the VSC7420 switches. Each VscSwitch keeps a queue of timed
 * events, keyed by simulated nanoseconds, for both directions of its line. Sync, which register
 * reads and writes call first, works off the events that are due. Bytes from the program pass
 * through Take, which runs the banner, the loader, the image download and the application command
 * line; answers go out through Emit, one byte time apart. VscSwitches holds the switches and puts
 * switch 1 behind an index and data byte pair in the legacy I/O window. It wires switches 2 and 3
 * into the codec base boards' register blocks.
 */
#include "sim/vsc_switch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "sim/codec_base_boards.h"
#include "sim/host_regfile.h"
#include "sim/module_pic.h"
#include "sim/serial_logger.h"

namespace sim {

namespace {

// The switch's UART clock: LineUp takes the baud rate as this divided by the divisor.
constexpr int kVscClockHz = 125000000;
constexpr double kVscBaud = 115200;
// Delays in nanoseconds, counted from what causes them: the banner comes 50 ms after a boot, the
// autoboot decision 1 s after it, and an application answer 5 ms after its CR.
constexpr int64_t kBannerNs = 50 * kMs;
constexpr int64_t kAutobootNs = 1000 * kMs;
constexpr int64_t kAnswerNs = 5 * kMs;
constexpr int64_t kEraseNs = 400 * kMs;
// The loader asks for the first block 20 ms after the PROGRAM line, and for each later block 1 ms
// after the last byte of the one before.
constexpr int64_t kFirstAskNs = 20 * kMs;
constexpr int64_t kNextAskNs = 1 * kMs;
constexpr int64_t kRestartNs = 300 * kMs;
constexpr uint8_t kCtrlC = 0x03;
constexpr const char* kLoaderPrompt = "\r\nboot> ";

// The host switch's bytes: the data byte at the port, and the register index in the byte above it.
constexpr uint32_t kVscDataByte = kLegacyIo + uint32_t(VscSwitches::kPort);
constexpr uint32_t kVscIndexByte = kVscDataByte + 1;

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Decimal, and the whole text must be used: "12x" and "" fail, while a sign passes as strtol
// allows.
bool Number(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == 0;
}

std::vector<std::string> LineWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// 1 to 4 decimal digits from lo to hi.
bool SmallNumber(const std::string& text, int lo, int hi, int& value) {
  // Only digits pass, so no sign gets through, and at most four of them, so stoi cannot overflow.
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoi(text);
  return value >= lo && value <= hi;
}

// A list such as "2-5,7-9" of numbers from lo to hi.
bool NumberList(const std::string& text, int lo, int hi, std::set<int>& out) {
  std::set<int> got;
  std::istringstream in(text);
  // Each comma item is "n" or "n-m" with n <= m. "2-5,7" gives {2,3,4,5,7}, while "5-2" or the
  // empty item in "1,,2" fails the whole list.
  for (std::string item; std::getline(in, item, ',');) {
    const size_t dash = item.find('-');
    int first = 0, last = 0;
    if (!SmallNumber(item.substr(0, dash), lo, hi, first)) return false;
    last = first;
    if (dash != std::string::npos && (!SmallNumber(item.substr(dash + 1), lo, hi, last) || last < first)) return false;
    for (int v = first; v <= last; ++v) got.insert(v);
  }
  // getline yields no empty item after a trailing comma, so "1," is caught here. On any failure
  // out is left untouched.
  if (got.empty() || text.back() == ',') return false;
  out = std::move(got);
  return true;
}

// The list again, runs joined by "-".
std::string ListText(const std::set<int>& values) {
  std::string out;
  for (auto it = values.begin(); it != values.end();) {
    const int first = *it;
    int last = first;
    // Extends the run while the next value follows on: {2,3,4,5,7} gives "2-5,7", and {1,2} gives
    // "1-2".
    for (++it; it != values.end() && *it == last + 1; ++it) last = *it;
    out += (out.empty() ? "" : ",") + std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
  }
  return out;
}

// Six hexadecimal pairs joined by "-", either case.
bool MacOf(const std::string& text, VscSwitch::Mac& mac) {
  // 17 characters: six pairs and five dashes, with pair i at 3i and its dash at 3i-1.
  if (text.size() != 17) return false;
  for (size_t i = 0; i < 6; ++i) {
    const size_t at = 3 * i;
    if (i > 0 && text[at - 1] != '-') return false;
    if (!std::isxdigit(static_cast<unsigned char>(text[at])) || !std::isxdigit(static_cast<unsigned char>(text[at + 1])))
      return false;
    mac[i] = uint8_t(std::stoi(text.substr(at, 2), nullptr, 16));
  }
  return true;
}

// Upper-case digits with dashes between bytes, the form in which the switch prints a MAC.
std::string UpperMac(const VscSwitch::Mac& mac) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : mac) {
    if (!text.empty()) text += '-';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// VlanLine matches these in any case and stores them in this spelling.
constexpr const char* kPortTypes[] = {"unaware", "c-port", "s-port", "s-custom-port"};
constexpr const char* kInvalid = "\r\nInvalid parameter";

}  // namespace

// A switch with firmware starts in its application, one without it in the loader. answering_
// decides whether Emit sends anything.
VscSwitch::VscSwitch(bool answering, bool firmware, const Mac& mac)
    : answering_(answering), firmware_(firmware), state_(firmware ? State::App : State::Loader), mac_(mac) {}

std::string VscSwitch::MacText() { return UpperMac(MacAddress()); }

// The line is up only while running and within 2% of 115200 baud. Divisor 1085 gives about 115207
// baud and is up; divisor 1000 gives 125000 and is not.
bool VscSwitch::LineUp() const {
  if (!running_ || divisor_ <= 0) return false;
  const double baud = double(kVscClockHz) / divisor_;
  return std::fabs(baud - kVscBaud) <= kVscBaud * 0.02;
}

bool VscSwitch::InLoader() {
  Sync();
  return state_ == State::Loader || state_ == State::Receiving;
}

// A copy of the image last programmed into the area, or empty when there is none.
std::vector<uint8_t> VscSwitch::Image(const std::string& area) const {
  auto it = images_.find(area);
  return it == images_.end() ? std::vector<uint8_t>{} : it->second;
}

// Registers: 0 and 1 are the divisor's low and high byte, 2 transmit, 3 the run bit, 4 receive
// data, 5 the receive count, 7 hold. Other registers read 0 and ignore writes.
uint8_t VscSwitch::Read(int reg) {
  Sync();
  switch (reg) {
    case 0: return uint8_t(divisor_);
    case 1: return uint8_t(divisor_ >> 8);
    // Bit 0 means the transmitter is free: the byte written last has gone out.
    case 2: return txFreeNs_ <= SimNowNs() ? 0x01 : 0x00;
    case 3: return running_ ? 1 : 0;
    case 4: {
      // An empty FIFO reads 0 and records nothing.
      if (rx_.empty()) return 0;
      const uint8_t b = rx_.front();
      rx_.erase(rx_.begin());
      return b;
    }
    case 5:
      ++countReads_;
      return uint8_t(std::min<size_t>(rx_.size(), kRxFifo));
    case 7: return held_ ? 1 : 0;
    default: return 0;
  }
}

void VscSwitch::Write(int reg, uint8_t value) {
  Sync();
  const int64_t now = SimNowNs();
  switch (reg) {
    case 0: divisor_ = (divisor_ & 0xFF00) | value; break;
    case 1: divisor_ = (divisor_ & 0x00FF) | value << 8; break;
    case 2: {
      // While txHeld_ is set, the transmitter reads busy from then on and the byte goes nowhere.
      if (txHeld_) {
        txFreeNs_ = INT64_MAX;
        break;
      }
      // A byte waits for the one before it. Written at 0 while the line is busy until 2 byte
      // times, it arrives at 3. With the line down the byte still takes its time, but it never
      // reaches the switch.
      const int64_t end = std::max(now, txFreeNs_) + kByteNs;
      txFreeNs_ = end;
      if (LineUp()) events_.emplace(end, Event{Kind::ToSwitch, value});
      break;
    }
    case 3: running_ = (value & 1) != 0; break;
    case 7: {
      const bool hold = (value & 1) != 0;
      // Only an edge of bit 0 acts. Bytes the program already sent stay queued, and Take ignores
      // them in Held. Setting swFreeNs_ to now lets the banner after the release start without
      // waiting for output that was dropped.
      if (hold && !held_) {
        // The switch stops: nothing more comes from it, nothing it was about to do happens.
        for (auto it = events_.begin(); it != events_.end();)
          it = it->second.kind == Kind::ToSwitch ? std::next(it) : events_.erase(it);
        swFreeNs_ = now;
        state_ = State::Held;
        line_.clear();
        debug_ = false;
        ++resets_;
        heldAtNs_ = now;
      } else if (!hold && held_) {
        // Keeps how long the switch was held, then boots with the timers counted from now.
        lastHoldNs_ = now - heldAtNs_;
        Boot(now);
      }
      held_ = hold;
      break;
    }
    default: break;
  }
}

// Each event is handled at its own time t, so the answers it queues are timed from the byte's
// arrival rather than from now. An event queued for a time at or before now is handled in the same
// call.
void VscSwitch::Sync() {
  const int64_t now = SimNowNs();
  while (!events_.empty() && events_.begin()->first <= now) {
    const int64_t t = events_.begin()->first;
    const Event e = events_.begin()->second;
    events_.erase(events_.begin());
    switch (e.kind) {
      case Kind::ToSwitch: Take(e.byte, t); break;
      case Kind::ToProgram:
        // The tap hears every byte the switch sends, even with the line down or the FIFO full.
        if (tap_) tap_(e.byte);
        if (!LineUp()) break;
        if (int(rx_.size()) >= kRxFifo)
          ++overflows_;
        else
          rx_.push_back(e.byte);
        break;
      case Kind::Autoboot:
        // Only a switch still showing its banner boots on; one the program stopped with CR or
        // Ctrl-C stays in the loader.
        if (state_ != State::Starting) break;
        if (firmware_) {
          state_ = State::App;
          Emit("Starting application\r\n>", t);
        } else {
          state_ = State::Loader;
          Emit(std::string("No image") + kLoaderPrompt, t);
        }
        break;
      case Kind::Ask: Ask(t); break;
    }
  }
}

// Each character goes one byte time after at or after the character queued last, whichever is
// later. "ab" emitted at 0 on an idle line arrives at 1 and 2 byte times.
void VscSwitch::Emit(const std::string& text, int64_t at, bool always) {
  if (!answering_ && !always) return;
  for (char c : text) {
    const int64_t end = std::max(at, swFreeNs_) + kByteNs;
    swFreeNs_ = end;
    events_.emplace(end, Event{Kind::ToProgram, uint8_t(c)});
  }
}

// Sends even from a switch that is not answering.
void VscSwitch::SendAt(int64_t atNs, const std::string& text) { Emit(text, atNs, true); }

// Restarts the state machine and drops any half-typed line.
void VscSwitch::Boot(int64_t t) {
  state_ = State::Starting;
  line_.clear();
  Emit("\r\nVSC7420 loader\r\nENTER or CTRL-C: stay in loader\r\n", t + kBannerNs);
  events_.emplace(t + kAutobootNs, Event{Kind::Autoboot, 0});
}

void VscSwitch::Take(uint8_t b, int64_t t) {
  // received_ logs every byte the switch takes in, except while it is held.
  if (state_ != State::Held) received_ += char(b);
  switch (state_) {
    case State::Held: return;
    case State::Starting:
      if (b == '\r' || b == kCtrlC) {
        state_ = State::Loader;
        Emit(kLoaderPrompt, t);
      }
      return;
    case State::App:
      if (b == '\r') {
        const std::string line = line_;
        lines_.push_back(line);
        line_.clear();
        const std::string answer = AppLine(line);
        Emit(answer + (debug_ ? "\r\nDEBUG>" : "\r\n>"), t + kAnswerNs);
      } else if (b >= 0x20) {
        line_ += char(b);
        Emit(std::string(1, char(b)), t);
      }
      return;
    case State::Loader:
      // The loader does not echo. A CR runs the line, and Ctrl-C discards it and shows a new
      // prompt.
      if (b == '\r') {
        const std::string line = line_;
        line_.clear();
        Command(line, t);
      } else if (b == kCtrlC) {
        line_.clear();
        Emit(kLoaderPrompt, t);
      } else if (b >= 0x20) {
        line_ += char(b);
      }
      return;
    case State::Receiving:
      // The CR of the PROGRAM line ran it, so one LF right after it is skipped. Any other first
      // byte counts as image data.
      if (lineEnd_) {
        lineEnd_ = false;
        if (b == '\n') return;  // the LF of the program line's CR LF
      }
      // Bytes count against the block the last "c" asked for. One arriving with no block open is
      // still kept, but it is reported once per download.
      if (stepLeft_ > 0) {
        --stepLeft_;
        ++steps_.back();
      } else {
        if (early_++ == 0) faults_("image byte before the loader asked for it with \"c\"");
      }
      image_.push_back(b);
      // The download ends as soon as size_ bytes have come. Otherwise, once a block is full, the
      // next "c" is asked for 1 ms later; askPending_ keeps it from being scheduled twice.
      if (long(image_.size()) >= size_) {
        askPending_ = false;
        Finish(t);
      } else if (stepLeft_ == 0 && !askPending_) {
        askPending_ = true;
        events_.emplace(t + kNextAskNs, Event{Kind::Ask, 0});
      }
      return;
  }
}

void VscSwitch::Ask(int64_t t) {
  // An ask left over after the download ended or the state changed does nothing.
  if (state_ != State::Receiving || !askPending_) return;
  askPending_ = false;
  // stepsLeft_ limits how many blocks are asked for. At 0 asking stops and the download stays
  // open; a negative count never runs out.
  if (stepsLeft_ == 0) return;
  if (stepsLeft_ > 0) --stepsLeft_;
  // The last block is the remainder: with size_ equal to kStep + 10, the second block is 10 bytes.
  stepLeft_ = int(std::min<long>(kStep, size_ - long(image_.size())));
  steps_.push_back(0);
  // "c" goes through Emit, so a switch that is not answering never asks and no block is ever
  // opened.
  Emit("c", t);
}

void VscSwitch::Command(const std::string& line, int64_t t) {
  lines_.push_back(line);
  const std::vector<std::string> w = LineWords(line);
  const std::string cmd = w.empty() ? "" : Upper(w[0]);
  // The loader knows only areas 1 and 911.
  const auto area = [&](size_t i) { return i < w.size() && (w[i] == "1" || w[i] == "911"); };
  if (cmd.empty()) {
    Emit(kLoaderPrompt, t);
  } else if (cmd == "ERASE" && w.size() == 2) {
    if (!area(1)) {
      faults_("loader line \"" + line + "\": no such area");
      Emit(std::string("\r\nBad area") + kLoaderPrompt, t);
      return;
    }
    // An erase readies the area for one PROGRAM and drops its stored image. "Done" comes 400 ms
    // later, behind any earlier output.
    erased_.insert(w[1]);
    images_.erase(w[1]);
    ++erases_;
    Emit("\r\nErasing area " + w[1], t + kMs);
    Emit(std::string(" Done") + kLoaderPrompt, t + kEraseNs);
  } else if (cmd == "PROGRAM" && w.size() == 4) {
    long size = 0, sum = 0;
    // Size and sum are decimal, and a size of 0 or less is refused.
    if (!area(1) || !Number(w[2], size) || !Number(w[3], sum) || size <= 0) {
      faults_("loader line \"" + line + "\" it cannot read");
      Emit(std::string("\r\nBad line") + kLoaderPrompt, t);
      return;
    }
    if (!erased_.count(w[1])) {
      faults_("loader line \"" + line + "\" for an area not erased");
      Emit(std::string("\r\nNot erased") + kLoaderPrompt, t);
      return;
    }
    // The erase is used up even if the download later fails its sum, so a retry needs a new ERASE.
    erased_.erase(w[1]);
    state_ = State::Receiving;
    area_ = w[1];
    size_ = size;
    sum_ = sum;
    image_.clear();
    steps_.clear();
    early_ = 0;
    stepLeft_ = 0;
    // lineEnd_ lets Take skip the LF after this line's CR.
    lineEnd_ = true;
    askPending_ = true;
    events_.emplace(t + kFirstAskNs, Event{Kind::Ask, 0});
  } else {
    // Anything else, including ERASE or PROGRAM with the wrong number of words, gets "?".
    Emit(std::string("\r\n?") + kLoaderPrompt, t);
  }
}

std::string VscSwitch::AppLine(const std::string& line) {
  const std::vector<std::string> w = LineWords(line);
  // In debug mode every line goes to DebugLine, so the normal commands work only after E or UP.
  if (debug_) return DebugLine(w);
  std::vector<std::string> u;
  for (const std::string& word : w) u.push_back(Upper(word));
  using Ws = std::vector<std::string>;
  if (u == Ws{"SYSTEM", "CONFIG"}) return "\r\nSystem Name: VSC7420\r\nMAC address: " + UpperMac(mac_);
  if (u == Ws{"DEBUG", "HW", "CONFIG"}) {
    debug_ = true;
    return "";
  }
  if (u == Ws{"SYSTEM", "RESTORE", "DEFAULT"}) {
    // Restoring the defaults clears the VLAN settings but keeps the MAC.
    vlans_.clear();
    pvids_.clear();
    portTypes_.clear();
    return "";
  }
  if (!u.empty() && u[0] == "VLAN") return VlanLine(w);
  return "";
}

std::string VscSwitch::DebugLine(const std::vector<std::string>& w) {
  const std::string first = w.empty() ? "" : Upper(w[0]);
  if (w.size() == 1 && (first == "E" || first == "UP")) {
    debug_ = false;
    return "";
  }
  // CONFIG MAC needs exactly one more word, and a bad address leaves mac_ unchanged.
  if (first == "CONFIG" && w.size() >= 2 && Upper(w[1]) == "MAC") {
    Mac mac{};
    if (w.size() != 3 || !MacOf(w[2], mac)) return "\r\nInvalid MAC address";
    mac_ = mac;
    return "\r\nMAC address stored";
  }
  return w.empty() ? "" : "\r\nUnknown command";
}

// A malformed line, or a list outside 1..4094 or 1..kPorts, answers Invalid parameter and changes
// nothing.
std::string VscSwitch::VlanLine(const std::vector<std::string>& w) {
  const std::string what = w.size() > 1 ? Upper(w[1]) : "";
  std::set<int> vids, ports;
  int vid = 0;
  if (what == "CONFIGURATION" && w.size() == 2) return VlanListing();
  if (what == "DELETE" && w.size() == 3) {
    if (!NumberList(w[2], 1, 4094, vids)) return kInvalid;
    for (int v : vids) vlans_.erase(v);
    return "";
  }
  if (what == "ADD" && w.size() == 4) {
    if (!SmallNumber(w[2], 1, 4094, vid) || !NumberList(w[3], 1, kPorts, ports)) return kInvalid;
    // ADD merges the ports into the VLAN's existing members.
    vlans_[vid].insert(ports.begin(), ports.end());
    return "";
  }
  if (what == "PVID" && w.size() == 4) {
    if (!NumberList(w[2], 1, kPorts, ports)) return kInvalid;
    // NONE stores vid 0, which the listing prints as "none".
    if (Upper(w[3]) != "NONE" && !SmallNumber(w[3], 1, 4094, vid)) return kInvalid;
    for (int p : ports) pvids_[p] = vid;
    return "";
  }
  if (what == "PORT" && w.size() == 5 && Upper(w[2]) == "TYPE") {
    std::string type;
    for (const char* t : kPortTypes)
      if (Upper(w[4]) == Upper(t)) type = t;
    if (type.empty() || !NumberList(w[3], 1, kPorts, ports)) return kInvalid;
    for (int p : ports) portTypes_[p] = type;
    return "";
  }
  return kInvalid;
}

std::string VscSwitch::VlanListing() const {
  std::string out;
  for (const auto& [vid, members] : vlans_)
    if (!members.empty()) out += "\r\nVLAN " + std::to_string(vid) + ": ports " + ListText(members);
  // Ports set alike share a line, in the order of their first port.
  std::vector<std::pair<std::string, std::set<int>>> groups;
  // Each configured port's settings become a text such as " PVID 10 c-port", and ports with equal
  // text share a line. Ports 1-3 so set, plus port 4 with only PVID none, list as "Ports 1-3: PVID
  // 10 c-port" and "Ports 4: PVID none".
  for (int p = 1; p <= kPorts; ++p) {
    const auto pvid = pvids_.find(p);
    const auto type = portTypes_.find(p);
    if (pvid == pvids_.end() && type == portTypes_.end()) continue;
    std::string settings;
    if (pvid != pvids_.end()) settings += " PVID " + (pvid->second ? std::to_string(pvid->second) : std::string("none"));
    if (type != portTypes_.end()) settings += " " + type->second;
    auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == settings; });
    if (same == groups.end()) groups.push_back({settings, {p}});
    else same->second.insert(p);
  }
  for (const auto& [settings, ports] : groups) out += "\r\nPorts " + ListText(ports) + ":" + settings;
  return out.empty() ? "\r\nNo VLAN configured" : out;
}

void VscSwitch::Finish(int64_t t) {
  long sum = 0;
  // An 8-bit sum of the bytes: 0x80 and 0x90 give 0x110, kept as 0x10 = 16. A sum_ of 0 skips the
  // check.
  for (uint8_t b : image_) sum = (sum + b) & 0xFF;
  if (sum_ != 0 && sum != sum_) {
    faults_("image of area " + area_ + " with the sum " + std::to_string(sum) + ", not " + std::to_string(sum_));
    // A wrong sum keeps no image and returns to the loader.
    state_ = State::Loader;
    Emit(std::string("\r\nSum error") + kLoaderPrompt, t + kMs);
    return;
  }
  // The switch reboots 300 ms later. Its banner is due at 350 ms, and at 1300 ms it starts the
  // application, since firmware_ is now set.
  images_[area_] = image_;
  firmware_ = true;
  Emit("\r\nOK\r\n", t + kMs);
  Boot(t + kRestartNs);
}

// ---------------------------------------------------------------------------------------

VscSwitches::VscSwitches(const Scenario& s) : hostPresent_(s.Is("q4m", "present")) {
  // vsc.mac gives the MAC's bytes: with fewer than six the rest stay 0, and extra bytes are cut
  // off. Every switch gets the same MAC and settings.
  VscSwitch::Mac mac{};
  const std::vector<uint8_t> bytes = s.Bytes("vsc.mac");
  std::copy_n(bytes.begin(), std::min(bytes.size(), mac.size()), mac.begin());
  for (auto& sw : switches_)
    sw = std::make_unique<VscSwitch>(s.Is("vsc", "answering"), s.Is("vsc.firmware", "valid"), mac);
}

void VscSwitches::Attach(Unit& unit) {
  unit.AttachPorts(*this, kPort, 2);
  for (size_t i = 0; i < switches_.size(); ++i) {
    switches_[i]->Faults().SetModel(i == 0 ? std::string("host board VSC7420 switch")
                                           : "base board " + std::to_string(i) + " VSC7420 switch");
    switches_[i]->Faults().BindTo(unit.Faults());
  }
  // The host board's serial line logger hears the host switch's console on its line 4.
  if (HostRegFile* regs = unit.Find<HostRegFile>()) {
    SerialLogger& logger = regs->Logger();
    VscSwitch& host = Switch(1);
    host.OnSent([&logger](uint8_t b) { logger.Hear(SerialLogger::kLineSwitch, int(kVscBaud), b); });
    logger.AddSource([&host] { host.CatchUp(); });
  }
  if (CodecBaseBoards* boards = unit.Find<CodecBaseBoards>()) {
    // Switches 2 and 3 sit behind register block kBaseBlock (8 registers) of base boards 1 and 2,
    // reached through those boards' models rather than the window.
    for (int board = 1; board <= 2; ++board) {
      VscSwitch& sw = Switch(board + 1);
      boards->SetBlock(
          board, kBaseBlock, 8, [&sw](int reg) { return sw.Read(reg); },
          [&sw](int reg, uint8_t value) { sw.Write(reg, value); });
    }
  }
}

uint32_t VscSwitches::Read(Unit& unit, uint32_t off, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    // Each byte read is charged as one bus read, so polling the status advances a virtual clock.
    unit.ChargeReadNs();
    const uint32_t o = off + uint32_t(i);
    uint32_t b = 0xFF;
    if (hostPresent_) {
      const uint8_t index = uint8_t(unit.Peek(kVscIndexByte, 1));
      // The index byte reads back as written. The data byte reads switch 1's register when the
      // index is below 8, and otherwise the byte last written for that index.
      b = o != kVscDataByte ? unit.Peek(o, 1) : index < 8 ? Switch(1).Read(index) : other_[index];
    }
    v |= b << (8 * i);
  }
  return v;
}

void VscSwitches::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  // Without the host board every write is dropped, the index byte's too.
  if (!hostPresent_) return;
  for (int i = 0; i < width; ++i) {
    const uint32_t o = off + uint32_t(i);
    const uint8_t b = uint8_t(value >> (8 * i));
    // In a two-byte write at the data byte, the data byte uses the old index, since the bytes are
    // handled lowest first.
    if (o != kVscDataByte) {
      unit.Poke(o, 1, b);
      continue;
    }
    const uint8_t index = uint8_t(unit.Peek(kVscIndexByte, 1));
    if (index < 8)
      Switch(1).Write(index, b);
    else
      other_[index] = b;
  }
}

}  // namespace sim
