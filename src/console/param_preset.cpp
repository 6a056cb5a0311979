// Backup, test presets and restore of the codec parameters around the automatic codec
// tests.
#include <array>
#include <optional>

#include "console/param_file.h"
#include "console/settings.h"
#include "platform/state_reset.h"

namespace {

// A setting with its value in presets 1, 2 and 3; no value means the preset keeps it.
struct PresetRow {
  int ConsoleVars::* setting;
  std::array<std::optional<int>, 3> preset;
};

constexpr std::nullopt_t kKept = std::nullopt;

const PresetRow kCodParams[] = {
    {&ConsoleVars::gFpgaRbfConf, {0, 0, 0}},
    {&ConsoleVars::gSlowDecMode, {0, 0, 0}},
    {&ConsoleVars::gNmmFwOpMode, {1, 2, 1}},
    {&ConsoleVars::gXDCamEnable, {0, 0, 0}},
    {&ConsoleVars::gLowResMask, {0, 0, 0}},
    {&ConsoleVars::gN4mStartFeat, {0, 0, 0}},
    {&ConsoleVars::gChIni_VidMode, {5, kKept, 5}},
    {&ConsoleVars::gChIni_AudMode, {0x11, kKept, 0x11}},
    {&ConsoleVars::gCodExtReg, {1, 0x20, 0x20}},
    {&ConsoleVars::gCodMpgReg, {0x80, 0x80, 0x80}},
    {&ConsoleVars::gCodSfMin, {0x800F, 5, 0x8001}},
    {&ConsoleVars::gCodTzKb, {200000, 100000, 200000}},
    {&ConsoleVars::gCodn64p, {30, 30, 23}},
    {&ConsoleVars::gCodJxSel, {2, 2, 2}},
    {&ConsoleVars::gSelMvpOut, {0, 0, 0}},
    {&ConsoleVars::gCod3E3Reg, {kKept, kKept, kKept}},
    {&ConsoleVars::gCodVancReg, {0, 0, 0}},
    {&ConsoleVars::gStdExt, {0x80, kKept, 0x80}},
    {&ConsoleVars::gCodLenSeq, {5, 5, 5}},
    {&ConsoleVars::gCodSyncMd, {1, 1, 1}},
    {&ConsoleVars::gCodecFtFlags, {0, 0, 0}},
};
constexpr size_t kCodParamCount = std::size(kCodParams);

// One save area for the whole run, not a stack: a second backup overwrites the first.
std::array<int, kCodParamCount> saved{};

}  // namespace

void CodParam_Preset(int backup, int preset, int restore) {
  if (backup == 1)
    for (size_t i = 0; i < kCodParamCount; ++i) saved[i] = G.*kCodParams[i].setting;
  if (preset >= 1 && preset <= 3)
    for (const PresetRow& row : kCodParams)
      if (const auto& v = row.preset[size_t(preset - 1)]) G.*row.setting = *v;
  if (restore == 1)
    for (size_t i = 0; i < kCodParamCount; ++i) G.*kCodParams[i].setting = saved[i];
}

void ResetParamFileState() { saved.fill(0); }
Q3M_STATE_RESET(ResetParamFileState);
