// The road to one module PIC that the command and bootloader routines share: the
// codec-board UART of the module VSelMod selected, or a host-board UART by port and base.
#pragma once
#include <string>

#include "pic/module_pic_uart.h"

struct ModPicLink {
  bool host = false;  // host-board path (the Picx_ forms)
  int port = 0, base = 0;

  void Reset() const {
    if (host) Picx_UartReset(port, base);
    else TQ27n_PicUartReset();
  }
  void Send(const std::string& text) const {
    if (host) UartSendStr(port, base, text);
    else PicSendStr(text);
  }
  void Rcv(int count, int timeout, std::string& text, int quiet, int& error) const {
    if (host) UartRcvStr(port, base, count, timeout, text, quiet, error);
    else PicRcv(count, timeout, text, quiet, error);
  }
};

inline ModPicLink CodecPicLink() { return {}; }
inline ModPicLink HostPicLink(int port, int base) { return {true, port, base}; }

// An application command: the byte three times.
inline std::string PicCmd3(int byte) { return std::string(3, char(byte & 0xFF)); }

// Byte i of an answer, 0 when the answer is shorter.
inline int AnswerByte(const std::string& answer, size_t i) {
  return i < answer.size() ? uint8_t(answer[i]) : 0;
}
