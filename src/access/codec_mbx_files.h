// Version, information, file transfer, script run, reboot and the FPGA configuration
// slots of the codec modules over the codec-board mailbox (commands 16, 33, 34 and 39),
// on the module(s) VSelMod selected last.
//
// File transfer (command 34 sub 0): the caller writes a block of at most 512 bytes with
// VMbxWrBuf, posts VFileCtl (control 1 with the first block, 0 with every following
// one) and then waits itself with VSndCmd (command 34).
//
// Configuration transfer (command 39 sub 4): VMbxWr of a 64-byte name at mailbox offset
// 36, VRbfCtl (0x81, start) and VSndCmd (39, 0); per block VMbxWr of the block at
// mailbox offset 48, VRbfCtl (0, length, 0, offset, the sum VMbxWr returned) and
// VSndCmd (39, 2000); last VRbfCtl (0x82, end) and VSndCmd (39, 10000). The module
// checks each block against its 32-bit byte sum.
#pragma once
#include <cstdint>
#include <string>

// Sub-codes of command 34.
inline constexpr int kVFileBlock = 0;
inline constexpr int kVScriptDefault = 1;
inline constexpr int kVScriptNamed = 2;
inline constexpr int kVReboot = 10;
// Sub-codes of command 39.
inline constexpr int kVRbfName = 0;
inline constexpr int kVRbfCheck = 1;
inline constexpr int kVRbfSelect = 3;
inline constexpr int kVRbfXfer = 4;
inline constexpr int kVRbfSlotName = 5;
inline constexpr int kVRbfClear = 10;
// Controls of the configuration transfer.
inline constexpr int kVRbfStart = 0x81;
inline constexpr int kVRbfEnd = 0x82;
// Mailbox offsets of the configuration name and of a configuration block.
inline constexpr int kVRbfNameOffset = 36;
inline constexpr int kVRbfDataOffset = 48;
inline constexpr int kVRbfNameLen = 64;
// The two words the module firmware checks before it clears its configuration slots.
inline constexpr uint32_t kVClrSlotGuard1 = 0x534C4F54u;
inline constexpr uint32_t kVClrSlotGuard2 = 0x434C5221u;
// Time-outs of the commands that do not take the default wait.
inline constexpr int kVRbfTimeout = 500;
inline constexpr int kVRebootTimeout = 200000;

// Version: five bytes shown as hh.hh-hh/hh/hh.
std::string VRdVersion();
// Information: eight bytes, each as two hexadecimal digits and a blank.
std::string VRdInfo();
// Reboots the module(s), awaited with time-out 200000. True when every module awaited
// acknowledged.
bool VReboot();
// Runs the module's default script (empty text: the one named in the file header the
// module took last) or the named one, awaited by timeout. True as for VReboot.
bool VRunScript(const std::string& script, int timeout);
// One file block (data placed before with VMbxWrBuf): control AND 3, block length, a
// second 16-bit field (0), the block's offset in the file. Posted without waiting.
void VFileCtl(int control, int length, int second, uint32_t offset);
// One step of the configuration transfer: with control AND 7 = 0 a block (length,
// second field 0, offset, sum; data placed before at mailbox offset 48); any other
// control sends only request bytes 1 to 3. Posted without waiting.
void VRbfCtl(int control, int length, int second, uint32_t offset, uint32_t sum);
// The running configuration's name.
std::string VGetFpgaName();
// The module's answer on a configuration id (append the NUL yourself): bit 0 the id's
// file is in a slot, bit 1 it is the configuration the module runs. acked says whether
// the module acknowledged; without it the answer is the reply area as it stands.
int VChkRbfId(const std::string& name);
int VChkRbfId(const std::string& name, bool& acked);
// Selects a configuration by name (append the NUL; "DEFAULT" returns to the default);
// the module runs it from its next reboot.
void VSelRbfCfg(const std::string& name, int option);
// The name of the configuration in a slot (0 to 31).
std::string VGetSlotCfg(int slot);
// Clears every configuration slot.
void VClrSlotCfg();
