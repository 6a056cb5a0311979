// The codec buffer viewer's save of 16 MB to a burst file on both paths (the codec
// board's own mailbox, and the host board's codec tunnel), beside (in alternate rounds)
// the bare transfers of the same size: the mailbox's byte-block reads and the tunnel's
// DDR read frames of 256 bytes, with nothing around them. What the save adds is the
// packing, the file and the key polls between bursts. The program's clock is the real
// one, as with "/SIM"; the screen is headless.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/codec_tunnel.h"
#include "app/n4m_detect.h"
#include "bench_folder.h"
#include "codec_base/codbuf.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int64_t kSaveBytes = 16 << 20;
constexpr int64_t kSaveBursts = kSaveBytes / kCodBufBurst;

void InstallCodBufUnit(int path) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gNmmBrdCache = G.gNmmPageCache = -1;
  N4m_Detect();
  VSelCod(path);
  VSelMod(2);
}

// The bare reads of 16 MB on the path: the mailbox's byte blocks (1) or the tunnel's DDR
// read frames (0).
void CodBufBareReads(int path) {
  if (path == 1) {
    std::vector<int32_t> bytes(kCodBufBurst);
    for (int64_t b = 0; b < kSaveBursts; ++b) VRdBytes(uint32_t(b * kCodBufBurst), kCodBufBurst, bytes);
    return;
  }
  std::vector<int32_t> frame(8 + kCodBufBurst);
  for (int64_t b = 0; b < kSaveBursts; ++b) {
    const uint32_t a = uint32_t(b * kCodBufBurst);
    const int32_t head[8] = {0x0D, 0xFF, 0, 1, int32_t(a & 0xFF), int32_t(a >> 8 & 0xFF), int32_t(a >> 16 & 0xFF),
                             int32_t(a >> 24)};
    std::copy(head, head + 8, frame.begin());
    CodTunnelXfer(2, 8, 8 + kCodBufBurst, frame);
  }
}

// The viewer's save (progress shown and a key looked for between bursts) and the bare
// reads of the same size on its path, in alternate rounds on one unit.
void BM_CodBufSave16MB(benchmark::State& state) {
  BenchFolder folder;
  const int path = int(state.range(0));
  InstallCodBufUnit(path);
  Alternate(
      state,
      [] {
        std::FILE* f = std::fopen("save.Bin", "wb");
        CodBufToFile(2, f, 0, kSaveBursts, true);
        std::fclose(f);
      },
      [&] { CodBufBareReads(path); });
  sim::Uninstall();
}
BENCHMARK(BM_CodBufSave16MB)->Arg(1)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

double CodBufKBps(double ns) { return ns > 0 ? double(kSaveBytes) / 1024.0 / (ns / 1e9) : 0; }

const bool codBufFigureAdded = AddFigure([](const Results& r) {
  const struct {
    const char* name;
    const char* path;
    const char* bare;
  } lines[] = {{"BM_CodBufSave16MB/1", "direct path", "bare mailbox reads"},
               {"BM_CodBufSave16MB/0", "host path", "bare tunnel reads"}};
  for (const auto& l : lines) {
    if (!Ran(r, l.name)) continue;
    std::printf("Codec buffer viewer save of 16 MB, %s: %.0f KB/s; %s of the same size, in alternate rounds: "
                "%.0f KB/s\n",
                l.path, CodBufKBps(NsPerIteration(r, l.name)), l.bare, CodBufKBps(ReferenceNs(r, l.name)));
  }
});

}  // namespace
