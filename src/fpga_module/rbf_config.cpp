/*
 * Checks and sets which compressed FPGA configurations the codec modules hold and run.
 * N4m_Check_DualRbf changes into a folder under the program's folder and decides from the files
 * there whether one configuration or an encoder and decoder pair applies. ChkFpgaRbfConf then asks
 * each enabled module slot about the id names RbfID_name builds from those files, and collects bit
 * masks of modules that lack a file or do not run it. SelRbf_on_Modules_GH chains these: it checks
 * the folder, uploads missing files, checks again with selection on, and reboots when needed. The
 * current folder stays changed, and the caller's module selection is put back only by
 * SelRbf_on_Modules_GH.
 */
#include "fpga_module/rbf_config.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "base/numtext.h"
#include "console/files.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/module_files.h"
#include "fpga_module/settings.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Module slots 0 to 7, each one bit of enable and of the result masks.
constexpr int kModules = 8;
constexpr int kUploadPauseMs = 500;
constexpr int kRebootPauseMs = 1500;
// The output-standard word a genlock without one is given by the check after a reboot.
constexpr int kGlkStd = 6;

void RbfSay(const std::string& line) { plat::Scr().PrintLine(line); }

// A mask line: the label and the 8 bits in the colour, then colour 7.
void MaskLine(const std::string& label, int mask, int colour) {
  plat::Screen& s = plat::Scr();
  s.SetFg(colour);
  s.PrintLine(label + Bin8(mask));
  s.SetFg(7);
}

// A configuration id with its ending zero, as the module takes it.
std::string Zero(const std::string& id) { return id + '\0'; }

// The module's answer on an id: present (bit 0) and running (bit 1); nothing when the
// module did not acknowledge the query.
int Presence(const std::string& id) {
  bool acked = false;
  // An unacknowledged query gives 0, so that module counts as neither holding nor running the id;
  // an answer of 1 means held but not running, 3 held and running.
  const int answer = VChkRbfId(Zero(id), acked);
  return acked ? answer & 3 : 0;
}

// The folder of a code sub-folder text: without its leading ".\".
std::string FolderOf(const std::string& codeSubDir) { return codeSubDir.size() > 2 ? codeSubDir.substr(2) : ""; }

// The silent check of one request; uploads the file to the enable pattern's modules when
// one of them lacks it.
void UploadWhereMissing(int kind, int request, int enable, const char* file) {
  int notPresent = 0, notDownloaded = 0, currentEnc = 0;
  ChkFpgaRbfConf("", kind, request, enable, 0, 0, notPresent, notDownloaded, currentEnc);
  if (notPresent == 0) return;
  // The whole enable pattern is selected as a mask, so modules that already hold the file receive
  // it again as well.
  VSelMod(enable + kVSelMask);
  TfFpgaRbf(file);
  plat::SleepFixed(kUploadPauseMs);
}

void RebootAndRedetect() {
  VSelMod(kVSelAll);
  RbfSay("");
  RbfSay("Reboot");
  RbfSay("");
  VReboot();
  plat::SleepFixed(kRebootPauseMs);
  // After the reboot the configuration is read again without display, and every module is left
  // selected.
  RedetectModules(0);
}

}  // namespace

void RedetectModules(int display) {
  G.gNmmPageCache = -1;
  G.gNmmBrdCache = -1;
  ChkGlk(0, kGlkStd);
  GetConf(255, display);
  BootUnit(0);
  // Leaves the codec boards selected and all modules selected, replacing whatever selection the
  // caller had.
  VSelCod(1);
  VSelMod(kVSelAll);
}

void N4m_Check_DualRbf(const std::string& folder, int& kind, int& error) {
  error = 0;
  // On success the current folder stays changed; RbfID_name and TfFpgaRbf later open the files
  // relative to it.
  if (!plat::ChDir(plat::ExePath() + "\\" + folder)) {
    ErrMsg("N4m_Check_DualRbf - RBF Path does not exist: " + folder);
    kind = kRbfNoFolder;
    error = 1;
    return;
  }
  // The single file wins even when the encoder and decoder files are also there.
  if (FileExist(kRbfSingleFile) != 0) {
    kind = kRbfSingle;
  } else if (FileExist(kRbfDecoderFile) != 0 && FileExist(kRbfEncoderFile) != 0) {
    kind = kRbfDual;
  } else {
    ErrMsg("N4m_Check_DualRbf - No valid RBF file name in selected path");
    kind = kRbfNoFolder;
    error = 1;
  }
}

void ChkFpgaRbfConf(const std::string& /*folder*/, int kind, int request, int enable, int verbosity, int apply,
                    int& notPresent, int& notDownloaded, int& currentEnc) {
  notPresent = notDownloaded = currentEnc = 0;
  // Any other kind, such as kRbfNoFolder, returns with all three masks at zero, so nothing shows
  // as missing.
  if (kind != kRbfSingle && kind != kRbfDual) return;
  if (verbosity > 0) {
    RbfSay("");
    RbfSay("N4mDualRbf:" + StrS(kind));
    RbfSay("Current Path: " + plat::CurDir());
    RbfSay("");
  }
  std::string single, encoder, decoder;
  if (kind == kRbfSingle) {
    single = RbfID_name(kRbfSingleFile);
    if (verbosity > 0) {
      RbfSay("RbfID_name: " + single);
      RbfSay("");
    }
  } else {
    encoder = RbfID_name(kRbfEncoderFile);
    decoder = RbfID_name(kRbfDecoderFile);
    if (verbosity > 0) {
      RbfSay("RbfID_name_Enc: " + encoder);
      RbfSay("RbfID_name_Dec: " + decoder);
      RbfSay(request < 0 ? "Discover FpgaRbfConf " : "FpgaRbfConf requested: " + Bin8(request));
      RbfSay("");
    }
  }
  const bool discover = kind == kRbfDual && request < 0;
  for (int n = 0; n < kModules; ++n) {
    // A module that cannot be selected, or whose enable bit is clear, keeps zero in every mask;
    // the last module queried stays selected.
    if (VSelMod(n) != 0 || !(enable >> n & 1)) continue;
    const std::string mod = "nMod" + Hex(uint32_t(n), 1) + ": ";
    if (discover) {
      const int enc = Presence(encoder), dec = Presence(decoder);
      // Not present when either file is missing, not downloaded when neither runs; with enc 3 and
      // dec 1 only the currentEnc bit is set.
      if (!(enc & 1) || !(dec & 1)) notPresent |= 1 << n;
      if (!(enc & 2) && !(dec & 2)) notDownloaded |= 1 << n;
      else if (enc & 2) currentEnc |= 1 << n;
      if (verbosity > 0)
        RbfSay(mod + "Rbf_Enc_Present=" + Hex(uint32_t(enc & 1), 1) + "  Rbf_Dec_Present=" + Hex(uint32_t(dec & 1), 1) +
               "  Downloaded=" + ((enc & 2) ? "Rbf_Enc" : (dec & 2) ? "Rbf_Dec" : "None"));
      continue;
    }
    std::string id = single, label = "Rbf";
    if (kind == kRbfDual) {
      // A set request bit picks the encoder for that module: request 0x05 puts modules 0 and 2 on
      // the encoder and the rest on the decoder.
      const bool enc = (request >> n & 1) != 0;
      id = enc ? encoder : decoder;
      label = enc ? "Rbf_Enc" : "Rbf_Dec";
    }
    const int answer = Presence(id);
    const int present = answer & 1, downloaded = answer >> 1 & 1;
    if (!present) notPresent |= 1 << n;
    if (!downloaded) notDownloaded |= 1 << n;
    if (verbosity > 0)
      RbfSay(mod + label + "  Downloaded=" + Hex(uint32_t(downloaded), 1) + "  Present=" + Hex(uint32_t(present), 1) +
             "  EnUpd=" + Hex(uint32_t(apply), 1));
    // Goes to module n alone, still selected from the loop head, and only for a held configuration
    // that is not running.
    if (apply == 1 && present && !downloaded) VSelRbfCfg(Zero(id), 0);
  }
  if (verbosity > 0) {
    RbfSay("");
    MaskLine("Rbf not Present..........: ", notPresent, notPresent != 0 ? 12 : 10);
    MaskLine("Dwl not Done.............: ", notDownloaded, notDownloaded != 0 ? 12 : 10);
    if (discover) MaskLine("Dual Rbf Current Config..: ", currentEnc, 14);
  }
  // Verbosity 2 or more waits for a key after the summary.
  if (verbosity > 1) PressAnyKey();
}

void SelRbf_on_Modules_GH(int reboot, const std::string& codeSubDir, int request, int enable, int verbosity) {
  const int selection = G.nMod;
  // ".\N4M_E" gives "N4M_E"; a text of two characters or fewer gives an empty folder, the
  // program's folder itself.
  const std::string folder = FolderOf(codeSubDir);
  if (verbosity > 0) {
    ClrScr();
    RbfSay("Update Utils Menu    CodeSubDir$=" + folder);
    RbfSay("-----------------");
    RbfSay("");
    RbfSay("Chk Presence FPGA code on N4M module, Tf & Reboot if needed");
    RbfSay("");
  }
  int kind = kRbfNoFolder, error = 0;
  N4m_Check_DualRbf(folder, kind, error);
  if (error == 0) {
    if (kind == kRbfDual) {
      // Request 0 checks the decoder on every enabled module and 0xFF the encoder, so both files
      // reach every module whatever the final request is.
      UploadWhereMissing(kind, 0, enable, kRbfDecoderFile);
      UploadWhereMissing(kind, 0xFF, enable, kRbfEncoderFile);
    } else {
      UploadWhereMissing(kind, 0, enable, kRbfSingleFile);
    }
    int notPresent = 0, notDownloaded = 0, currentEnc = 0;
    // This pass selects each held, not-running configuration, so a reboot can start what was
    // selected.
    ChkFpgaRbfConf(folder, kind, request, enable, verbosity, 1, notPresent, notDownloaded, currentEnc);
    if (notPresent != 0) ErrMsg("SelRbf_on_Modules_GH - Rbf still not Present, Not Possible!");
    else if (notDownloaded != 0 && reboot == 1) RebootAndRedetect();
  }
  if (verbosity > 0) RbfSay("");
  VSelMod(selection);
}
