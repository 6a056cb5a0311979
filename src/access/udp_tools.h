// Small helpers around the UDP command layer that nothing calls yet: the flag word of a
// version text, a dump of the UDP buffer, the IPMI refusal, and plain text exchange on
// a socket somebody else opened, with the Windows Sockets error texts.
#pragma once
#include <cstdint>
#include <string>

// Finds "- Flags : " in a version text and reads the next 8 characters as hexadecimal
// into flags (0; -1 when the marker is missing, flags unchanged); then prints "Any key
// to continue" and waits for a key.
int UParseFlags(const std::string& version, int32_t& flags);

// Clears the screen and shows the title, an empty line, a column header and the first
// 256 bytes of gUdpBuf in 16 lines (offset, bytes, characters 32 to 127 or blanks), then
// PressAnyKey.
void UDumpBuf(const std::string& title);

// "IPMI command not available for this Board" through ErrMsg.
void UIpmi_NotAvail();

// The text's bytes sent on the socket: the count sent (0 for an empty text, negative
// when the send failed).
int SockSendStr(int socket, const std::string& text);
// What one receive brings (at most 65536 bytes), each byte appended to the text: the
// count received (negative when the receive failed).
int SockRecvStr(int socket, std::string& text);
// The standard short description of a Windows Sockets error code, "Unknown error." for
// others.
std::string WsaErrText(int code);
