// Short texts taken from files and from the operator: dotted IP addresses, the lines of
// the audio sample files, the hexadecimal answers typed at the I2C and retimer screens,
// the numbers typed into the mailbox memory editor, the SDTI menu's register keys, the
// bidirectional pattern typed at the TULP menu and the date and time typed at the host
// board's I2C menu (the text's first line the date, the rest the time).
#include <cstdint>
#include <string>

#include "audio/hbuf_fill.h"
#include "buffers/sdti.h"
#include "codec_base/dpr_tools.h"
#include "fpga_module/i2c_hex_answer.h"
#include "host_storage/q4m_i2c.h"
#include "fuzz_console.h"
#include "ip/ip_cores.h"
#include "sdi_io/tulp_menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t value = 0;
  Udp_Str2IP(text, value);
  SplBufSample(text);
  HexValueAnswer(text, value);
  DprTypedNumber(text);
  SdtiTypedNumber(text);
  TulpBidirPattern(text);
  const size_t cut = text.find('\n');
  int64_t dateTime = 0;
  RtcTypedDateTime(text.substr(0, cut), cut == std::string::npos ? "" : text.substr(cut + 1), 1767268800, dateTime);
  return 0;
}
