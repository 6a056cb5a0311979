// Detection of the host board: its type and whether its microcontroller answers, and
// the host-side FPGA addresses.
#pragma once
#include <string>

// One version request on the host mailbox (command 1 and the pending mark, the
// doorbell), then about a millisecond of handshake reads (gDprPollsPerMs + 1), the last
// one deciding: with a zero high nibble answered = 1, major and minor from mailbox bytes
// 2 and 3 and ucText "MM.mm   dd-dd-dd" from bytes 2 to 6; else answered = 0 and the
// other outputs stay. It does not use the acknowledge wait.
void QmmPollVersion(int& major, int& minor, std::string& ucText, int& answered);
// The version answer in the mailbox as that text: "MM.mm   dd-dd-dd".
std::string DprVersionText();

// Finds the host board (a Q4M by its ID register, else by the version its
// microcontroller answers: 1.0-1.2 type 0, 1.3 to 32.x type 1, above 32 the D3OD, type
// 2) into gEnQ3M, -1 for none. The host processor is released (a Q4M also has its CDL
// configured when it is not) and the version polled every 250 ms, at most timeoutMs;
// then once more after a reset pulse. A key ends the first phase and aborts the second.
// Row 24 shows the progress ("Waiting for uC Version - <board> - <s>", "Reset + Wait for
// uC Version - ..."), and the end of a wait without answer ("Get QMM Version - Time Out!"
// or "... - User Abort!"). A Q4M gets gRevRvq = its ID and gHboot 1 when its
// microcontroller's major version is up to 32, a wait without answer counting as
// version 0 (so a silent one still gives 1); no host board gets 0xFF and 0; the
// first-generation types and the D3OD leave both as they were.
// hwVersion: the Q4M's identification and its FPGA build stamp ("Q4M  ID:D0 ...
// RBF:<date> <time>"), "QMM Board not detected" or "QMM not detected"; ucVersion: the answered version, "QMM uC unknown  " without a host
// board, else as passed. display 1 then prints the results as diagnostic rows
// ("Hw_Version$...: " and so on) with a Q4M's FPGA build date and time words.
void GetQmmVersion(int display, std::string& hwVersion, std::string& ucVersion, int timeoutMs);

// The host FPGA addresses in the host processor's space: gFpgaHbufBase 0xFF200000,
// gPcDprBase 0xFF220000, gCodVidBase 0xFF230000, gCodVidCtlBase 0xFF230100, gFpgaCtlReg
// 0xFF238000, gQmmMemBase 0.
void SetFpgaBases();
