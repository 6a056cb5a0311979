// Version tools of the host and storage boards that no menu opens: a loop of version
// requests, the host FPGA's build words, and the storage board's version wait.
#pragma once
#include <cstdint>
#include <string>

// Sends the version request (mailbox command 1) again and again, each with the checked
// acknowledge wait of 50 ms, until a key: the keyboard is read after every 50 requests.
void QmmVersionLoop();

// The words at gFpgaHbufBase + 0x1010 and + 0x100C of a Q4M host board (its FPGA's build
// date and time); 0xFFFFFFFF and 0x0FFFFFFF for any other host board.
void RdQ4mFpgaWords(uint32_t& word1010, uint32_t& word100C);

// The storage board's twin of the host version wait. Without a TQ27L module: the error
// line "TQ27L Module not detected!" and ucVersion "Unknown". With one: run mode 1, then
// timeoutMs / 100 passes, each sending the version request and reading the handshake for
// up to 100 ms (the keyboard every 256 reads: a key ends the attempt); from the tenth
// pass without answer row 24 shows "Waiting for uC Version - L4M". A first attempt without
// answer is followed by one more after run mode 2 ("Reset + Waiting for uC Version - L4M");
// a second one shows "Get L4M Version Time Out!" for a second. An answer gives ucVersion
// the version text ("MM.mm   dd-dd-dd"); without one it stays as passed. The display flag
// shows nothing more.
void GetL4mVersion(int display, std::string& ucVersion, int timeoutMs);
