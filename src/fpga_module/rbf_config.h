// The FPGA configurations of the codec modules against the configuration folder (the
// code sub-folder below the program folder): which kind of folder it is, which modules
// hold and run its configurations, and selecting them. The check, upload, select and
// reboot sequence itself is SelRbf_on_Modules_GH (fpga_module_menus.h).
//
// A folder holds one configuration for every module, "N4M.rbf.gz" (kind 0), or the dual
// pair "N4M_D.rbf.gz" (decoder) and "N4M_E.rbf.gz" (encoder, kind 1), of which each
// module runs one: bit n of a request asks module n for the encoder.
#pragma once
#include <string>

inline constexpr int kRbfSingle = 0;
inline constexpr int kRbfDual = 1;
inline constexpr int kRbfNoFolder = -1;
inline constexpr char kRbfSingleFile[] = "N4M.rbf.gz";
inline constexpr char kRbfDecoderFile[] = "N4M_D.rbf.gz";
inline constexpr char kRbfEncoderFile[] = "N4M_E.rbf.gz";

// Makes program folder + "\" + folder the current folder (it stays so) and gives its
// kind; a missing folder or one without the files shows why on the error line, with kind
// -1 and error 1 (else error 0).
void N4m_Check_DualRbf(const std::string& folder, int& kind, int& error);

// Asks every present module of the enable pattern about the current folder's
// configurations (kind 0 or 1; folder is not used): not-present gets bit n when the
// needed configuration is not on module n's card, not-downloaded when module n does not
// run it, and in discovery of a dual folder (request negative) current-encoder when it
// runs the encoder. Verbosity 1 shows a line a module and the masks, 2 also waits for a
// key. apply 1 selects the requested configuration where a module holds it but does not
// run it. A module that does not acknowledge a query counts as holding and running
// nothing. The mailbox selection is left on the last module probed.
void ChkFpgaRbfConf(const std::string& folder, int kind, int request, int enable, int verbosity, int apply,
                    int& notPresent, int& notDownloaded, int& currentEnc);

// After the modules rebooted: the mailbox caches forgotten, the genlock checked, the
// hardware detected with the modules switched to run (display as GetConf's), the unit
// initialised without the host boot tool, the codec boards and all present modules
// selected.
void RedetectModules(int display);
