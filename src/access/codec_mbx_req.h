// Building a codec-board mailbox request in gVMbxReq and reading the reply from
// gVMbxRsp, for the command routines.
#pragma once
#include <cstdint>
#include <span>

#include "settings/access_vars.h"
#include "access/codec_mbx.h"

// Byte 0 the command, byte 1 the busy mark 0xFF that the module replaces by its ACK.
inline void VReqStart(int code) {
  access_layer::G.gVMbxReq(0) = code & 0xFF;
  access_layer::G.gVMbxReq(1) = kVMbxAckBusy;
}

// count bytes of value from byte at, low byte first (bytes beyond the fourth are 0).
inline void VReqPut(int at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) access_layer::G.gVMbxReq(at + i) = i < 4 ? int(value >> (8 * i) & 0xFF) : 0;
}

// The exchange on the request built: length bytes out, replyCount bytes back from slot
// byte replyOffset into gVMbxRsp from element 0. False when an awaited ACK failed.
inline bool VReqRun(int length, int replyCount, int replyOffset, int timeout) {
  return VxExeCmd(length, std::span<const int32_t>(access_layer::G.gVMbxReq.Data(), access_layer::G.gVMbxReq.Size()), replyCount, replyOffset,
           std::span<int32_t>(access_layer::G.gVMbxRsp.Data(), access_layer::G.gVMbxRsp.Size()), timeout);
}

// count reply bytes from element at, low byte first.
inline uint32_t VRspGet(int at, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v |= uint32_t(access_layer::G.gVMbxRsp(at + i) & 0xFF) << (8 * i);
  return v;
}

// count reply bytes from element from into dst from index start; what dst lacks is
// dropped.
inline void VRspCopy(int from, int count, std::span<int32_t> dst, int start) {
  for (int k = 0; k < count; ++k) {
    const int i = start + k;
    if (i >= 0 && size_t(i) < dst.size()) dst[size_t(i)] = access_layer::G.gVMbxRsp(from + k);
  }
}
