// The transfer tests between the host board and the storage board, on the engine of
// l4m_engine.h: the host-to-storage send of transfer IDs 0 to 3 with the seeded 1 KB
// pattern, its check on the storage buffers (data and N+1 parity), the storage-to-host
// return through the four transmit channels with one buffer skipped and rebuilt, the
// checks of the rebuilt data and of the host receive buffers, and two endless loops with
// before/after status checks.
//
// Layout (all in 1 KB units): transfer ID i is stored at i x IdStep1KB + k x BufStep1KB
// (data buffers k = 0 to n - 1, parity buffer n), block j in buffer j mod n at offset j
// div n; the seed of ID i is FillParam + 257 i and block j has sequence number j. The
// rebuild area of source ID S is 8 x IdStep1KB + S x BufStep1KB; the host receives ID i
// at HostBase1KB + i x HostStep1KB and sends from HostTx1KB.
//
// Every run takes the whole profile and writes its error count into its last value
// (failing 1 KB blocks for the checks, bad status passes for the loops). Progress texts
// show at row 22, column 1.
#pragma once
#include <string>

#include "host_storage/l4m_engine.h"

// Lines a storage check lists (entries 1 to 1023 of its own list).
inline constexpr int kTfListMost = 1023;
// Polls of the loops: of the host status, and of the storage receive flags.
inline constexpr int kTfLoopPolls = 10000;
inline constexpr int kTfFlagPolls = 500;
// The loop log file, in the program's folder.
inline constexpr const char* kTfLogFile = "L4m-Q4m_Tf_log.txt";

// Descriptors of IDs 0 to 3, the storage flags cleared, then for each ID the host send
// buffer filled with its pattern and sent.
void Q4mL4m_TfSend(TfParams& p);
// The storage receive flags must read 0xF ("Q4m to L4m Transfer Failed - Bad Status Flag
// Value!", count 1), then L4m_ChkTf of IDs 0 to 3; a failure: "Verify Q4m to L4m Transfer
// Failed! Ner:" and the total.
void L4m_ChkTfRun(TfParams& p);
// Host receive of IDs 0 to 7 armed, the four return channels programmed and both groups
// started.
void L4mQ4m_TfReturn(TfParams& p);
// The same return without clearing the host's end flags and counters first (what the
// runs before it left there stays). No menu key runs it.
void L4mQ4m_TfReturnNoClr(TfParams& p);
// L4m_ChkRebuild of the four rebuild areas; a failure: "Verify Rebuild data Failed!
// Ner:" and the total.
void L4m_ChkRebuildRun(TfParams& p);
// The host receive buffers of IDs 1 and 3; a failure: "Check Q4M Rcv Buffer failed!
// Tner=" and the count. Listed lines go to gL4mTfText (entries 1 to 1000).
void Q4m_ChkRxBuf(TfParams& p);
// Endless return and send loop with status checks before and after each pass; Esc at
// a key the loop reads ends it.
void L4m_TfLoopRoundTrip(TfParams& p);
// Endless return loop with status checks and a register log ("S" saves it as
// L4m-Q4m_Tf_log.txt); ends on Esc, or when a key is waiting at the end of a pass.
void L4mQ4m_TfLoop(TfParams& p);

// One transfer ID's data buffers and (N+ = 1) parity buffer, count = failing blocks;
// N+ = 2 cannot be checked: "L4m_ChkTf do not manage Raid N+2" and count 1. Verbose 1
// lists the failing blocks, 2 every block, in the text viewer.
void L4m_ChkTf(int storageSx, int n1KB, int n, int nPlus, int base1KB, int step1KB, int seed, int verbose,
               int& count);
// One rebuild area: block j holds sequence j x n + index.
void L4m_ChkRebuild(int storageSx, int n1KB, int n, int index, int base1KB, int seed, int verbose, int& count);
