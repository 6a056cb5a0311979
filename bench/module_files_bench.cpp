// The upload of a compressed FPGA configuration of 16 MB (TfFpgaRbf) through the
// codec-board mailbox to one codec module and to all eight at once, in MB/s of the file,
// against the simulated unit; beside it, in alternate rounds, the same 16 MB as plain
// 512-byte configuration blocks (VMbxWr of the block, the block request and VSndCmd),
// the round trip every block of the upload makes. The program's clock is the real one,
// as with "/SIM"; the screen is headless.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/codec_mbx_files.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "fpga_module/module_files.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/codec_firmware.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kRbfMiB = 16;
constexpr size_t kRbfBytes = size_t(kRbfMiB) << 20;
constexpr char kRbfFile[] = "N4M.rbf.gz";
constexpr double kMiB = 1048576.0;

// A folder of its own, current while the benchmark runs, that holds the 16 MB file.
class RbfFolder {
 public:
  RbfFolder() {
    char tmpl[] = "/tmp/q3m-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    std::vector<char> bytes(kRbfBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + i / 4093);
    std::ofstream(dir_ + "/" + kRbfFile, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~RbfFolder() {
    if (dir_.empty()) return;
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  bool Ready() const { return !dir_.empty(); }

 private:
  std::string dir_;
  std::filesystem::path old_;
};

void InstallCodecUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  VSelCod(1);
}

// The plain blocks of a whole configuration to module 7, started as an upload starts.
void PlainRbfBlocks(benchmark::State& state, const std::vector<uint8_t>& block) {
  VSelMod(7);
  std::vector<uint8_t> name(64, 0);
  name[0] = 'B';
  VMbxWr(64, kVRbfNameOffset, name);
  VRbfCtl(kVRbfStart, 0, 0, 0, 0);
  VSndCmd(VCmd::RbfSlots, 0);
  for (uint32_t offset = 0; offset < uint32_t(kRbfBytes); offset += 512) {
    const uint32_t sum = VMbxWr(512, kVRbfDataOffset, block);
    VRbfCtl(0, 512, 0, offset, sum);
    if (!VSndCmd(VCmd::RbfSlots, 2000)) return state.SkipWithError("a block was not acknowledged");
  }
}

// Uploads, and the plain blocks of as many bytes, in alternate rounds on one unit.
void Upload(benchmark::State& state, int selection) {
  RbfFolder folder;
  if (!folder.Ready()) return state.SkipWithError("no folder for the file");
  InstallCodecUnit();
  std::vector<uint8_t> block(512);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 5);
  Alternate(
      state,
      [&] {
        VSelMod(selection);
        if (TfFpgaRbf(kRbfFile) != 0) return state.SkipWithError("the upload failed");
        const sim::CodecFirmware::Config& stored = sim::Active()->Find<sim::CodecFirmware>()->Mod(7).slots[0];
        if (stored.data.size() != kRbfBytes) state.SkipWithError("module 7 did not store the whole file");
      },
      [&] { PlainRbfBlocks(state, block); });
  sim::Uninstall();
}

void BM_TfFpgaRbfOneModule(benchmark::State& state) { Upload(state, 7); }
void BM_TfFpgaRbfEightModules(benchmark::State& state) { Upload(state, kVSelAll); }
constexpr int kUploads = 2;
BENCHMARK(BM_TfFpgaRbfOneModule)->Unit(benchmark::kMillisecond)->Iterations(kUploads)->UseManualTime();
BENCHMARK(BM_TfFpgaRbfEightModules)->Unit(benchmark::kMillisecond)->Iterations(kUploads)->UseManualTime();

const bool moduleFilesFigureAdded = AddFigure([](const Results& r) {
  for (const char* name : {"BM_TfFpgaRbfOneModule", "BM_TfFpgaRbfEightModules"}) {
    if (!Ran(r, name)) continue;
    const double ns = NsPerIteration(r, name), plainNs = ReferenceNs(r, name);
    const double rate = ns > 0 ? kRbfMiB / (ns / 1e9) : 0, plain = plainNs > 0 ? kRbfMiB / (plainNs / 1e9) : 0;
    std::printf("%s: %.2f MB/s of a 16 MB configuration; the same 16 MB as plain 512-byte blocks (%.0f round "
                "trips/s), in alternate rounds: %.2f MB/s (%.2f x)\n",
                name, rate, plain * kMiB / 512, plain, plain > 0 ? rate / plain : 0.0);
  }
});

}  // namespace
