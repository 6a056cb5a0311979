/*
 * Moves EEPROM contents between the device and raw byte files for the dump screens. SaveEprImage
 * reads a range clipped to the device, 32 bytes a transaction, into memory and writes the file in
 * one go. The load dialog reads the whole file, refuses it unless it fits from the chosen offset,
 * and writes it 32 bytes a transaction. The two save dialogs differ only in how they gather the
 * name and range, and each dialog clears the screen on every way out.
 */
#include "pic/sdi_epr_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/sdi_eeprom.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kEprLoadMsgMs = 1500;

std::string WithExtension(std::string name, const char* ext) {
  // A name with a dot anywhere gets no extension, so "a.b/img" stays as typed.
  if (name.find('.') == std::string::npos) name += ext;
  return name;
}

// A hexadecimal answer on row 23 (the row blanked first).
bool AskEprRow23(const char* prompt, int32_t& value) {
  ClearLine(23);
  return HexAnswer(plat::Input(prompt), value);
}

}  // namespace

void SaveEprImage(const EprFileTarget& t, int first, int last, const std::string& file) {
  // Beyond the device its address wraps round: a range past it would only repeat the
  // device, and a mistyped end of many digits would keep the link busy for hours.
  const int64_t from = std::max(first, 0), to = std::min<int64_t>(last, int64_t(t.size) - 1);
  if (plat::FileExists(file)) plat::Kill(file);
  std::vector<uint8_t> bytes;
  std::array<int32_t, kSdiEprChunk> block{};
  for (int64_t at = from; at <= to; at += kSdiEprChunk) {
    // The last chunk is shorter: offsets 0 to 0x44 are read as 32, 32 and 5 bytes.
    const int n = int(std::min<int64_t>(kSdiEprChunk, to - at + 1));
    LinkEprRd(t.i2c, t.address, t.size, int(at), n, block);
    // Only the low byte of each element goes to the file.
    for (int i = 0; i < n; ++i) bytes.push_back(uint8_t(block[size_t(i)]));
  }
  if (!plat::WriteBytes(file, bytes)) {
    ErrMsg(std::string(t.screen) + " - File cannot be written: " + file);
    return;
  }
  // The file then ends at the device's last byte, short of the range typed: say so.
  if (int64_t(last) > to)
    ErrMsg(std::string(t.screen) + " - Range cut at the EEPROM's end: 0x" + Hex(uint32_t(to), 4));
}

void EprSaveDialog(const EprFileTarget& t) {
  // The range starts as the whole device.
  int32_t first = 0, last = t.size - 1;
  std::string name, err;
  int clear = 1;
  for (;;) {
    plat::KeyCode key;
    FileSel("Save EEPR data          <F1> Start Add 0x" + Hex(uint32_t(first), 4) + "      <F2> End Add 0x" +
                Hex(uint32_t(last), 4),
            "<F3> ExePth", err, "bin", name, 1, key, clear);
    if (key == KeyEsc) break;
    int32_t v = 0;
    if (key == KeyF1 || key == KeyF2) {
      ClearLine(24);
      // A refused answer leaves that bound as it was.
      if (HexAnswer(plat::Input(key == KeyF1 ? "  Start Address (hexa):" : "  End Address (hexa):"), v))
        (key == KeyF1 ? first : last) = v;
    } else if (key == KeyF3) {
      plat::ChDir(plat::ExePath());
    } else if ((key == KeyEnter || key == KeyIns) && !Trim(name).empty()) {
      SaveEprImage(t, first, last, WithExtension(Trim(name), ".bin"));
      break;
    }
  }
  ClrScr();
}

void EprSaveAsked(const EprFileTarget& t) {
  ClearLine(23);
  const std::string name = Trim(plat::Input("File name for save data (default ext .BIN):"));
  int32_t first = 0, last = 0;
  // Evaluation stops early: an empty name asks nothing, and a refused start address skips the end
  // question and the save.
  if (!name.empty() && AskEprRow23("Start Address (hexa):", first) &&
      AskEprRow23("End Address inclusive (hexa):", last))
    SaveEprImage(t, first, last, WithExtension(name, ".BIN"));
  ClrScr();
}

void EprLoadDialog(const EprFileTarget& t, bool insTakes) {
  ClearLine(23);
  std::string name, err;
  int clear = 1;
  for (;;) {
    plat::KeyCode key;
    // The name is cleared on each pass, so an earlier choice cannot count as this pass's answer.
    name.clear();
    FileSel("Select File To Load in EEPR", "", err, "bin", name, 0, key, clear);
    if (key == KeyEsc) {
      ClrScr();
      return;
    }
    if ((key == KeyEnter || (insTakes && key == KeyIns)) && !name.empty()) break;
  }
  ClrScr();
  std::vector<uint8_t> bytes;
  if (!plat::ReadBytes(name, bytes)) {
    ErrMsg("File " + name + " Not found!");
    ClrScr();
    return;
  }
  ClearLine(23);
  // The length shown is capped at INT32_MAX.
  plat::Scr().Print(" File length:" + StrS(int32_t(std::min<size_t>(bytes.size(), INT32_MAX))));
  int32_t start = 0;
  plat::KeyCode key;
  if (!HexAnswer(plat::Input(" -  Start Address for load (hexa):"), start)) {
    Beep2();
    MsgLineWait(23, 12, 15, "Load EEprom Aborted", key, kEprLoadMsgMs);
    ClrScr();
    return;
  }
  // Past its end the device's address wraps onto its start: a file that does not fit
  // from the start offset would overwrite the first bytes.
  if (start < 0 || int64_t(start) + int64_t(bytes.size()) > int64_t(t.size)) {
    ErrMsg(std::string(t.screen) + " - File too large for the EEPROM: " + name);
    ClrScr();
    return;
  }
  MsgLineWait(23, 2, 15, "Load EEprom", key, kEprLoadMsgMs);
  std::array<int32_t, kSdiEprChunk> block{};
  for (size_t done = 0; done < bytes.size(); done += kSdiEprChunk) {
    const int n = int(std::min<size_t>(kSdiEprChunk, bytes.size() - done));
    // Only the first n elements are refreshed, and only those n are written, so leftovers from the
    // last chunk never reach the device.
    for (int i = 0; i < n; ++i) block[size_t(i)] = bytes[done + size_t(i)];
    LinkEprWr(t.i2c, t.address, t.size, start + int(done), n, block);
  }
  ClrScr();
}
