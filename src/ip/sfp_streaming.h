// The two 10 Gb/s Ethernet ports (SFP cages) of a codec module brought up and test
// streams started on them, so that each port sends to the other (a loop between SFP1 and
// SFP2). Everything goes to the codec module selected last for the mailbox (VSelMod):
// SFP1 is the stream core at 0x1300, SFP2 the one at 0x1340 (their words as in
// ip_cores.h); nothing here selects a module, returns an error or shows an error line:
// every outcome is a console line.
//
// A port given node n is 192.168.0.0 + n with the MAC address 02:9A:3E:02:C0:00 + n
// (both sums of 32 bits that wrap), mask 255.255.255.0, gateway 192.168.0.1. A port
// carries stream 4 (SFP1) or 3 (SFP2); the loop sends SFP1's stream 4 to SFP2's address
// and SFP2's stream 3 to SFP1's.
//
// A stream's status byte (+ 0x3C) counts by bits 0 and 4 only: 0x01 ready (link up,
// destination resolved), 0x11 address resolution pending, 0x00 and 0x10 no link.
#pragma once
#include <cstdint>

enum class SfpPort { Sfp1 = 1, Sfp2 = 2 };

// How a stream start speaks. Loop: "SFP1 ..."/"SFP2 ..." lines, the retry line on row 22
// (SFP1) or 20 (SFP2). Single: the port's name left out, the retry line on row 19, the
// start asked for ("Start Streaming (Y/N)") and a key waited for at the end.
enum class SfpMsgStyle { Loop, Single };
// What a resolved stream does: started at once, left ready for the caller to start
// (Xcvr_SfpStreamGo), or started when the operator answers "Y" to the question.
enum class SfpStartPolicy { AtOnce, Deferred, Ask };
enum class SfpStreamOutcome { Started, Ready, LinkError, ArpError };

// The stream a port carries: 4 on SFP1, 3 on SFP2.
int SfpPortStream(SfpPort port);
// Unicast 192.168.0.0 + node and multicast 239.255.0.0 + node, wrapping.
int32_t SfpNodeAddress(int32_t node);
int32_t SfpGroupAddress(int32_t node);

// Port bring-up, in two halves for the menus that set the lane up and ask the node in
// between. First half: the port's stream selected (status byte 2 x stream) and the core
// put to configuring (0x87).
void Xcvr_SfpPortPrepare(SfpPort port);
// Second half: MAC address, own address, mask and gateway of node n, the core addressed
// (0x80); at the cursor "Wait <w> seconds so that SFP<p> physical link,... has time to
// establish !" and a pause of w seconds that a key shortens (the key stays unread);
// then running (0x280).
void Xcvr_SfpPortAddress(SfpPort port, int32_t node, int waitSeconds);
// Both halves.
void Xcvr_SfpPortUp(SfpPort port, int32_t node, int waitSeconds);

// Stream start, in two halves for the keys that ask the destination in between. First
// half: the stream selected (status byte 2 x stream) and the core to stream set-up
// (0x180).
void Xcvr_SfpStreamPrepare(SfpPort port, int stream);
// Second half: port pair 0xC222C111, destination and stream number; the status read
// once and classified. While the resolution is pending the stream number is written
// again and the status read again, at most 2047 times, each try counted on the retry
// row ("<label> <k> request unanswered!", rewritten in place); the 2048th count ends in
// the address resolution error. A status without link at any read is the link error.
// A resolved stream is then started (status byte 2 x stream + 1) or not, as the policy
// says. Messages follow one a line from the cursor (below the retry line after retries).
SfpStreamOutcome Xcvr_SfpStreamResolve(SfpPort port, int stream, int32_t destination, SfpMsgStyle style,
                                       SfpStartPolicy policy);
// Both halves.
SfpStreamOutcome Xcvr_SfpStreamStart(SfpPort port, int stream, int32_t destination, SfpMsgStyle style,
                                     SfpStartPolicy policy);
// Starts a resolved stream (status byte 2 x stream + 1) and says so in the style's words.
void Xcvr_SfpStreamGo(SfpPort port, int stream, SfpMsgStyle style);

// The loop's two streams, after both ports are up: SFP2's stream 3 to sfp2Destination
// (retry row 20), left ready; SFP1's stream 4 to sfp1Destination (retry row 22), started
// at once; then SFP2's, when it was ready. A fault on SFP2 does not stop SFP1.
void Xcvr_SfpLoopStreams(int32_t sfp2Destination, int32_t sfp1Destination);

// The whole loop from row 18: SFP2 up as node 2, SFP1 as node 1 (a second's wait each),
// then the two streams to each other's unicast address.
void Xcvr_StartSfpStreaming();
