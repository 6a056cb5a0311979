/*
 * Validates and parses scenario list entries, one text entry at a time. Each Parse function splits
 * an entry on ':', '/', '.', '-' or '@'. It converts the pieces with ParseHexEntry, ParseHexFields
 * or local decimal checks, applies range limits per field, and returns true only when the whole
 * entry is accepted. Outputs can be partly written when an entry is rejected, so callers should
 * read them only after a true result. Each Check function runs one parser over a whole list
 * through Each, which stops at the first rejected entry and copies it into bad; some Check
 * functions also keep a set or counter across entries to reject duplicates or overlong lists.
 */
#include "sim/scenario_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "sim/fpga_module_regs.h"
#include "sim/scenario.h"

namespace sim {

// Reads the four retimer numbers from the scenario and narrows each to uint8_t, so a value of
// 0x1FF becomes 0xFF. The brace list fills RetimerReadings in declaration order, so the order heo,
// veo, status, ctle must match that struct's members.
RetimerReadings ScenarioRetimerReadings(const Scenario& s) {
  return {uint8_t(s.Number("ve410.heo")), uint8_t(s.Number("ve410.veo")), uint8_t(s.Number("ve410.status")),
          uint8_t(s.Number("ve410.ctle"))};
}

namespace {

// The cast to unsigned char keeps negative char values, such as bytes of 0x80 and above, from
// reaching std::isxdigit, where they would be undefined behaviour.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The parts of an entry between the separator.
std::vector<std::string> Parts(const std::string& entry, char sep) {
  // Empty pieces are kept, so "01::50" yields three parts ("01", "", "50") and an empty entry
  // yields one empty part; callers rely on this to reject such text by part count or by an empty
  // field.
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = entry.find(sep, from);
    // When no separator remains, npos takes the rest of the string as the last part.
    out.push_back(entry.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

bool ParseModule(const std::string& text, int& module) {
  // Accepts exactly one character '0' to '7'; "08", "" and "8" all fail. That range lets later
  // code index per-module arrays of 8 with the result.
  if (text.size() != 1 || text[0] < '0' || text[0] > '7') return false;
  module = text[0] - '0';
  return true;
}

// Applies parse to each entry in order and stops at the first failure, naming that entry in bad.
// An empty list returns true and leaves bad untouched. The lambdas passed in may keep state across
// calls, such as seen sets or counters, because Each calls them in list order.
template <class Parse>
bool Each(const std::vector<std::string>& entries, std::string& bad, Parse parse) {
  for (const std::string& e : entries)
    if (!parse(e)) {
      bad = e;
      return false;
    }
  return true;
}

}  // namespace

// Expects exactly "bus:address", each a two-digit hex field; "01:50" gives bus 1 and address 0x50,
// while "01:50:02" fails on the part count.
bool ParseBusAddress(const std::string& entry, int& bus, int& address) {
  const std::vector<std::string> p = Parts(entry, ':');
  uint32_t b = 0, a = 0;
  if (p.size() != 2 || !ParseHexEntry(p[0], 2, b) || !ParseHexEntry(p[1], 2, a)) return false;
  bus = int(b);
  address = int(a);
  return true;
}

bool ParseModuleBusAddress(const std::string& entry, int& module, int& bus, int& address) {
  // Only the first colon separates the module, so "3:01:50" gives module 3 and passes "01:50" on
  // to ParseBusAddress. Module is written even when the bus/address part then fails.
  const size_t colon = entry.find(':');
  return colon != std::string::npos && ParseModule(entry.substr(0, colon), module) &&
         ParseBusAddress(entry.substr(colon + 1), bus, address);
}

bool ParseSdramFault(const std::string& entry, uint32_t& address, uint32_t& bits) {
  const std::vector<std::string> p = Parts(entry, ':');
  // A fault with a zero bit mask is rejected, because it would change no bits.
  return p.size() == 2 && ParseHexEntry(p[0], 8, address) && ParseHexEntry(p[1], 8, bits) && bits != 0;
}

bool ParseHbufFault(const std::string& entry, uint32_t& burst, int& word, uint32_t& bits) {
  std::vector<uint32_t> v;
  // The word index is limited to 0..0x1F and the bit mask must be nonzero. The three widths 8, 2
  // and 8 are handed to ParseHexFields, which produces v.
  if (!ParseHexFields(entry, {8, 2, 8}, v) || v[1] > 0x1F || v[2] == 0) return false;
  burst = v[0];
  word = int(v[1]);
  bits = v[2];
  return true;
}

bool ParseModuleNumber(const std::string& entry, int& module, uint32_t& number) {
  std::vector<uint32_t> v;
  // The module field is one hex digit, so 8 to F are parsed and then rejected here by the v[0] > 7
  // check.
  if (!ParseHexFields(entry, {1, 5}, v) || v[0] > 7) return false;
  module = int(v[0]);
  number = v[1];
  return true;
}

// Reads "M:aa.bb.cc-dd/ee": after the module, exactly five fields of one or two hex digits
// separated by '.', '-' or '/'. For example "3:01.02.0a-1/ff" gives module 3 and version {1, 2,
// 10, 1, 255}.
bool ParseModuleVersion(const std::string& entry, int& module, std::array<uint8_t, 5>& version) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || !ParseModule(entry.substr(0, colon), module)) return false;
  size_t n = 0;
  int digits = 0, value = 0;
  // The loop runs one step past the end and treats that position as '.', so the last field is
  // stored by the same separator branch as the others.
  for (size_t i = colon + 1; i <= entry.size(); ++i) {
    const char c = i < entry.size() ? entry[i] : '.';
    if (IsHex(c)) {
      // A third hex digit in one field fails, which keeps each field within one byte.
      if (++digits > 2) return false;
      value = value * 16 + HexDigit(c);
    } else if (c == '.' || c == '-' || c == '/') {
      // An empty field, as in "1..2" or a trailing separator, fails on digits == 0; a sixth field
      // fails on n == version.size() before it can write past the array.
      if (digits == 0 || n == version.size()) return false;
      version[n++] = uint8_t(value);
      digits = value = 0;
    } else {
      return false;
    }
  }
  // Fewer than five fields also fail, so version is valid only when this returns true.
  return n == version.size();
}

bool ParseLinuxBoard(const std::string& entry, int& module, uint32_t& ip) {
  const size_t at = entry.find('@');
  if (at == std::string::npos) return false;
  if (entry.substr(0, at) == "L") module = kLinuxStorageModule;
  else if (!ParseModule(entry.substr(0, at), module)) return false;
  // The address must have exactly four dotted parts, each 1 to 3 decimal digits no larger than
  // 255; leading zeros are allowed, so "010" counts as 10.
  const std::vector<std::string> p = Parts(entry.substr(at + 1), '.');
  if (p.size() != 4) return false;
  ip = 0;
  for (const std::string& part : p) {
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
    const int v = std::stoi(part);
    if (v > 255) return false;
    ip = ip << 8 | uint32_t(v);
  }
  return true;
}

bool ParseEepromImage(const std::string& entry, int& module, std::string& file) {
  const size_t colon = entry.find(':');
  // Rejects text with no colon and text whose colon is the last character, so the file name is
  // never empty.
  if (colon == std::string::npos || colon + 1 == entry.size()) return false;
  const std::string who = entry.substr(0, colon);
  // "Q" and "L" select the fixed host and storage EEPROM modules; anything else must be a module
  // digit.
  if (who == "Q") module = kEepromHostModule;
  else if (who == "L") module = kEepromStorageModule;
  else if (!ParseModule(who, module)) return false;
  // Only the first colon splits the entry, so the file name may itself contain colons.
  file = entry.substr(colon + 1);
  return true;
}

namespace {

// A decimal number of at most 3 digits within lo to hi.
bool ParseDecimal(const std::string& text, int lo, int hi, int& value) {
  // The three-digit limit keeps std::stoi within int range and rejects signs and spaces. Value is
  // written even when it falls outside lo..hi, so callers must check the result before using it.
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  value = std::stoi(text);
  return value >= lo && value <= hi;
}

}  // namespace

// Two forms are accepted: "W:lane:closed", and "W:lane:first-last:opening". Here W is Q, L or a
// module digit, lane and opening are 0 to 31, and first and last are 1 to 128.
bool ParseLaneEye(const std::string& entry, LaneEyeEntry& eye) {
  const std::vector<std::string> p = Parts(entry, ':');
  // Fields go into a local entry and are copied to eye only on success, so a rejected entry leaves
  // the caller's eye unchanged.
  LaneEyeEntry e;
  if (p.size() < 3) return false;
  if (p[0] == "Q") e.module = kEepromHostModule;
  else if (p[0] == "L") e.module = kEepromStorageModule;
  else if (!ParseModule(p[0], e.module)) return false;
  if (!ParseDecimal(p[1], 0, 31, e.lane)) return false;
  if (p.size() == 3 && p[2] == "closed") {
    e.closed = true;
  } else {
    // Any part count other than 4 here leaves run empty, so it fails the size check below; this
    // covers three parts that are not "closed" and lists that are too long. For example
    // "L:5:10-20:7" gives lane 5, run 10 to 20 and opening 7.
    const std::vector<std::string> run = p.size() == 4 ? Parts(p[2], '-') : std::vector<std::string>{};
    if (run.size() != 2 || !ParseDecimal(run[0], 1, 128, e.first) || !ParseDecimal(run[1], 1, 128, e.last) ||
        !ParseDecimal(p[3], 0, 31, e.opening))
      return false;
  }
  eye = e;
  return true;
}

bool ParseLinkVersion(const std::string& entry, int& link, int& version) {
  // Links are numbered 0 to 0xA; the version is one four-digit hex field.
  constexpr uint32_t kLastLink = 0xA;
  const std::vector<std::string> p = Parts(entry, ':');
  uint32_t l = 0, v = 0;
  if (p.size() != 2 || !ParseHexEntry(p[0], 1, l) || l > kLastLink || !ParseHexEntry(p[1], 4, v)) return false;
  link = int(l);
  version = int(v);
  return true;
}

bool ParseLinkType(const std::string& entry, int& link, int& type) {
  constexpr uint32_t kLastLink = 0xA;
  std::vector<uint32_t> v;
  // Link is one hex digit limited to 0xA; type is a two-digit hex field with no further limit.
  if (!ParseHexFields(entry, {1, 2}, v) || v[0] > kLastLink) return false;
  link = int(v[0]);
  type = int(v[1]);
  return true;
}

bool ParseLinkChannelStatus(const std::string& entry, int& link, int& channel, int& status) {
  // The channel limit of 0x1F allows 32 channels per link.
  constexpr uint32_t kLastLink = 0xA, kLastChannel = 0x1F;
  std::vector<uint32_t> v;
  if (!ParseHexFields(entry, {1, 2, 2}, v) || v[0] > kLastLink || v[1] > kLastChannel) return false;
  link = int(v[0]);
  channel = int(v[1]);
  status = int(v[2]);
  return true;
}

// A four-digit hex field; any value that ParseHexEntry accepts is kept.
bool ParseFlashAddress(const std::string& entry, int& address) {
  uint32_t a = 0;
  if (!ParseHexEntry(entry, 4, a)) return false;
  address = int(a);
  return true;
}

bool ParseSdtiMachine(const std::string& entry, int& machine) {
  uint32_t m = 0;
  // Machine 0 and values above 0x3F are rejected, so valid machines run from 1 to 0x3F.
  if (!ParseHexEntry(entry, 2, m) || m < 1 || m > 0x3F) return false;
  machine = int(m);
  return true;
}

bool ParseSdtiPak(const std::string& entry, int& pak) {
  uint32_t p = 0;
  if (!ParseHexEntry(entry, 2, p)) return false;
  pak = int(p);
  return true;
}

namespace {

// "*" stands for every link and maps to kEverySdiLink; otherwise the link is one hex digit from 0
// to 0xA.
bool ParseSdiLink(const std::string& text, int& link) {
  constexpr uint32_t kLastLink = 0xA;
  uint32_t l = 0;
  if (text == "*") {
    link = kEverySdiLink;
    return true;
  }
  if (!ParseHexEntry(text, 1, l) || l > kLastLink) return false;
  link = int(l);
  return true;
}

// Takes text by value because it lowercases its own copy, so "REG", "Ve410" and "EEPROM200" are
// all accepted.
bool ParseSdiI2cKind(std::string text, SdiI2cPlace& place) {
  constexpr std::string_view kEeprom = "eeprom";
  constexpr uint32_t kSmallest = 0x100, kLargest = 0x10000;
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
  if (text == "reg" || text == "ve410") {
    place.kind = text == "reg" ? SdiI2cKind::Registers : SdiI2cKind::Retimer;
    return true;
  }
  uint32_t size = 0;
  // An EEPROM kind is "eeprom" followed by a hex size that must be a power of two between 0x100
  // and 0x10000. The check size & (size - 1) is zero only for powers of two, so "eeprom8000" gives
  // 0x8000 while "eeprom300" fails.
  if (text.compare(0, kEeprom.size(), kEeprom) != 0 || !ParseHexEntry(text.substr(kEeprom.size()), 5, size) ||
      size < kSmallest || size > kLargest || (size & (size - 1)) != 0)
    return false;
  // Size is set only for the EEPROM kind; for registers and retimer, place.size keeps whatever the
  // caller's SdiI2cPlace held.
  place.kind = SdiI2cKind::Eeprom;
  place.size = int(size);
  return true;
}

}  // namespace

bool ParseSdiI2cAddress(const std::string& entry, int& link, int& bus, int& address) {
  // The first colon separates the link, which may be "*"; the rest must be "bus:address".
  const size_t colon = entry.find(':');
  return colon != std::string::npos && ParseSdiLink(entry.substr(0, colon), link) &&
         ParseBusAddress(entry.substr(colon + 1), bus, address);
}

bool ParseHexPair(const std::string& entry, int digits, uint32_t max, int& first, int& second) {
  std::vector<uint32_t> v;
  // Both fields use the same width and the same upper limit, as the CheckAnalogPairs and
  // CheckWordPairs callers show with (3, 0x3FF) and (4, 0xFFFF).
  if (!ParseHexFields(entry, {digits, digits}, v) || v[0] > max || v[1] > max) return false;
  first = int(v[0]);
  second = int(v[1]);
  return true;
}

bool ParseSdiI2cDevice(const std::string& entry, int& link, SdiI2cPlace& place) {
  // rfind takes the last colon, so the kind comes after it and "link:bus:address" before it. For
  // example "*:01:50:eeprom200" gives every link, bus 1, address 0x50, and a 0x200-byte EEPROM.
  const size_t colon = entry.rfind(':');
  // Parsed into a local place and copied out only on success, though link can be written before a
  // later failure.
  SdiI2cPlace p;
  if (colon == std::string::npos || !ParseSdiI2cAddress(entry.substr(0, colon), link, p.bus, p.address) ||
      !ParseSdiI2cKind(entry.substr(colon + 1), p))
    return false;
  place = p;
  return true;
}

bool ParseRail(const std::string& entry, double& volts) {
  // "-" is accepted and stored as -1 volts, a value that ordinary parsing can never produce.
  if (entry == "-") {
    volts = -1;
    return true;
  }
  // Decimal only: digits with at most one point among or after them.
  const size_t point = entry.find('.');
  // Removing the first point and requiring the rest to be all digits accepts "3.3", "5.", ".5" and
  // "12". It rejects "", ".", "1.2.3", "-1" and exponent forms, because a second point or any sign
  // remains in digits.
  const std::string digits = point == std::string::npos ? entry : entry.substr(0, point) + entry.substr(point + 1);
  if (digits.empty() || digits.find('.') != std::string::npos ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  // strtod reads the original text, point included, once the shape is known to be plain decimal.
  const double v = std::strtod(entry.c_str(), nullptr);
  // Values above 5.0 fail, and 5.0 itself is allowed.
  if (v > 5.0) return false;
  volts = v;
  return true;
}

bool ParseModuleTemp(const std::string& entry, int& module, int& degrees) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || !ParseModule(entry.substr(0, colon), module)) return false;
  const std::string text = entry.substr(colon + 1);
  // A leading '-' is skipped only when more text follows, so "-" alone keeps from at 0 and fails
  // the digit test.
  const size_t from = text.size() > 1 && text[0] == '-' ? 1 : 0;
  // Up to three digits after an optional minus sign; stoi then reads the sign itself. "-12" gives
  // -12, and values outside -60 to 150 fail.
  if (text.size() == from || text.size() - from > 3 ||
      !std::all_of(text.begin() + long(from), text.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  const int d = std::stoi(text);
  if (d < -60 || d > 150) return false;
  degrees = d;
  return true;
}

bool ParseModulePreset(const std::string& entry, int& module, int& preset) {
  // Fixed "M:P" shape of exactly three characters; module is written before the preset digit is
  // checked.
  if (entry.size() != 3 || entry[1] != ':' || !ParseModule(entry.substr(0, 1), module)) return false;
  if (entry[2] < '1' || entry[2] > '4') return false;
  preset = entry[2] - '0';
  return true;
}

bool ParseModuleCore(const std::string& entry, int& module, int& core) {
  // Same three-character shape as the preset, but the core must be '1' or '2'.
  if (entry.size() != 3 || entry[1] != ':' || !ParseModule(entry.substr(0, 1), module)) return false;
  if (entry[2] != '1' && entry[2] != '2') return false;
  core = entry[2] - '0';
  return true;
}

bool ParseModuleHistory(const std::string& entry, int& module, std::array<int, 4>& codes) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || !ParseModule(entry.substr(0, colon), module)) return false;
  // Exactly four slash-separated decimal codes, for example "2:1/20/300/1023".
  const std::vector<std::string> parts = Parts(entry.substr(colon + 1), '/');
  if (parts.size() != codes.size()) return false;
  // Codes are collected in a local array and copied out only after all four pass, so a rejected
  // history never partly overwrites codes.
  std::array<int, 4> read{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& t = parts[i];
    // Four digits at most keeps stoi in range, and values above 1023 fail after parsing.
    if (t.empty() || t.size() > 4 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
    read[i] = std::stoi(t);
    if (read[i] > 1023) return false;
  }
  codes = read;
  return true;
}

bool ParseHostCounter(const std::string& entry, RegPreset& preset) {
  std::vector<uint32_t> f;
  // The address limit 0xFFFFFFFC leaves room for a four-byte access at the top of the 32-bit
  // space. Module is set to -1 in the preset.
  if (!ParseHexFields(entry, {8, 8}, f) || f[0] > 0xFFFFFFFCu) return false;
  preset = {-1, f[0], f[1]};
  return true;
}

bool ParseStoragePci(const std::string& entry, RegPreset& preset) {
  std::vector<uint32_t> f;
  // The offset must be a multiple of 4, so 0x104 is accepted and 0x106 fails.
  if (!ParseHexFields(entry, {2, 3, 8}, f) || f[1] % 4 != 0) return false;
  preset = {int(f[0]), f[1], f[2]};
  return true;
}

bool ParseCodecCounter(const std::string& entry, RegPreset& preset) {
  std::vector<uint32_t> f;
  // Same address limit as host counters, with a module digit limited to 0 to 7 in front.
  if (!ParseHexFields(entry, {1, 8, 8}, f) || f[0] > 7 || f[1] > 0xFFFFFFFCu) return false;
  preset = {int(f[0]), f[1], f[2]};
  return true;
}

bool ParseDprFlip(const std::string& entry, int& module, uint32_t& offset, uint8_t& mask) {
  std::vector<uint32_t> f;
  // Offset must be below kDprMemoryBytes and the mask nonzero, since a zero mask would flip
  // nothing.
  if (!ParseHexFields(entry, {1, 4, 2}, f) || f[0] > 7 || f[1] >= kDprMemoryBytes || f[2] == 0) return false;
  module = int(f[0]);
  offset = f[1];
  mask = uint8_t(f[2]);
  return true;
}

bool ParsePcDprFault(const std::string& entry, uint32_t& offset, uint8_t& bits) {
  std::vector<uint32_t> f;
  // Offset must lie inside kPcDprBytes and at least one bit must be set.
  if (!ParseHexFields(entry, {4, 2}, f) || f[0] >= kPcDprBytes || f[1] == 0) return false;
  offset = f[0];
  bits = uint8_t(f[1]);
  return true;
}

bool ParseCbiFault(const std::string& entry, int& module, int& page, int& offset, uint8_t& bits) {
  std::vector<uint32_t> f;
  // The page field is taken as parsed; only the module, the offset (0 to 0x1F) and a nonzero bit
  // mask are range-checked.
  if (!ParseHexFields(entry, {1, 2, 2, 2}, f) || f[0] > 7 || f[2] > 0x1F || f[3] == 0) return false;
  module = int(f[0]);
  page = int(f[1]);
  offset = int(f[2]);
  bits = uint8_t(f[3]);
  return true;
}

bool ParseCbiStuck(const std::string& entry, int& module, int& bit, int& level) {
  std::vector<uint32_t> f;
  // Bit selects one of eight lines (0 to 7), and level must be 0 or 1.
  if (!ParseHexFields(entry, {1, 1, 1}, f) || f[0] > 7 || f[1] > 7 || f[2] > 1) return false;
  module = int(f[0]);
  bit = int(f[1]);
  level = int(f[2]);
  return true;
}

bool ParseCbufFlip(const std::string& entry, int& module, uint32_t& address, uint8_t& mask) {
  std::vector<uint32_t> f;
  // Address must fall below kCbufBytes, and the flip mask must be nonzero.
  if (!ParseHexFields(entry, {1, 8, 2}, f) || f[0] > 7 || f[1] >= kCbufBytes || f[2] == 0) return false;
  module = int(f[0]);
  address = f[1];
  mask = uint8_t(f[2]);
  return true;
}

// Reads "M:L:NN", where L is G, M or E in either case. The letter's position in "GME" becomes
// fpga, so "3:m:1F" gives module 3, fpga 1 and errors 0x1F.
bool ParseVbusErrors(const std::string& entry, int& module, int& fpga, uint32_t& errors) {
  const size_t a = entry.find(':');
  // The size check makes entry[a + 2] a valid index before it is read, and requires a
  // single-letter middle field followed by a colon.
  if (a == std::string::npos || entry.size() < a + 3 || entry[a + 2] != ':') return false;
  const std::string_view letters = "GME";
  const size_t f = letters.find(char(std::toupper(static_cast<unsigned char>(entry[a + 1]))));
  if (f == std::string_view::npos) return false;
  std::vector<uint32_t> v;
  // Drops the letter and its colon to rebuild "M:NN", then reuses ParseHexFields for the module
  // digit and the two-digit count.
  if (!ParseHexFields(entry.substr(0, a) + ":" + entry.substr(a + 3), {1, 2}, v) || v[0] > 7) return false;
  module = int(v[0]);
  fpga = int(f);
  errors = v[1];
  return true;
}

bool ParseReg16Stuck(const std::string& entry, int& module, uint32_t& reg, uint32_t& bits) {
  std::vector<uint32_t> v;
  // Stuck bits must be nonzero; the register is any four-digit hex value.
  if (!ParseHexFields(entry, {1, 4, 4}, v) || v[0] > 7 || v[2] == 0) return false;
  module = int(v[0]);
  reg = v[1];
  bits = v[2];
  return true;
}

bool ParseC4LinkCounts(const std::string& entry, int& module, std::array<uint8_t, 3>& counts) {
  std::vector<uint32_t> f;
  if (!ParseHexFields(entry, {1, 2, 2, 2}, f) || f[0] > 7) return false;
  module = int(f[0]);
  // The three two-digit fields after the module fill counts in order.
  for (size_t k = 0; k < counts.size(); ++k) counts[k] = uint8_t(f[k + 1]);
  return true;
}

bool ParseInputByte(const std::string& entry, RegPreset& preset) {
  std::vector<uint32_t> f;
  // Input must be below VideoInputErrors::kInputs; the input goes in the preset's middle field and
  // the byte value in its last.
  if (!ParseHexFields(entry, {1, 2, 2}, f) || f[0] > 7 || f[1] >= uint32_t(VideoInputErrors::kInputs)) return false;
  preset = {int(f[0]), f[1], f[2]};
  return true;
}

bool ParseInputSignal(const std::string& entry, int& module, int& input, int& channel, uint8_t& flags) {
  constexpr uint32_t kLastChannel = 0x3F;
  std::vector<uint32_t> f;
  // Input is bounded by kInputs and channel by 0x3F; flags is kept as given.
  if (!ParseHexFields(entry, {1, 2, 2, 2}, f) || f[0] > 7 || f[1] >= uint32_t(VideoInputErrors::kInputs) ||
      f[2] > kLastChannel)
    return false;
  module = int(f[0]);
  input = int(f[1]);
  channel = int(f[2]);
  flags = uint8_t(f[3]);
  return true;
}

bool ParseLaneCtle(const std::string& entry, RegPreset& preset) {
  constexpr uint32_t kLastLane = 0x3F;
  std::vector<uint32_t> f;
  // Lane numbers run from 0 to 0x3F.
  if (!ParseHexFields(entry, {1, 2, 2}, f) || f[0] > 7 || f[1] > kLastLane) return false;
  preset = {int(f[0]), f[1], f[2]};
  return true;
}

bool ParseAudioPeak(const std::string& entry, int& source, uint8_t& byte) {
  constexpr uint32_t kLastHost = 0x197, kFirstMadi = 0x200, kLastMadi = 0x27F;
  std::vector<uint32_t> f;
  // Sources form two ranges, 0 to 0x197 and 0x200 to 0x27F; the gap between them fails, so 0x1A0
  // is rejected and 0x200 accepted.
  if (!ParseHexFields(entry, {3, 2}, f) || (f[0] > kLastHost && f[0] < kFirstMadi) || f[0] > kLastMadi) return false;
  source = int(f[0]);
  byte = uint8_t(f[1]);
  return true;
}

bool ParseAudioRxByte(const std::string& entry, int& index, uint8_t& byte) {
  constexpr uint32_t kLastRx = 0x3F;
  std::vector<uint32_t> f;
  // Receive index 0 to 0x3F, with any byte value.
  if (!ParseHexFields(entry, {2, 2}, f) || f[0] > kLastRx) return false;
  index = int(f[0]);
  byte = uint8_t(f[1]);
  return true;
}

bool ParseAudioRecSample(const std::string& entry, int& channel, int& position) {
  constexpr uint32_t kLastChannel = 0xBF, kLastPosition = 0x12BF;
  std::vector<uint32_t> f;
  // Channel runs from 0 to 0xBF and position from 0 to 0x12BF.
  if (!ParseHexFields(entry, {2, 4}, f) || f[0] > kLastChannel || f[1] > kLastPosition) return false;
  channel = int(f[0]);
  position = int(f[1]);
  return true;
}

// Slot runs from 0 to 4, and value must not exceed the caller's max, which differs between the
// sequence and count lists.
bool ParseAudioRecSlot(const std::string& entry, int max, int& slot, int& value) {
  constexpr uint32_t kLastSlot = 4;
  std::vector<uint32_t> f;
  if (!ParseHexFields(entry, {1, 3}, f) || f[0] > kLastSlot || f[1] > uint32_t(max)) return false;
  slot = int(f[0]);
  value = int(f[1]);
  return true;
}

bool ParseZoveWindow(const std::string& entry, int& module, int& first, int& last) {
  const std::vector<std::string> p = Parts(entry, ':');
  uint32_t f = 0, l = 0;
  // Both window bounds are single hex digits, and they are parsed before the module is checked.
  if (p.size() != 3 || !ParseHexEntry(p[1], 1, f) || !ParseHexEntry(p[2], 1, l)) return false;
  // "*" picks every codec module through kEveryCodecModule.
  if (p[0] == "*") {
    module = kEveryCodecModule;
  } else if (!ParseModule(p[0], module)) {
    return false;
  }
  first = int(f);
  last = int(l);
  return true;
}

bool ParseDdrCheckErrors(const std::string& entry, int& module, int& check, uint32_t& errors) {
  const std::vector<std::string> p = Parts(entry, ':');
  // Errors is written when its field parses, even if the middle letter then fails.
  if (p.size() != 3 || !ParseModule(p[0], module) || !ParseHexEntry(p[2], 8, errors)) return false;
  // The letter picks the check, in either case: D or d gives 0, U or u gives 1.
  if (p[1] == "D" || p[1] == "d") check = 0;
  else if (p[1] == "U" || p[1] == "u") check = 1;
  else return false;
  return true;
}

bool ParseLinkPhases(const std::string& entry, std::array<uint8_t, 6>& phases) {
  // Exactly six slash-separated two-digit hex phases. Phases are stored as they are read, so a
  // failing entry can leave earlier slots changed.
  const std::vector<std::string> p = Parts(entry, '/');
  if (p.size() != phases.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    uint32_t v = 0;
    if (!ParseHexEntry(p[i], 2, v)) return false;
    phases[i] = uint8_t(v);
  }
  return true;
}

bool ParseRuState(const std::string& entry, uint8_t& condition, uint32_t& value) {
  std::vector<uint32_t> v;
  // A two-digit condition byte and a six-digit value.
  if (!ParseHexFields(entry, {2, 6}, v)) return false;
  condition = uint8_t(v[0]);
  value = v[1];
  return true;
}

bool CheckBusAddresses(const std::vector<std::string>& entries, std::string& bad) {
  int b = 0, a = 0;
  // Check functions throw their parsed values away and only report whether every entry is
  // accepted.
  return Each(entries, bad, [&](const std::string& e) { return ParseBusAddress(e, b, a); });
}

bool CheckModuleBusAddresses(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, b = 0, a = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleBusAddress(e, m, b, a); });
}

bool CheckSdramFaults(const std::vector<std::string>& entries, std::string& bad) {
  uint32_t a = 0, b = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseSdramFault(e, a, b); });
}

bool CheckHbufFaults(const std::vector<std::string>& entries, std::string& bad) {
  uint32_t b = 0, bits = 0;
  int w = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseHbufFault(e, b, w, bits); });
}

bool CheckModuleNumbers(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  uint32_t n = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleNumber(e, m, n); });
}

bool CheckModuleVersions(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  std::array<uint8_t, 5> v{};
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleVersion(e, m, v); });
}

bool CheckLinuxBoards(const std::vector<std::string>& entries, std::string& bad) {
  // seen persists across entries, so a second board with the same IP fails even when the module
  // differs, and that entry is reported in bad.
  std::set<uint32_t> seen;
  int m = 0;
  uint32_t ip = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseLinuxBoard(e, m, ip) && seen.insert(ip).second; });
}

bool CheckEepromImages(const std::vector<std::string>& entries, std::string& bad) {
  std::set<int> seen;
  int m = 0;
  std::string file;
  // Only one image per module, where Q and L count as their own modules.
  return Each(entries, bad, [&](const std::string& e) { return ParseEepromImage(e, m, file) && seen.insert(m).second; });
}

bool CheckRails(const std::vector<std::string>& entries, std::string& bad) {
  double v = 0;
  size_t n = 0;
  // n counts entries, so the entry after kRails entries is reported as bad even when it parses.
  return Each(entries, bad, [&](const std::string& e) { return ++n <= kRails && ParseRail(e, v); });
}

bool ParseZezRates(const std::string& entry, int& read, int& write) {
  // "R:W" where both rates are decimal 0 to 255. Text after a second colon stays in the write part
  // and fails the digit test.
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) return false;
  int v[2] = {};
  const std::string parts[2] = {entry.substr(0, colon), entry.substr(colon + 1)};
  for (int i = 0; i < 2; ++i) {
    const std::string& t = parts[i];
    if (t.empty() || t.size() > 3 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
    v[i] = std::stoi(t);
    if (v[i] > 255) return false;
  }
  read = v[0];
  write = v[1];
  return true;
}

bool CheckZezRates(const std::vector<std::string>& entries, std::string& bad) {
  // Exactly one entry is required. With none, bad is set to the empty string, and with more it
  // names the second entry.
  if (entries.size() != 1) {
    bad = entries.empty() ? "" : entries[1];
    return false;
  }
  int r = 0, w = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseZezRates(e, r, w); });
}

bool CheckModuleTemps(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, d = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleTemp(e, m, d); });
}

bool CheckModuleHistories(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  std::array<int, 4> c{};
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleHistory(e, m, c); });
}

bool CheckHostCounters(const std::vector<std::string>& entries, std::string& bad) {
  // One scratch preset is reused for every entry, since only acceptance matters here.
  RegPreset p;
  return Each(entries, bad, [&](const std::string& e) { return ParseHostCounter(e, p); });
}

bool CheckStoragePci(const std::vector<std::string>& entries, std::string& bad) {
  RegPreset p;
  return Each(entries, bad, [&](const std::string& e) { return ParseStoragePci(e, p); });
}

bool CheckCodecCounters(const std::vector<std::string>& entries, std::string& bad) {
  RegPreset p;
  return Each(entries, bad, [&](const std::string& e) { return ParseCodecCounter(e, p); });
}

bool CheckDprFlips(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  uint32_t o = 0;
  uint8_t k = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseDprFlip(e, m, o, k); });
}

bool CheckPcDprFaults(const std::vector<std::string>& entries, std::string& bad) {
  uint32_t o = 0;
  uint8_t b = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParsePcDprFault(e, o, b); });
}

bool CheckDprTable(const std::vector<std::string>& entries, std::string& bad) {
  uint32_t w = 0;
  size_t n = 0;
  // Table words are eight-digit hex, with at most kDprTableWords of them.
  return Each(entries, bad, [&](const std::string& e) { return ++n <= kDprTableWords && ParseHexEntry(e, 8, w); });
}

bool CheckCbiFaults(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, p = 0, o = 0;
  uint8_t b = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseCbiFault(e, m, p, o, b); });
}

bool CheckCbiStucks(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, b = 0, l = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseCbiStuck(e, m, b, l); });
}

bool CheckCbufFlips(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  uint32_t a = 0;
  uint8_t k = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseCbufFlip(e, m, a, k); });
}

bool CheckVbusErrors(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, f = 0;
  uint32_t n = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseVbusErrors(e, m, f, n); });
}

bool CheckReg16Stuck(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  uint32_t r = 0, b = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseReg16Stuck(e, m, r, b); });
}

bool CheckC4LinkCounts(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  std::array<uint8_t, 3> c{};
  return Each(entries, bad, [&](const std::string& e) { return ParseC4LinkCounts(e, m, c); });
}

bool CheckModulePresets(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, p = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseModulePreset(e, m, p); });
}

bool CheckModuleCores(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, c = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleCore(e, m, c); });
}

bool CheckLaneCtles(const std::vector<std::string>& entries, std::string& bad) {
  RegPreset p;
  return Each(entries, bad, [&](const std::string& e) { return ParseLaneCtle(e, p); });
}

bool CheckInputBytes(const std::vector<std::string>& entries, std::string& bad) {
  RegPreset p;
  return Each(entries, bad, [&](const std::string& e) { return ParseInputByte(e, p); });
}

bool CheckInputSignals(const std::vector<std::string>& entries, std::string& bad) {
  // Duplicates are keyed on (module, input) only, so two entries for the same input with different
  // channels or flags fail.
  std::set<std::pair<int, int>> seen;
  int module = 0, input = 0, channel = 0;
  uint8_t flags = 0;
  return Each(entries, bad, [&](const std::string& e) {
    return ParseInputSignal(e, module, input, channel, flags) && seen.insert({module, input}).second;
  });
}

bool CheckLaneEyes(const std::vector<std::string>& entries, std::string& bad) {
  LaneEyeEntry e;
  return Each(entries, bad, [&](const std::string& entry) { return ParseLaneEye(entry, e); });
}

bool CheckLinkStatus(const std::vector<std::string>& entries, std::string& bad) {
  size_t n = 0;
  uint32_t v = 0;
  // At most kLinkStatusWords eight-digit hex words.
  return Each(entries, bad, [&](const std::string& e) { return ++n <= kLinkStatusWords && ParseHexEntry(e, 8, v); });
}

// Name is everything after the first colon, 1 to kFpgaNameMax characters; name is assigned before
// the length test.
bool ParseModuleFpgaName(const std::string& entry, int& module, std::string& name) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || !ParseModule(entry.substr(0, colon), module)) return false;
  name = entry.substr(colon + 1);
  return !name.empty() && name.size() <= kFpgaNameMax;
}

bool CheckFpgaSlots(const std::vector<std::string>& entries, std::string& bad) {
  // Entries are not parsed. Only their number (at most kFpgaSlots) and their length (at most
  // kFpgaNameMax each) are checked, and an empty name passes.
  for (size_t i = 0; i < entries.size(); ++i)
    if (i >= kFpgaSlots || entries[i].size() > kFpgaNameMax) {
      bad = entries[i];
      return false;
    }
  return true;
}

bool CheckFpgaStored(const std::vector<std::string>& entries, std::string& bad) {
  // Per-module counts, indexed by a module that ParseModuleFpgaName has already limited to 0 to 7;
  // ++count runs only after a successful parse.
  std::array<size_t, 8> count{};
  int m = 0;
  std::string name;
  return Each(entries, bad, [&](const std::string& e) {
    return ParseModuleFpgaName(e, m, name) && ++count[size_t(m)] <= kFpgaSlots;
  });
}

bool CheckFpgaRunning(const std::vector<std::string>& entries, std::string& bad) {
  // Only one running FPGA per module.
  std::set<int> seen;
  int m = 0;
  std::string name;
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleFpgaName(e, m, name) && seen.insert(m).second; });
}

bool CheckLinkVersions(const std::vector<std::string>& entries, std::string& bad) {
  int l = 0, v = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseLinkVersion(e, l, v); });
}

bool CheckLinkTypes(const std::vector<std::string>& entries, std::string& bad) {
  int l = 0, t = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseLinkType(e, l, t); });
}

bool CheckLinkChannelStatus(const std::vector<std::string>& entries, std::string& bad) {
  int l = 0, c = 0, st = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseLinkChannelStatus(e, l, c, st); });
}

bool CheckFlashAddresses(const std::vector<std::string>& entries, std::string& bad) {
  int a = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseFlashAddress(e, a); });
}

bool CheckSdtiMachines(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseSdtiMachine(e, m); });
}

bool CheckSdtiPaks(const std::vector<std::string>& entries, std::string& bad) {
  int p = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseSdtiPak(e, p); });
}

bool CheckSdiI2cDevices(const std::vector<std::string>& entries, std::string& bad) {
  int l = 0;
  SdiI2cPlace p;
  return Each(entries, bad, [&](const std::string& e) { return ParseSdiI2cDevice(e, l, p); });
}

bool CheckSdiI2cAddresses(const std::vector<std::string>& entries, std::string& bad) {
  int l = 0, b = 0, a = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseSdiI2cAddress(e, l, b, a); });
}

bool CheckAnalogPairs(const std::vector<std::string>& entries, std::string& bad) {
  int a = 0, b = 0;
  // Three hex digits, each value at most 0x3FF.
  return Each(entries, bad, [&](const std::string& e) { return ParseHexPair(e, 3, 0x3FF, a, b); });
}

bool CheckWordPairs(const std::vector<std::string>& entries, std::string& bad) {
  int a = 0, b = 0;
  // Four hex digits, each value up to 0xFFFF.
  return Each(entries, bad, [&](const std::string& e) { return ParseHexPair(e, 4, 0xFFFF, a, b); });
}

// Reads "link:port:name", with link 0 to 0xA, port 0 or 1, and a name from kFaults. Port 1 is
// allowed only on links 0 to 7, so "9:1:open" fails and "9:0:open" passes.
bool ParseLoopFault(const std::string& entry, int& link, int& port, SdiLoopFault& fault) {
  constexpr uint32_t kLastLink = 0xA, kLastCodecLink = 7;
  static constexpr std::pair<const char*, SdiLoopFault> kFaults[] = {{"open", SdiLoopFault::kOpen},
                                                                     {"lose", SdiLoopFault::kLose},
                                                                     {"framing", SdiLoopFault::kFraming},
                                                                     {"chatter", SdiLoopFault::kChatter}};
  const std::vector<std::string> p = Parts(entry, ':');
  uint32_t l = 0, n = 0;
  if (p.size() != 3 || !ParseHexEntry(p[0], 1, l) || l > kLastLink || !ParseHexEntry(p[1], 1, n) || n > 1 ||
      (n == 1 && l > kLastCodecLink))
    return false;
  // Names must match exactly and are case-sensitive; an unknown name falls through to false
  // without writing any outputs.
  for (const auto& [name, f] : kFaults) {
    if (p[2] != name) continue;
    link = int(l);
    port = int(n);
    fault = f;
    return true;
  }
  return false;
}

bool CheckLoopFaults(const std::vector<std::string>& entries, std::string& bad) {
  int l = 0, n = 0;
  SdiLoopFault f = SdiLoopFault::kNone;
  return Each(entries, bad, [&](const std::string& e) { return ParseLoopFault(e, l, n, f); });
}

bool CheckAudioPeaks(const std::vector<std::string>& entries, std::string& bad) {
  int s = 0;
  uint8_t b = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseAudioPeak(e, s, b); });
}

bool CheckAudioRxBytes(const std::vector<std::string>& entries, std::string& bad) {
  int i = 0;
  uint8_t b = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseAudioRxByte(e, i, b); });
}

bool CheckAudioRecSamples(const std::vector<std::string>& entries, std::string& bad) {
  int c = 0, p = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseAudioRecSample(e, c, p); });
}

bool CheckAudioRecSeqs(const std::vector<std::string>& entries, std::string& bad) {
  int s = 0, v = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseAudioRecSlot(e, kAudioRecLastSeq, s, v); });
}

bool CheckAudioRecCounts(const std::vector<std::string>& entries, std::string& bad) {
  int s = 0, v = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseAudioRecSlot(e, kAudioRecLastCount, s, v); });
}

// Reads "M:C:novideo", "M:C:err" or "M:C:crc:HH", with the channel 0 to 3 and the CRC code 1 to
// 0x7F. Fields go straight into fault, so a rejected entry can leave it partly set.
bool ParseChannelFault(const std::string& entry, ChannelFault& fault) {
  const std::vector<std::string> p = Parts(entry, ':');
  uint32_t channel = 0;
  if (p.size() < 3 || !ParseModule(p[0], fault.module) || !ParseHexEntry(p[1], 1, channel) || channel > 3)
    return false;
  fault.channel = int(channel);
  fault.crc = 0;
  if (p.size() == 3 && p[2] == "novideo") {
    fault.kind = ChannelFault::kNoVideo;
    return true;
  }
  if (p.size() == 3 && p[2] == "err") {
    fault.kind = ChannelFault::kError;
    return true;
  }
  // Kind is set to kCrc before the CRC form is checked, so any entry that is not novideo or err is
  // judged against the CRC form.
  fault.kind = ChannelFault::kCrc;
  return p.size() == 4 && p[2] == "crc" && ParseHexEntry(p[3], 2, fault.crc) && fault.crc >= 1 && fault.crc <= 0x7F;
}

bool CheckChannelFaults(const std::vector<std::string>& entries, std::string& bad) {
  ChannelFault f;
  return Each(entries, bad, [&](const std::string& e) { return ParseChannelFault(e, f); });
}

bool CheckZoveWindows(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, f = 0, l = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseZoveWindow(e, m, f, l); });
}

bool CheckDdrCheckErrors(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, c = 0;
  uint32_t n = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseDdrCheckErrors(e, m, c, n); });
}

bool CheckLinkPhases(const std::vector<std::string>& entries, std::string& bad) {
  std::array<uint8_t, 6> p{};
  return Each(entries, bad, [&](const std::string& e) { return ParseLinkPhases(e, p); });
}

bool CheckRuState(const std::vector<std::string>& entries, std::string& bad) {
  uint8_t c = 0;
  uint32_t v = 0;
  // Exactly one state entry; bad is the empty string when the list is empty and the second entry
  // when there are too many.
  if (entries.size() != 1) {
    bad = entries.empty() ? "" : entries[1];
    return false;
  }
  return Each(entries, bad, [&](const std::string& e) { return ParseRuState(e, c, v); });
}

bool CheckWatchdogWords(const std::vector<std::string>& entries, std::string& bad) {
  uint32_t w = 0;
  // Exactly four four-digit hex words. When there are fewer, bad is the empty string; when there
  // are more, it names the fifth entry.
  if (entries.size() != 4) {
    bad = entries.size() > 4 ? entries[4] : "";
    return false;
  }
  return Each(entries, bad, [&](const std::string& e) { return ParseHexEntry(e, 4, w); });
}

bool ParseModuleDecimal(const std::string& entry, int& module, uint32_t& number) {
  const size_t colon = entry.find(':');
  // The colon must sit at index 1 after a single module digit 0 to 7.
  if (colon != 1 || entry[0] < '0' || entry[0] > '7') return false;
  const std::string digits = entry.substr(2);
  // Seven digits at most keeps the value below 10,000,000, well within uint32_t.
  if (digits.empty() || digits.size() > 7) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  module = entry[0] - '0';
  number = uint32_t(std::strtoul(digits.c_str(), nullptr, 10));
  return true;
}

bool CheckModuleDecimals(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  uint32_t n = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseModuleDecimal(e, m, n); });
}

bool ParseDiskSlot(const std::string& entry, int& slot, int& rate) {
  std::vector<uint32_t> v;
  // Slot is any single hex digit, and rate must be 8 to 0xB.
  if (!ParseHexFields(entry, {1, 1}, v) || v[1] < 8 || v[1] > 0xB) return false;
  slot = int(v[0]);
  rate = int(v[1]);
  return true;
}

bool CheckDiskSlots(const std::vector<std::string>& entries, std::string& bad) {
  int s = 0, r = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParseDiskSlot(e, s, r); });
}

bool ParsePackFan(const std::string& entry, int& fan, int& rpm) {
  const size_t colon = entry.find(':');
  // Fan numbers run 1 to 4, and the colon must follow that one digit.
  if (colon != 1 || entry[0] < '1' || entry[0] > '4') return false;
  const std::string text = entry.substr(colon + 1);
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  const int v = std::stoi(text);
  // Up to five digits are accepted, then values above 15300 rpm fail.
  if (v > 15300) return false;
  fan = entry[0] - '0';
  rpm = v;
  return true;
}

bool CheckPackFans(const std::vector<std::string>& entries, std::string& bad) {
  int f = 0, r = 0;
  return Each(entries, bad, [&](const std::string& e) { return ParsePackFan(e, f, r); });
}

// Half-degree steps only, with an optional minus sign: "12", "12.0", "12.5" and "-0.5" pass, while
// "12.", "12.25", "12.3" and "-" fail.
bool ParseHalfDegrees(const std::string& entry, double& degrees) {
  const size_t from = !entry.empty() && entry[0] == '-' ? 1 : 0;
  const std::string body = entry.substr(from);
  const size_t point = body.find('.');
  const std::string whole = body.substr(0, point);
  const std::string frac = point == std::string::npos ? "" : body.substr(point + 1);
  const auto digits = [](const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  // frac must be empty, "0" or "5". A point with nothing after it fails, and the whole part must
  // be 1 to 3 digits.
  if (whole.empty() || whole.size() > 3 || !digits(whole) || (point != std::string::npos && frac.empty()) ||
      !digits(frac) || frac.size() > 1 || (frac == "" ? false : frac != "0" && frac != "5"))
    return false;
  // The sign is taken from from rather than the text, so "-0.5" gives -0.5 and not 0.5.
  const double v = (std::stoi(whole) + (frac == "5" ? 0.5 : 0.0)) * (from ? -1 : 1);
  // The range -128 to 127.5 is checked after the sign is applied.
  if (v < -128.0 || v > 127.5) return false;
  degrees = v;
  return true;
}

bool CheckHalfDegrees(const std::vector<std::string>& entries, std::string& bad) {
  double d = 0;
  size_t n = 0;
  // At most one value is accepted; a second entry is reported as bad.
  return Each(entries, bad, [&](const std::string& e) { return ++n <= 1 && ParseHalfDegrees(e, d); });
}

}  // namespace sim

