// A window read through the access layer and the sysfs backend, on a mapped file laid
// out as the device's sysfs folder, beside a raw volatile read of the same mapping, in
// alternate rounds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "access/window.h"
#include "fake_sysfs.h"
#include "figures.h"
#include "platform/pci_sysfs.h"

namespace {

struct Mapping {
  Mapping() {
    dir = (std::filesystem::temp_directory_path() / ("q3m-bench-" + std::to_string(getpid()))).string();
    AddFakePciDevice(dir, "0000:03:00.0", 0x1172, 0x5680, 0x100000);
    plat::SetPciSysfsRoot(dir);
    const plat::PciAccessApi* api = plat::SysfsPciLibrary();
    if (api->InitPCIAccess(0x1172, 0x5680, 0) < 0 || api->Mmap(&base, 0, 0) < 0) base = nullptr;
  }
  ~Mapping() {
    plat::ResetPciSysfs();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  uint8_t* base = nullptr;
};

Mapping& Mapped() {
  static Mapping m;
  return m;
}

// Reads through the window and raw reads, in alternate rounds of 4096.
constexpr uint32_t kWindowReads = 4096;
void BM_WindowRead32(benchmark::State& state) {
  if (!Mapped().base) return state.SkipWithError("the file could not be mapped");
  volatile uint32_t* p = reinterpret_cast<volatile uint32_t*>(Mapped().base);
  Alternate(
      state,
      [&] {
        for (uint32_t off = 0; off < kWindowReads * 4; off += 4) benchmark::DoNotOptimize(WinRd32(off));
      },
      [&] {
        for (uint32_t off = 0; off < kWindowReads * 4; off += 4) benchmark::DoNotOptimize(p[off / 4]);
      });
}
BENCHMARK(BM_WindowRead32)->UseManualTime();

const bool windowFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_WindowRead32")) return;
  const double w = NsPerIteration(r, "BM_WindowRead32") / kWindowReads,
               raw = ReferenceNs(r, "BM_WindowRead32") / kWindowReads;
  if (w > 0 && raw > 0)
    std::printf("window read through the sysfs backend: %.2f ns, %.1f x a raw volatile read in alternate rounds "
                "(%.2f ns)\n",
                w, w / raw, raw);
});

}  // namespace
