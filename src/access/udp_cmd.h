// The UDP command layer: command datagrams to the boards' Linux systems, handed to the
// host board's UDP service (QmmServUdp), which sends them from the host board and hands
// the reply back. The PC opens no socket.
//
// Request datagram (UdpCmdHeader): bytes 0-1 the command code, big-endian; byte 2 the
// no-acknowledge flag (1: the peer sends no reply), set by Udp_SndCmd from gUdpNoAck;
// byte 3 zero; the command's fields from byte 4, big-endian unless a command says
// otherwise. Every request leaves at least 64 bytes long, and a datagram carries at most
// 1460 data bytes. The reply lands in the same buffer: byte 0 the status (0 = good), the
// command's reply fields after it, in most commands from byte 4.
//
// Results: positive, the reply length; 0, nothing came back (or the datagram went
// without acknowledgement, or gUdp_PC = 1 and nothing was sent); -1 a bad reply status;
// -2 no reply to a wrapper that needs one; -99 the host mailbox reported an error
// status; other negative values are the host service's own codes, passed on.
//
// All wrappers share the one buffer G.gUdpBuf (2048 bytes): a caller copies what it
// needs from a reply before the next UDP call.
#pragma once
#include <cstdint>
#include <span>

namespace UdpCmd {

inline constexpr uint16_t Version = 0x0001;
inline constexpr uint16_t Read = 0x0002;
inline constexpr uint16_t Write = 0x0003;
inline constexpr uint16_t I2c = 0x0005;
inline constexpr uint16_t Spi = 0x0007;
inline constexpr uint16_t Flags = 0x0009;
inline constexpr uint16_t File = 0x000F;
inline constexpr uint16_t RwMultiple = 0x0011;
inline constexpr uint16_t DdrEx = 0x0014;
inline constexpr uint16_t Cmd23 = 0x0017;
inline constexpr uint16_t PciCfg = 0x8000;
inline constexpr uint16_t RdDdr = 0x8002;
inline constexpr uint16_t WrDdr = 0x8003;
inline constexpr uint16_t Ucode = 0x8004;
inline constexpr uint16_t DbgSas0 = 0x8005;
inline constexpr uint16_t DbgSas1 = 0x8006;
inline constexpr uint16_t SasPhy = 0x800A;

// Sub-commands of File (byte 4).
inline constexpr uint8_t FileData = 0;
inline constexpr uint8_t FileRunScript = 1;
inline constexpr uint8_t FileReboot = 10;

// The shortest request and reply limit, and the most data bytes of one datagram.
inline constexpr int kMinLength = 64;
inline constexpr int kMaxData = 1460;
// The longest request the block transfers make: a 12-byte header and 1460 data bytes.
inline constexpr int kMaxRequest = 12 + kMaxData;

}  // namespace UdpCmd

// Where the fields of a request datagram stand.
struct UdpCmdHeader {
  static constexpr int kCode = 0;    // 16 bits, big-endian
  static constexpr int kNoAck = 2;   // 1: the peer sends no reply
  static constexpr int kZero = 3;    // always 0
  static constexpr int kFields = 4;  // the command's own fields
};

// Sends request bytes 0 to requestLen - 1 and takes the reply into reply from its byte
// 0, within timeoutMs. Lengths below 64 are raised to 64; bytes 2 and 3 of the request
// are filled here. With gUdp_PC = 1 nothing is sent and the result is 0. A one-shot
// gUdpNoAck send asks for no reply and is cleared by the send; its result is 0 unless
// the host service failed. A negative result is shown as "Udp_SndCmd - Error: <result>"
// unless gUdpQuiet is 1.
int Udp_SndCmd(std::span<uint8_t> request, int requestLen, std::span<uint8_t> reply, int replyLimit, int timeoutMs);

// The same exchange on G.gUdpBuf, request and reply alike.
int UdpSend(int requestLen, int replyLimit, int timeoutMs);
// The result of the last UdpSend, for callers of wrappers that do not pass it on (a
// typed read returns its value, whatever came back) and must know whether the peer
// answered before they act on the value.
int UdpLastResult();

// The result itself when it is 0 or negative; else -1 when reply status byte 0 of
// gUdpBuf is not 0, else 0.
int UChkStatus(int result);
// gUdpNoAck = bit 0 of gUdpPeerNoAck: the next send goes without acknowledgement when
// the peer allows it.
void UNoAckIfPeer();

// Big-endian fields of gUdpBuf: 1 to 8 bytes from byte at.
void UdpPutBe(int at, uint64_t value, int bytes);
uint64_t UdpGetBe(int at, int bytes);
// Bytes 0-1: the command code.
void UdpSetCode(uint16_t code);

// The socket library of the original platform needs starting and releasing around the
// program; Linux sockets need neither, and this layer opens none, so both do nothing.
void WsaStart();
void WsaStop();
