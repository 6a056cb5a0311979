/*
 * Runs a GS eye-opening scan through the PIC and lays the count bytes into an EyeMap. GsEyeScan
 * picks one command or eight pieces, and GsEyeScanInto calls GsScanVerts for each. GsScanVerts
 * goes through GsEomCmd, which fills the shared G.gEomBuf from element 0, and GsFillRows then
 * copies that buffer into map rows. Each GsFillRows must run before the next command overwrites
 * the buffer. Only the Zulp scan then rotates the phase rows with Zulp_GS_EyeCentre.
 */
#include "pic/gs_eye.h"

#include <string>
#include <vector>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

constexpr char kGsEomEsc = 0x10;
constexpr int kGsEomTimeout = 1000;
constexpr int kGsEomError = 0xFFFF;
// Phases 0 to 126 in steps of 2 give 64 rows. Vertical codes 0 to 248 in steps of 4 give 63
// verticals, one per offset from 31 down to -31.
constexpr int kGsPhaseStep = 2, kGsVertStep = 4, kGsPhaseEnd = 126, kGsVertEnd = 248;
// Each piece covers 8 verticals, which is 32 vertical codes: piece i asks codes 32i to 32i + 28.
constexpr int kGsPieces = 8, kGsPieceRows = 8, kGsPieceVerts = kGsPieceRows * kGsVertStep;
constexpr int kGsPiecesPath = 0x12;
constexpr int kGsHalfWindow = 3;
constexpr int kGsClosedSum = 42;  // 6 x (2 x half window) + 6

// A map lacking phases 0..kEyeRows-1 or offsets -kEyeCols..kEyeCols is re-sized by the callers
// before it is written.
bool HasEyeShape(const EyeMap& map) {
  return map.Lo(1) == 0 && map.Hi(1) >= kEyeRows - 1 && map.Lo(2) <= -kEyeCols && map.Hi(2) >= kEyeCols;
}

// rows rows of 64 phases from element first of the buffer, into the offsets from top
// down (those below -31 are dropped); elements the scan did not receive read 0xFFFF.
void GsFillRows(EyeMap& map, int top, int rows, int received) {
  // For piece 7 the top is 31 - 56 = -25, so offsets -25 to -31 are filled and the eighth row,
  // -32, ends the loop.
  for (int k = 0; k < rows; ++k) {
    const int offset = top - k;
    if (offset < -kEyeCols) break;
    for (int j = 0; j < kEyeRows; ++j) {
      // The buffer is vertical-major: element k*64 + j holds phase j of the k-th vertical asked.
      const int at = k * kEyeRows + j;
      map(j, offset) = at < received ? G.gEomBuf(at) : kEyeUnmeasured;
    }
  }
}

int GsScanVerts(const SdiLink& link, int unit, int vertStart, int vertEnd) {
  return GsEomCmd(link, unit, kGsPhaseStep, kGsVertStep, 0, kGsPhaseEnd, vertStart, vertEnd);
}

}  // namespace

int GsEomCmd(const SdiLink& link, int unit, int phaseStep, int vertStep, int phaseStart, int phaseEnd, int vertStart,
             int vertEnd) {
  const std::string who = std::string(LinkName(link)) + "_GS_EOM_Cmd";
  // The unit is sent less one, so unit 1 goes out as 0. The steps share one byte: phase step 2 and
  // vertical step 4 give 0x24.
  LinkPrint(link, 0,
            std::string{kSdiEsc, kGsEomEsc, char(unit - 1), char((phaseStep & 0xF) << 4 | (vertStep & 0xF)),
                        char(phaseStart), char(phaseEnd), char(vertStart), char(vertEnd)});
  // The room counts elements 0 to Hi of the buffer.
  const int room = G.gEomBuf.Hi() + 1;
  int received = 0;
  for (;;) {
    std::string head;
    int error = 0;
    LinkWait(link, 0, 2, kGsEomTimeout, head, error);
    if (error != 0) {
      ErrMsg(who + " - ErrorN Nbr: 0x" + Hex(uint32_t(error)));
      break;
    }
    // The two head bytes form a count, high byte first: 0x01 and 0x00 give 256.
    const int n = AnswerAt(head, 0) << 8 | AnswerAt(head, 1);
    if (n == kGsEomError) {
      ErrMsg(who + " - Error from GS (unlocked?)");
      break;
    }
    if (n == 0) break;
    std::string counts;
    LinkWait(link, 0, n, kGsEomTimeout, counts, error);
    // What came is measured, also when the rest of the block did not come.
    for (char c : counts) {
      // Bytes past the buffer's end are still counted but not stored, and the return value caps
      // the count at room.
      if (received < room) G.gEomBuf(received) = uint8_t(c);
      ++received;
    }
    if (error != 0) {
      ErrMsg(who + " - ErrorD Nbr: 0x" + Hex(uint32_t(error)));
      break;
    }
  }
  return std::min(received, room);
}

void GsEyeScanInto(const SdiLink& link, int unit, bool inPieces, EyeMap& map) {
  if (!HasEyeShape(map)) DimEyeMap(map);
  if (!inPieces) {
    // One command covers verticals 0 to 248, filled from offset kEyeCols down through 2*kEyeCols +
    // 1 rows.
    GsFillRows(map, kEyeCols, 2 * kEyeCols + 1, GsScanVerts(link, unit, 0, kGsVertEnd));
    return;
  }
  for (int i = 0; i < kGsPieces; ++i) {
    const int received = GsScanVerts(link, unit, kGsPieceVerts * i, kGsPieceVerts * i + kGsPieceVerts - kGsVertStep);
    GsFillRows(map, kEyeCols - kGsPieceRows * i, kGsPieceRows, received);
  }
}

void GsEyeScan(const SdiLink& link, int unit, EyeMap& map) {
  // Pieces are used only on the Zulp layer, when the selector's low byte is 0x12.
  GsEyeScanInto(link, unit, !link.tulp && (link.Sx & 0xFF) == kGsPiecesPath, map);
}

void Zulp_GS_EOM_Cmd(int Sx, int unit, int phaseStep, int vertStep, int phaseStart, int phaseEnd, int vertStart,
                     int vertEnd) {
  GsEomCmd(ZulpLink(Sx), unit, phaseStep, vertStep, phaseStart, phaseEnd, vertStart, vertEnd);
}

void Zulp_GS_EyeScan(int Sx, int unit, EyeMap& map) {
  GsEyeScan(ZulpLink(Sx), unit, map);
  Zulp_GS_EyeCentre(map);
}

void Zulp_GS_EyeCentre(EyeMap& map) {
  if (!HasEyeShape(map)) DimEyeMap(map);
  std::vector<long> s(kEyeRows);
  // Each row's three centre counts are added as long.
  for (int j = 0; j < kEyeRows; ++j) s[size_t(j)] = long(map(j, -1)) + map(j, 0) + map(j, 1);
  std::vector<bool> closed(kEyeRows);
  int c = 0;
  for (int j = 0; j < kEyeRows; ++j) {
    long w = 0;
    // The window wraps round the rows: row 0 uses rows 61 to 63 and 0 to 3.
    for (int k = -kGsHalfWindow; k <= kGsHalfWindow; ++k) w += s[size_t((j + k + kEyeRows) % kEyeRows)];
    closed[size_t(j)] = w > kGsClosedSum;
    c += closed[size_t(j)] ? 1 : 0;
  }
  int run = 0;
  while (run < kEyeRows && closed[size_t(run)] == closed[0]) ++run;
  // Example: rows 20 to 39 closed and the rest open give c = 20 and run = 20, so a = 30 and old
  // row 30, the middle of the closed part, becomes row 0. When rows 0 to 9 and 54 to 63 are
  // closed, a = 10 - 10 = 0 and nothing moves.
  const int a = closed[0] ? run - c / 2 : run + c / 2;
  // a is brought into 0..63, since it can be negative or reach 64 and above.
  const int shift = ((a % kEyeRows) + kEyeRows) % kEyeRows;
  if (shift == 0) return;
  for (int offset = -kEyeCols; offset <= kEyeCols; ++offset) {
    std::vector<int> row(kEyeRows);
    // Each row is built in a copy first, so no source value is overwritten before it has been
    // read.
    for (int j = 0; j < kEyeRows; ++j) row[size_t(j)] = map((shift + j) % kEyeRows, offset);
    for (int j = 0; j < kEyeRows; ++j) map(j, offset) = row[size_t(j)];
  }
}

void Tulp_GS_EOM_Cmd(int unit, int phaseStep, int vertStep, int phaseStart, int phaseEnd, int vertStart, int vertEnd) {
  GsEomCmd(TulpLink(), unit, phaseStep, vertStep, phaseStart, phaseEnd, vertStart, vertEnd);
}

void Tulp_GS_EyeScan(int unit, EyeMap& map) { GsEyeScan(TulpLink(), unit, map); }
