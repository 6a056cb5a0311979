/*
 * Implements the version, information, file-transfer, script, reboot and configuration-slot
 * commands on the shared gVMbxReq and gVMbxRsp arrays. SubRequest starts commands 34 and 39 with
 * their sub-code in byte 2, and each routine adds its fields before running one exchange. Commands
 * that take a name write its characters from byte 4 through PutName, whose return value becomes
 * the request length. Commands that return a name read 64 bytes from slot byte 4 through
 * NameReply. VFileCtl and VRbfCtl call VReqRun with timeout -1.
 */
#include "access/codec_mbx_files.h"

#include <algorithm>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/codec_mbx_req.h"
#include "access/settings.h"
#include "base/numtext.h"

namespace {

constexpr int kNameAt = 4;        // names in requests and replies
constexpr int kScriptAt = 6;      // script text of sub 2
constexpr int kFileReqLen = 12;   // sub 0: data follows from byte 12
constexpr int kRbfBlockLen = 16;  // sub 4 block: data follows from byte 16

// A request of command and sub-code; returns the first free byte.
int SubRequest(int code, int sub) {
  VReqStart(code);
  VReqPut(2, uint32_t(sub), 1);
  return 3;
}

// The characters of a name from byte kNameAt, as many as fit; returns the length.
int PutName(const std::string& name) {
  // A long name is cut to fit after byte 4, and no NUL is added here.
  const int n = std::min(int(name.size()), kVMbxMax - kNameAt);
  for (int i = 0; i < n; ++i) VReqPut(kNameAt + i, uint8_t(name[size_t(i)]), 1);
  return kNameAt + n;
}

// 64 reply bytes from slot byte 4: the characters up to the first 0 byte.
std::string NameReply(int length) {
  // Runs with time-out kVRbfTimeout and reads 64 bytes from slot byte 4.
  VReqRun(length, kVRbfNameLen, kNameAt, kVRbfTimeout);
  std::string name;
  for (int i = 0; i < kVRbfNameLen; ++i) {
    const int c = G.gVMbxRsp(i) & 0xFF;
    // A name that fills all 64 bytes without a 0 byte is kept whole.
    if (c == 0) break;
    name.push_back(char(c));
  }
  return name;
}

}  // namespace

std::string VRdVersion() {
  VReqStart(VCmd::Version);
  VReqPut(2, 0, 5);
  // Sends seven bytes, with bytes 2 to 6 zero, and reads five bytes back from slot byte 2.
  VReqRun(7, 5, 2, 0);
  // The final separator is empty, so the text ends with the fifth byte's digits.
  const std::string sep[] = {".", "-", "/", "/", ""};
  std::string text;
  for (int i = 0; i < 5; ++i) text += HexByte(G.gVMbxRsp(i)) + sep[i];
  return text;
}

std::string VRdInfo() {
  VReqStart(VCmd::Info);
  VReqPut(2, 0, 2);
  // Sends four bytes and reads eight back from slot byte 4. The text ends with a blank.
  VReqRun(4, 8, 4, 0);
  std::string text;
  for (int i = 0; i < 8; ++i) text += HexByte(G.gVMbxRsp(i)) + " ";
  return text;
}

bool VReboot() { return VReqRun(SubRequest(VCmd::File, kVReboot), 0, 0, kVRebootTimeout); }

bool VRunScript(const std::string& script, int timeout) {
  if (script.empty()) {
    // Sub 1 with bytes 3 to 5 zero, so the request is six bytes long.
    VReqPut(SubRequest(VCmd::File, kVScriptDefault), 0, 3);
    return VReqRun(6, 0, 0, timeout);
  }
  // The text and a NUL, as much as the request holds.
  const int n = std::min(int(script.size()), kVMbxMax - kScriptAt - 1);
  VReqPut(SubRequest(VCmd::File, kVScriptNamed), 0, 1);
  // The length includes the NUL. For example, "run" gives n 3, length 4 and a 10-byte request.
  VReqPut(4, uint32_t(n + 1), 2);
  for (int i = 0; i < n; ++i) VReqPut(kScriptAt + i, uint8_t(script[size_t(i)]), 1);
  VReqPut(kScriptAt + n, 0, 1);
  return VReqRun(kScriptAt + n + 1, 0, 0, timeout);
}

void VFileCtl(int control, int length, int second, uint32_t offset) {
  // Only the low two bits of control are sent; for example, control 5 goes out as 1.
  VReqPut(SubRequest(VCmd::File, kVFileBlock), uint32_t(control & 3), 1);
  VReqPut(4, uint32_t(length), 2);
  VReqPut(6, uint32_t(second), 2);
  VReqPut(8, offset, 4);
  VReqRun(kFileReqLen, 0, 0, -1);
}

void VRbfCtl(int control, int length, int second, uint32_t offset, uint32_t sum) {
  VReqPut(SubRequest(VCmd::RbfSlots, kVRbfXfer), uint32_t(control), 1);
  // Start (0x81) and end (0x82) have low bits set, so they send only the 4-byte request. A block
  // (control 0) sends 16 bytes.
  if ((control & 7) != 0) {
    VReqRun(4, 0, 0, -1);
    return;
  }
  VReqPut(4, uint32_t(length), 2);
  VReqPut(6, uint32_t(second), 2);
  VReqPut(8, offset, 4);
  VReqPut(12, sum, 4);
  VReqRun(kRbfBlockLen, 0, 0, -1);
}

std::string VGetFpgaName() { return NameReply(SubRequest(VCmd::RbfSlots, kVRbfName)); }

int VChkRbfId(const std::string& name) {
  bool acked = false;
  // The acknowledge result is discarded, so this overload returns the reply byte whether or not
  // the module acknowledged.
  return VChkRbfId(name, acked);
}

int VChkRbfId(const std::string& name, bool& acked) {
  VReqPut(SubRequest(VCmd::RbfSlots, kVRbfCheck), 0, 1);
  // The request length is the end of the name. One reply byte is read from slot byte 4.
  acked = VReqRun(PutName(name), 1, kNameAt, kVRbfTimeout);
  return G.gVMbxRsp(0) & 0xFF;
}

void VSelRbfCfg(const std::string& name, int option) {
  VReqPut(SubRequest(VCmd::RbfSlots, kVRbfSelect), uint32_t(option), 1);
  VReqRun(PutName(name), 0, 0, kVRbfTimeout);
}

std::string VGetSlotCfg(int slot) {
  VReqPut(SubRequest(VCmd::RbfSlots, kVRbfSlotName), uint32_t(slot), 1);
  // The slot number sits in byte 3, making a 4-byte request.
  return NameReply(4);
}

void VClrSlotCfg() {
  VReqPut(SubRequest(VCmd::RbfSlots, kVRbfClear), 0, 1);
  // The two guard words fill bytes 4 to 11 of the 12-byte request.
  VReqPut(4, kVClrSlotGuard1, 4);
  VReqPut(8, kVClrSlotGuard2, 4);
  VReqRun(12, 0, 0, kVRbfTimeout);
}
