// The host board's UDP service (code 0x91): the host processor sends a datagram from the
// mailbox to a board's Linux, waits for the reply and puts it back into the mailbox.
//
// Mailbox: 2-3 zero; 4-7 the IPv4 address (first octet in bits 31-24); 8-9 the port;
// 10-11 the bytes to send (Nwr); 12-13 the most reply bytes accepted (Nrd); 14-15 the
// reply time-out in units of 10 ms; 16-19 the host's result (bytes received or a
// negative error code); from 32 the datagram out and the reply back. All little-endian.
#pragma once
#include <cstdint>
#include <span>

// Sends the first nwr request bytes to address:port and copies the reply into reply from
// its byte 0. The wait is the default 100 ms for a time-out of 0, else 2 × timeout + 2
// ms, without the status check; the service reports the host's status itself:
//  - executed: the result is the host's count, or its negative error code as it is;
//    nothing received for a datagram sent shows "Service UDP Error QmmCmdAck=0x0
//    iRes=0" (a receive-only request that found nothing is not an error);
//  - any other status: "Service UDP Error due to Qmm Cmd Execute error QmmCmdAck=0x.."
//    and -99.
// quiet = 1 keeps both lines off the screen; the result is the same.
// No more than nrd bytes (nor more than the reply array holds) are copied, and a count
// above that is given back as the count copied. A request or reply limit that does not
// fit the mailbox from byte 32 below the reset byte (or is negative, or larger than its
// array) is refused with "QmmServUdp - Count out of range: <count>" and -99, quiet or
// not, and nothing is sent.
int QmmServUdp(uint32_t address, int port, std::span<const uint8_t> request, int nwr, std::span<uint8_t> reply,
               int nrd, int timeoutMs, int quiet);
