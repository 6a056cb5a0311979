// The board access layer's part of the shared settings: the window and its ports, the
// detected modules and roads, the mailboxes, UDP and the transceiver register map.
// gSelMod is the program's other name for nMod.
#pragma once
#include <cstdint>
#include <string>

#include "base/barray.h"
#include "settings/console_vars.h"

struct AccessVars {
  // Detected configuration.
  int gModAct = 0;        // mask of present codec modules, bit n = module n
  int gModMax = 0;        // highest codec module index
  int gPath1Avail = 0;    // selector path 1 (host board Q4M present)
  int gPath2Avail = 0;    // selector path 2 (host board booted, codec boards reachable)
  int gPath3Avail = 0;    // selector path 3 (storage board present)
  int gL4mKind = 0;       // storage board: 0 none, 1 control board, 2 TQ27L module
  std::string gCurRbfName;  // FPGA configuration running on the codec modules

  // Host window, I/O ports and host addresses. The window is only reached through the
  // board access layer, never dereferenced elsewhere.
  uint8_t* gPcieBase = nullptr;
  int gDprPollsPerMs = 0;  // host mailbox acknowledge polls per millisecond
  int gGlkIoBase = 0;      // legacy port of the genlock board
  int gNmmDefPort = 0;     // default legacy port of the codec-board mailbox
  BArr<int> gModBasPort;   // 0..7: legacy port of each module's base board
  BArr<int> gModIdxOnBrd;  // 0..7: index of each module on its base board
  BArr<int> gModIoPort;    // 0..7: legacy port of each codec FPGA
  int gL4mRegBase = 0;     // storage board register window
  int gTq27nDprBase = 0;   // module-side DPR in a codec module
  int gTq27nCodReg = 0, gTq27nCodReg2 = 0, gTq27nCodReg3 = 0;  // codec register blocks
  int gTq27nRegC0 = 0;     // further codec-module register block

  // Codec-board mailbox.
  int nMod = 0;            // selected module or selection code (gSelMod)
  int gSelModMask = 0;     // module mask
  int gSelModPort = 0;     // legacy port of the selected module's base board
  int gSelModIdx = 0;      // the selected module's position on its base board
  int gSelModIoPort = 0;   // legacy port of the selected module's FPGA (0x306: none)
  int gVMbxWrBase = 0;     // mailbox slot address that takes the request bytes
  int gVMbxRdBase = 0;     // mailbox slot address the reply bytes come from
  int gNmmPageCache = 0;   // cached mailbox page, -1 = none
  int gNmmBrdCache = 0;    // cached board selection, -1 = none
  BArr<int> gVMbxReq;      // 0..1023: request bytes of a mailbox exchange
  BArr<int> gVMbxRsp;      // 0..1023: reply bytes

  // Host mailbox queue.
  BArr<int> gMDprvBuf;  // 0..4095: queued module-DPRAM register writes

  // UDP.
  int gUdp_TargetIp = 0;
  uint16_t gUdp_TargetPort = 0;
  int gUdpTimeoutMs = 0;
  int gUdp_PC = 0;         // 1 = UDP sends are skipped
  int gUdpTarget = 0;
  int gUdpPeerNoAck = 0;
  int gUdpNoAck = 0;       // one-shot: next datagram without waiting for a reply
  int gUdpQuiet = 0;       // 1 = no UDP error messages
  BArr<uint8_t> gUdpBuf;   // 0..2047: command and reply buffer
  int gUdpBatchStart = 0, gUdpBatchPut = 0, gUdpBatchGet = 0;

  // Transceivers; the rest of the register map comes with the module selector code.
  int gGxBase = 0;
  int GxCfgReg = 0;
  int GxBuildDate = 0, GxBuildTime = 0;  // FPGA build date and time registers
  int GxIpCtl = 0;                       // control register of the IP stream cores
  int GxCalMaskTx = 0, GxCalMaskRx = 0;  // lane masks of a transmit / receive calibration
  int GxTempHist = 0, GxTemp = 0;        // temperature history and sensor
  int GxIndWin = 0;                      // indirect register window
  int GxIpCore0 = 0, GxIpCore1 = 0;      // the two IP stream cores
  BArr<int> gOdiPhaseTab;   // 1..128: eye-monitor phase steps
  BArr3<int> gRateProfile;  // 0..4, 0..2, 0..23: rate profiles (register, mask, value)

  // Work arrays.
  BArr<uint8_t> gPcieCfgSpace;  // 0..255: saved PCI configuration space
};

// What the access layer's code sees of the settings: the console's part and its own.
// The parts are virtual bases so that every view above holds the one record's parts.
struct AccessLayerVars : virtual ConsoleVars, virtual AccessVars {};

// The part back to its defaults, arrays allocated with all elements 0.
void InitAccessVars(AccessVars& g);

namespace access_layer {
// The access layer's view of the one settings record.
extern AccessLayerVars& G;
}  // namespace access_layer
