#include "pic/hex_code.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "console/files.h"
#include "console/msgline.h"
#include "pic/settings.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

BArr<int> gPicPgWords;

namespace {

constexpr int kMaxPages = 512;
constexpr int kMaxRecordBytes = 16;

bool imageWhole = false;
std::string imageFile;

// The two-character field at a 1-based position, read as hexadecimal: reading stops at
// the first character that is not a digit, and characters past the line's end count as
// missing, so a field beyond the end reads 0.
int Field(const std::string& line, int pos) {
  int value = 0;
  for (int i = pos; i < pos + 2 && i <= int(line.size()); ++i) {
    int d = HexDigit(line[size_t(i - 1)]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

// The page with this base, or a new one; 0 when the image is full.
int PageFor(int base, int capacity) {
  for (int p = 1; p <= G.gHexCode_Nline; ++p)
    if (G.gHexCodeAdd(p) == base) return p;
  if (G.gHexCode_Nline >= capacity) return 0;
  int p = ++G.gHexCode_Nline;
  G.gHexCodeAdd(p) = base;
  return p;
}

}  // namespace

bool HexCodeFit(const std::string& routine, const std::string& done) {
  if (imageFile.empty()) {
    ErrMsg(routine + " - No HexCode loaded, not " + done);
    return false;
  }
  if (!imageWhole) {
    ErrMsg(routine + " - Bad HexCode, not " + done + ": " + imageFile);
    return false;
  }
  if (G.gHexCode_Nline <= 0) {
    ErrMsg(routine + " - Empty HexCode, not " + done + ": " + imageFile);
    return false;
  }
  return true;
}

bool GetHexCode(const std::string& fileName, int ByteWide) {
  bool clean = true;
  auto fault = [&clean](const std::string& message) {
    ErrMsg(message);
    clean = false;
  };

  if (G.gHexCodeAdd.Lo() != G.gHexCode.Lo(1) || G.gHexCodeAdd.Hi() != G.gHexCode.Hi(1))
    fault("GetHexCode Error: Dim Array not match");
  // Only pages that both tables hold are used, so a mismatch cannot reach outside them.
  const int capacity = std::min({kMaxPages, G.gHexCodeAdd.Hi(), G.gHexCode.Hi(1)});

  imageFile = fileName;
  G.gHexCode_Nline = 0;
  const int oddFill = ByteWide != 0 ? 0xFF : 0x3F;
  for (int p = 1; p <= capacity; ++p) {
    G.gHexCodeAdd(p) = 0;
    for (int b = 0; b < 64; ++b) G.gHexCode(p, b) = (b & 1) ? oddFill : 0xFF;
  }
  imageWhole = false;

  if (FileExist(fileName) == 0) {
    ErrMsg("HexCode not found: " + fileName);
    return false;
  }

  // A file that cannot be read gives no lines and is reported as lacking its end.
  std::vector<std::string> lines;
  plat::ReadLines(fileName, lines);

  int extAddress = 0;
  bool endSeen = false;
  for (const std::string& raw : lines) {
    const std::string line = LTrim(raw);  // blanks only: a tab stays and is refused
    if (line.empty()) continue;
    if (line[0] != ':') {
      fault("Non Valid line: " + line);
      break;
    }
    const int n = Field(line, 2);
    if (n > kMaxRecordBytes) {
      fault("Bad nbr of data in HexCode: " + line);
      break;
    }
    const int addHi = Field(line, 4), addLo = Field(line, 6), type = Field(line, 8);
    int data[kMaxRecordBytes];
    int sum = n + addHi + addLo + type;
    for (int i = 0; i < n; ++i) sum += data[i] = Field(line, 10 + 2 * i);
    sum += Field(line, 10 + 2 * n);
    if (sum % 256 != 0) {
      fault("Checksum Error: " + line);
      break;
    }
    const int address = addHi * 256 + addLo;

    if (type == 4) {
      if (address != 0) {
        fault("Bad add on line Type 4: " + line);
        break;
      }
      if (n != 2) {
        fault("Bad nbr of data on line Type 4: " + line);
        break;
      }
      // The image spans 24 bits; a higher extended address would fold its records onto
      // low pages (the bootloader area among them), so it is refused as a bad address.
      if (data[0] != 0) {
        fault("Bad add on line Type 4: " + line);
        break;
      }
      extAddress = (data[0] * 256 + data[1]) * 65536;
    } else if (type == 0) {
      const int full = extAddress + address;
      const int offset = full & 0x3F;
      const int page = PageFor(full & 0xFFFFC0, capacity);
      if (page == 0) {
        fault("gHexCode_Nline Overflow!");
        break;
      }
      // A record never continues into the next page.
      if (offset + n - 1 > 63) {
        fault("Add Overflow in page: " + line);
        break;
      }
      for (int i = 0; i < n; ++i) G.gHexCode(page, offset + i) = data[i];
    } else if (type == 1) {
      // Records behind the end record are still taken.
      endSeen = true;
    } else {
      fault("Unknown Type: " + line);
      break;
    }
  }

  if (!endSeen) fault("No end of dat in Hexcode!");
  imageWhole = clean;
  return clean;
}

bool HexCodeWhole() { return imageWhole; }

const std::string& HexCodeFile() { return imageFile; }

void FillHexCodeBad() {
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    for (int k = 0; k < 32; ++k) {
      G.gHexCode(p, 2 * k) = 0xAA;
      G.gHexCode(p, 2 * k + 1) = 0x3F;
    }
  }
}

void ResetHexCodeState() {
  gPicPgWords.Dim(0, 31);
  imageWhole = false;
  imageFile.clear();
}
Q3M_STATE_RESET(ResetHexCodeState);
