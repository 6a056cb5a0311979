// The status screen of the audio test menu: the digital audio receiver, the elastic
// buffers of the host channels and the output phase PHO.
#include <algorithm>
#include <cstdint>
#include <string>

#include "access/audio_cmds.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "audio/adgen.h"
#include "audio/audio_data.h"
#include "audio/audio_test_menu.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// The receiver status is an 8 × 8 byte grid from row 4, and the lock lines start at row 15.
constexpr int kStatusRxRow = 4, kStatusRxRows = 8, kStatusRxCols = 8;
constexpr int kStatusLockRow = 15;
constexpr int kStatusPageCol = 79;
// Elastic buffer levels are shown 96 per page in six columns of 16, starting at column 28 and 9
// columns apart.
constexpr int kElasticPerPage = 96, kElasticPerColumn = 16, kElasticCol = 28, kElasticColWidth = 9;
// PHO ranges 0 to 240, Home sets 110, Page Up and Page Down step 10, and a level within 3 of the
// expected value counts as in range.
constexpr int kPhoMax = 240, kPhoHome = 110, kPhoPage = 10, kPhoTolerance = 3;
constexpr int kStatusLabel = 7, kStatusValue = 14, kStatusFault = 12;

// Drawn once. Each pass then redraws only the values.
void DrawStatusFrame() {
  ClrScr();
  PrintAt(1, 1, kStatusLabel, "Status 8420:               Elastic buffer:                        <1><2> Page:");
  PrintAt(2, 1, kStatusLabel, "-------------              ----------------");
  PrintAt(22, 1, kStatusLabel, "  Adj Pho: <Up> <Dn> <Pu> <Pd> <Home>     Reinit_AdGen: < >     Quit: <ESC>");
}

void ShowStatusPass(const AudStatusReply& r, int pho, int page) {
  plat::Screen& s = plat::Scr();
  PrintAt(1, kStatusPageCol, kStatusLabel, Hex(uint32_t(page + 1)));
  for (int i = 0; i < kStatusRxRows; ++i) {
    PrintAt(kStatusRxRow + i, 1, kStatusLabel, Hex(uint32_t(i)) + ":");
    std::string bytes;
    // Row i shows bytes 8i to 8i + 7 of the receiver status.
    for (int k = 0; k < kStatusRxCols; ++k) bytes += HexByte(r.rxStatus[size_t(kStatusRxCols * i + k)]) + " ";
    PrintAt(kStatusRxRow + i, s.Pos(), kStatusValue, bytes);
  }
  // A fixed byte line printed under the grid for comparison.
  PrintAt(kStatusRxRow + kStatusRxRows + 1, 1, kStatusLabel, "  00 00 0B 00 40 14 07 02");
  // The expected buffer level is 4 × PHO. With PHO 110, levels 437 to 443 are shown in colour 14
  // and any other level in colour 12.
  const int expected = 4 * pho;
  for (int j = 0; j < kElasticPerPage; ++j) {
    // Page 1 shows channels 96 to 191.
    const int channel = page * kElasticPerPage + j;
    const int level = r.fill[size_t(channel)];
    const int row = kStatusRxRow + j % kElasticPerColumn, col = kElasticCol + kElasticColWidth * (j / kElasticPerColumn);
    PrintAt(row, col, kStatusLabel, StrZ(channel, 3) + ":");
    const bool off = level > expected + kPhoTolerance || level < expected - kPhoTolerance;
    PrintAt(row, s.Pos(), off ? kStatusFault : kStatusValue, Hex(uint32_t(level), 4));
  }
  const std::pair<const char*, uint8_t> lock[] = {{"  Lock Sta... 0x", r.lockSta},
                                                  {"  Atfgir..... 0x", r.atfgir},
                                                  {"  Iwph....... 0x", r.iwph},
                                                  {"  Lk Er cnt.. 0x", r.lockErrCnt}};
  int row = kStatusLockRow;
  for (const auto& [label, value] : lock) PrintAt(row++, 1, kStatusLabel, label + HexByte(value));
  // The output phase is shown as 4 × PHO in hexadecimal, then PHO in decimal.
  PrintAt(row, 1, kStatusLabel, "  Out Phase.. 0x" + Hex(uint32_t(4 * pho), 3) + "  " + StrR(pho, 3));
}

}  // namespace

// Each pass sends the status command, reads the reply and redraws it, then polls a key. With no
// key the loop repeats without writing. Esc returns at once. Any other key, known or not, leads to
// the clamp and a PHO write.
void AudStatusScreen(int& record, int& play, int& groups, int& rwComBuf, int& done, int& contRes, int& pho,
                     int& page) {
  DrawStatusFrame();
  for (;;) {
    DprSend(HostCmd::AudCmd9A);
    AudStatusReply reply;
    RdAudStatusReply(reply);
    ShowStatusPass(reply, pho, page);
    const plat::KeyCode key = plat::Inkey();
    if (key.empty()) continue;
    if (key == KeyEsc) return;
    if (key == "1" || key == "2") page = key == "1" ? 0 : 1;
    else if (key == " ") IniZoveAdgen(record, play, groups, rwComBuf, done, contRes);
    else if (key == KeyHome) pho = kPhoHome;
    else if (key == KeyUp || key == KeyDown) pho += key == KeyUp ? 1 : -1;
    else if (key == KeyPgUp || key == KeyPgDn) pho += key == KeyPgUp ? kPhoPage : -kPhoPage;
    pho = std::clamp(pho, 0, kPhoMax);
    AudWrReg2(kAudRegPho, pho);
  }
}
