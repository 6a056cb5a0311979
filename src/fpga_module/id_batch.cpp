/*
 * Reads one batch of an ID batch file into an EEPROM image. A BatchReader walks the lines once
 * with a running count that is both the next image offset and the address the next data line must
 * carry, opens and closes sections on #B and #E, and gathers its messages as notes;
 * TQ27m_LoadIdBatch then prints those notes and passes the results out through its reference
 * arguments.
 */
#include "fpga_module/id_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kBatchImageSize = int(std::tuple_size_v<EeprImage>);
constexpr int64_t kBatchNumberMax = INT32_MAX;

// Symmetric bounds: a decimal number reads as at least -2147483647, never INT32_MIN.
int32_t ClampBatchNumber(int64_t v) { return int32_t(std::clamp<int64_t>(v, -kBatchNumberMax, kBatchNumberMax)); }

// A number of the batch file: leading blanks, then "&H" and hexadecimal digits (their
// low 32 bits) or a signed decimal number, up to the first character that does not fit.
int32_t BatchNumber(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  if (s.size() - i >= 2 && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h')) {
    uint32_t v = 0;
    for (i += 2; i < s.size() && HexDigit(s[i]) >= 0; ++i) v = v << 4 | uint32_t(HexDigit(s[i]));
    return int32_t(v);
  }
  return ClampBatchNumber(ValLng(s.substr(i)));
}

// The address of a data line: hexadecimal digits without prefix, up to the first other
// character.
int64_t BatchAddress(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  int64_t v = 0;
  // Digits stop counting once the value passes INT32_MAX, so a long address cannot overflow and
  // still matches no count.
  for (; i < s.size() && HexDigit(s[i]) >= 0 && v <= kBatchNumberMax; ++i) v = v * 16 + HexDigit(s[i]);
  return v;
}

// The length of a string field, the number before its first quote rounded to the
// nearest whole number.
int FieldLength(std::string_view s) {
  const double v = std::nearbyint(Val(s));
  return int(std::clamp(v, -double(kBatchNumberMax), double(kBatchNumberMax)));
}

// Writes items straight into the caller's image; batch and read are the caller's too, so an #S
// line sets batch for them.
class BatchReader {
 public:
  BatchReader(EeprImage& image, int& batch, IdBatchRead& read) : image_(image), batch_(batch), read_(read) {}

  void Run(std::span<const std::string> lines) {
    for (const std::string& raw : lines) {
      line_ = Trim(raw);
      // line_ keeps the line reading stopped on, for the count message.
      if (!Line()) break;
    }
    // Bytes 10 and 11 of the image, high first, give the expected count: 0x01, 0x00 expect 256;
    // they are read after the lines have been applied.
    const int64_t expected = int64_t(image_[10]) * 256 + image_[11];
    // A missing batch is reported alone; the count is checked only for a batch found.
    if (!found_) {
      Say("Selected batch not found (" + StrT(batch_) + ") - Last Batch found=" + StrT(lastSeen_));
      read_.ok = 0;
    } else if (count_ != expected) {
      Say("Bad Number of byte processed " + StrT(count_) + " (Exp" + (expected >= 0 ? " " : "") +
          std::to_string(expected) + ")");
      Say("Last Processed Line: " + line_);
      read_.ok = 0;
    }
  }

 private:
  void Say(const std::string& text, bool wait = false) { read_.notes.push_back({wait, text}); }

  // One line; false when reading stops.
  bool Line() {
    const std::string_view l = line_;
    if (l.empty() || l[0] == '\'') return true;
    if (l.starts_with("#S")) {
      // Once batch is set, later #S lines are ignored; an #S after a #B comes too late for it, as
      // each #B compares with batch when read.
      if (batch_ == -1) batch_ = BatchNumber(l.substr(2));
      return true;
    }
    if (l.starts_with("#E")) {
      inSection_ = true;
      return true;
    }
    if (l.starts_with("#B")) return SectionLine(l);
    if (l.starts_with("#N")) {
      const size_t dash = l.find('-');
      if (dash == std::string_view::npos) {
        Say("Serial number Separator (:) not found!");
        return false;
      }
      // "#N100-199" sets first 100 and last 199; outside the wanted section the line is only
      // checked for its dash.
      if (inSection_) {
        read_.first = BatchNumber(l.substr(2));
        read_.last = BatchNumber(l.substr(dash + 1));
      }
      return true;
    }
    return !inSection_ || DataLine(l);
  }

  bool SectionLine(std::string_view l) {
    const size_t blank = l.find(' ');
    if (blank == std::string_view::npos) {
      Say("Comment for batch missing!");
      return false;
    }
    // "#B12 Rev A" reads batch 12 and description "Rev A"; found_ stays set after the section
    // ends, and a later section of the same number is read too.
    lastSeen_ = BatchNumber(l.substr(2, blank - 2));
    inSection_ = lastSeen_ == batch_;
    if (inSection_) {
      found_ = true;
      read_.description = Trim(l.substr(blank));
    }
    return true;
  }

  bool DataLine(std::string_view l) {
    const size_t colon = l.find(':');
    if (colon == std::string_view::npos) {
      Say("Separator (:) not found!");
      return false;
    }
    const int64_t address = BatchAddress(l.substr(0, colon));
    // Addresses run from 0 with no gap: after a 4-byte string at 0 the next line must give 4.
    if (address != count_) {
      Say("Bad value for address! " + StrT(count_) + " " + std::to_string(address));
      return false;
    }
    const std::string data = LTrim(l.substr(colon + 1));
    if (!data.starts_with('*')) {
      if (!Fits(1)) return false;
      image_[size_t(count_++)] = BatchNumber(std::string_view(data).substr(0, data.find('\'')));
      return true;
    }
    const size_t open = data.find('"');
    const size_t close = open == std::string::npos ? open : data.find('"', open + 1);
    if (close == std::string::npos) {
      Say("String data not found!");
      return false;
    }
    const int n = FieldLength(std::string_view(data).substr(1, open - 1));
    std::string text = data.substr(open + 1, close - open - 1);
    if (!Fits(std::max(n, 0))) return false;
    // At least one 0 byte must end the text: n 4 cuts "ABCDE" to "ABC" and adds a note that waits.
    if (int64_t(text.size()) > int64_t(n) - 1) {
      Say("String too long!" + StrS(int32_t(text.size())) + StrS(n), true);
      text.resize(size_t(std::max(n - 1, 0)));
    }
    // n 6 and "AB" write 'A', 'B' and four 0 bytes; n 0 or less writes nothing.
    for (int i = 0; i < n; ++i) image_[size_t(count_++)] = i < int(text.size()) ? uint8_t(text[size_t(i)]) : 0;
    return true;
  }

  // Whether bytes more bytes still fit in the image; a line that reaches past its end
  // stops the reading (the template is at most 255 bytes).
  bool Fits(int bytes) {
    if (int64_t(count_) + bytes <= kBatchImageSize) return true;
    Say("Data beyond offset 255 at address " + StrT(count_));
    return false;
  }

  EeprImage& image_;
  int& batch_;
  IdBatchRead& read_;
  std::string line_;
  int count_ = 0;
  // Lines before any #B apply to every batch, like those after #E.
  bool inSection_ = true;
  bool found_ = false;
  int32_t lastSeen_ = 0;
};

}  // namespace

void ParseIdBatch(std::span<const std::string> lines, EeprImage& image, int& batch, IdBatchRead& read) {
  // Notes, ok and description of an earlier reading do not carry over.
  read = IdBatchRead{};
  BatchReader(image, batch, read).Run(lines);
}

void TQ27m_LoadIdBatch(const std::string& file, EeprImage& image, int& batch, std::string& description,
                       int& first, int& last, int& ok) {
  plat::ChDir(plat::ExePath());
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.PrintLine("Load " + file);
  s.NewLine();
  std::vector<std::string> lines;
  plat::ReadLines(file, lines);
  IdBatchRead read;
  ParseIdBatch(lines, image, batch, read);
  for (const IdBatchRead::Note& n : read.notes) {
    if (!n.wait) {
      s.PrintLine(n.text);
      continue;
    }
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, n.text, key, 0);
  }
  description = read.description;
  first = read.first;
  last = read.last;
  ok = read.ok;
  // Only a failed reading beeps and waits for a key, so its messages can be read.
  if (ok != 0) return;
  Beep2();
  WaitKey();
}
