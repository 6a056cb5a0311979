// The transceiver data base built from a configuration file and stamped, and the
// switching of the modules' IP stream cores (gx_db.h).
#include "fpga_module/gx_db.h"

#include <cstdint>

#include "access/tq27m_access.h"
#include "fpga_module/settings.h"
#include "fpga_module/tq27m_indirect.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

// The reader's scratch tables: they hold the last file read for the whole run.
BArr3<int32_t> gGxcGp, gGxcTulp, gGxcFpga;

void ResetGxcScratch() { GxcVarDim(gGxcGp, gGxcTulp, gGxcFpga); }
Q3M_STATE_RESET(ResetGxcScratch);

// The indirect register of the SFP pass-through setting, which follows the cores' enable.
constexpr int32_t kGxIpPassInd = 62;

int GxModuleSx(int Sx, int module) { return (Sx & 0xF2) | module << 8; }

bool GxModuleTaken(int module, int moduleMask) {
  return (G.gModAct >> module & 1) && (moduleMask >> module & 1);
}

// The modules a loop over the data base visits: 0 to gModMax, within its dimensions.
int GxLastModule() { return G.gModMax < kGxModules ? G.gModMax : kGxModules - 1; }

// Entries 4 to 7 (now, most significant byte first), 8 and 9 (the module's sensor code,
// high byte first) of one lane's GpDB.
void GxStampTimeTemp(BArr3<int32_t>& GpDB, int module, int lane, uint32_t now, int32_t temp) {
  for (int i = 0; i < 4; ++i) GpDB(module, lane, 4 + i) = int32_t(now >> (24 - 8 * i) & 0xFF);
  GpDB(module, lane, 8) = temp >> 8 & 0xFF;
  GpDB(module, lane, 9) = temp & 0xFF;
}

int32_t GxSensorCode(int Sx) {
  int32_t code = 0;
  Tq27m_Rd32(Sx, G.GxTemp, code);
  return code;
}

}  // namespace

void TQ27m_GXC_ReadFile(int Sx, const std::string& fileName, int preset, int moduleMask, BArr3<int32_t>& GpDB,
                        BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int& status) {
  TQ27m_GXC_File_NxVar(fileName, 0, gGxcGp, gGxcTulp, gGxcFpga, status);
  if (status != kGxcGood) return;
  for (int m = 0; m <= GxLastModule(); ++m) {
    if (!GxModuleTaken(m, moduleMask)) continue;
    const uint32_t now = uint32_t(plat::LocalEpochSeconds());
    const int32_t temp = GxSensorCode(GxModuleSx(Sx, m));
    for (int l = 0; l < kGxLanes; ++l) {
      auto g = [&](int v) { return gGxcGp(m, l, v); };
      auto t = [&](int v) { return gGxcTulp(m, l, v); };
      auto f = [&](int v) { return gGxcFpga(m, l, v); };
      GpDB(m, l, 0) = l;
      GpDB(m, l, 1) = int32_t(uint32_t(g(2)) * 16 | uint32_t(g(1)));
      GpDB(m, l, 2) = g(3);
      GpDB(m, l, 3) = preset;
      GxStampTimeTemp(GpDB, m, l, now, temp);
      GpDB(m, l, 10) = g(4);
      GpDB(m, l, 11) = g(5);
      GpDB(m, l, 12) = g(6);
      GpDB(m, l, 13) = g(7);
      GpDB(m, l, 14) = m;
      GpDB(m, l, 15) = g(8);
      FdfeDB(m, l, 0) = f(1);
      // Receive side from variable 1, transmit side from variable 7: emphasis, limiting
      // flag and VOD packed in one entry, then CTLE and the two spares.
      for (int s = 0; s <= 1; ++s) {
        const int k = 6 * s;
        TulpDB(m, l, 4 * s) = (t(k + 4) & 15) * 16 | (t(k + 2) & 1) * 8 | (t(k + 3) & 7);
        TulpDB(m, l, 4 * s + 1) = t(k + 1) & 255;
        TulpDB(m, l, 4 * s + 2) = t(k + 5) & 255;
        TulpDB(m, l, 4 * s + 3) = t(k + 6) & 255;
      }
      for (int e = 0; e < kFpmaEntries; ++e) FpmaDB(m, l, e) = f(e + 2);
    }
  }
}

void TQ27m_GxDbGpSet(int Sx, int module, int lane, BArr3<int32_t>& GpDB, int preset, int toolsVersion) {
  if (module < 0 || module >= kGxModules || !(G.gModAct >> module & 1)) return;
  GpDB(module, lane, 0) = lane;
  GpDB(module, lane, 3) = preset;
  GxStampTimeTemp(GpDB, module, lane, uint32_t(plat::LocalEpochSeconds()), GxSensorCode(GxModuleSx(Sx, module)));
  GpDB(module, lane, 13) = toolsVersion;
  GpDB(module, lane, 14) = module;
}

void TQ27m_IpCoreIniAll(int Sx, int moduleMask, int enable) {
  for (int m = 0; m <= GxLastModule(); ++m) {
    if (!GxModuleTaken(m, moduleMask)) continue;
    const int sx = GxModuleSx(Sx, m);
    Tq27m_Wr(sx, G.GxIpCtl, enable);
    TQ27m_WrInd(sx, kGxIpPassInd, enable);
    if (enable == 0) continue;
    TQ27m_IpCoreIni(sx, G.GxIpCore0, 1);
    TQ27m_IpCoreIni(sx, G.GxIpCore1, 2);
  }
}
