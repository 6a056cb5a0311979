/*
 * Builds the data bytes of each application command, runs the exchange over the link that
 * ZulpLink(Sx) or TulpLink() picks, and decodes the reply into the caller's outputs. Each command
 * has one helper in the anonymous namespace that both layers call, so the Zulp_ and Tulp_ entry
 * points differ only in their link. Channel configuration is the exception: there the layers
 * differ in the force bit and in how quiet is handled. A failed exchange either fills the outputs
 * with fixed fallback values or shows the error through ShowError. Nothing is kept between calls.
 */
#include "pic/sdi_app_cmds.h"

#include <array>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_rcmd.h"

namespace {

// The debug command's five data bytes, its character codes; both layers send the same word.
constexpr std::array<int32_t, 5> kDebugWord = {'D', 'E', 'B', 'U', 'G'};

// Any index outside the span, negatives included, reads 0, so callers may pass arrays shorter than
// nbrCh (or nbrCh x 9) elements.
int At(std::span<const int32_t> a, int i) { return i >= 0 && size_t(i) < a.size() ? a[size_t(i)] : 0; }

// A command without reply bytes whose error number nobody keeps.
void Plain(const SdiLink& link, int quiet, int command, std::span<const int32_t> data) {
  // The error is kept in a local and dropped; the command asks for no reply bytes and passes an
  // empty reply span.
  int error = 0;
  LinkRCmd(link, quiet, command, int(data.size()), 0, data, {}, error);
}

// The text is the link's name + "_RCmd_" + what; a negative error number shows as its 32-bit
// pattern because of the uint32_t cast.
void ShowError(const SdiLink& link, const char* what, int error) {
  ErrMsg(std::string(LinkName(link)) + "_RCmd_" + what + " - Error Nbr :" + Hex(uint32_t(error)));
}

void BrdInfo(const SdiLink& link, int quiet, int& type, int& revision, int& comp, std::string& key,
             std::string& desc, int& error) {
  // Zero-filled, so reply positions that are not written stay 0 when the key and description are
  // built.
  std::array<int32_t, kBrdInfoLen> info{};
  LinkRCmd(link, quiet, kRCmdBrdInfo, 0, kBrdInfoLen, {}, info, error);
  // On any error every output gets the no-board values instead of a partial reply.
  if (error != 0) {
    type = revision = comp = kNoBoard;
    key = kNoBoardKey;
    desc = kNoBoardDesc;
    return;
  }
  // Type, revision and component are taken as they came; the key and the description are built
  // from all eight bytes, and the description's wording follows link.tulp.
  type = info[0];
  revision = info[1];
  comp = info[2];
  key = BoardKey(info);
  desc = BoardDesc(info, link.tulp);
}

void RdAnalog(const SdiLink& link, int quiet, float& value1, float& value2, int& error) {
  std::array<int32_t, 4> r{};
  LinkRCmd(link, quiet, kRCmdRdAnalog, 0, int(r.size()), {}, r, error);
  if (error != 0) {
    value1 = value2 = 0.0f;
    return;
  }
  // Each 10-bit reading is the high byte times 4 plus the top two bits of the low byte, e.g. r[0]
  // = 0x80 and r[1] = 0x40 give 512 | 1 = 513, so value1 = 513 / 1024 x 2.048 = 1.026.
  const int reading1 = r[0] * 4 | r[1] >> 6, reading2 = r[2] * 4 | r[3] >> 6;
  value1 = float(reading1) / 1024.0f * 2.048f;
  value2 = float(reading2) / 1024.0f * 4.096f;
}

void Cmd14(const SdiLink& link, int value1, int value2) {
  // Each value is split high byte then low byte, e.g. 0x1234 sends 0x12, 0x34; bits above 16 are
  // dropped.
  const std::array<int32_t, 4> data = {value1 >> 8 & 0xFF, value1 & 0xFF, value2 >> 8 & 0xFF, value2 & 0xFF};
  Plain(link, 0, kRCmdCmd14, data);
  // The key wait follows every command 14, whatever its error.
  PressAnyKey();
}

// The data of a channel configuration command.
std::vector<int32_t> ChConfData(int nbrCh, int ch0, int force, std::span<const int32_t> rxRates,
                                std::span<const int32_t> txRates, std::span<const int32_t> rxPatOff,
                                std::span<const int32_t> txPatOff, std::span<const int32_t> playOut) {
  // Two header bytes come first, then two bytes per channel; an nbrCh of 0 or less sends only the
  // header.
  std::vector<int32_t> d = {nbrCh & 0xFF, ch0 & 0xFF};
  for (int i = 0; i < nbrCh; ++i) {
    // Example: receive rate 3, receive pattern off 1, force 0, play 1 give 3 | 16 | 0 | 128 = 147;
    // transmit rate 2 with pattern on gives 2.
    d.push_back((At(rxRates, i) & 0xF) | (At(rxPatOff, i) & 1) << 4 | (force & 1) << 6 | (At(playOut, i) & 1) << 7);
    d.push_back((At(txRates, i) & 0xF) | (At(txPatOff, i) & 1) << 4);
  }
  return d;
}

}  // namespace

void Zulp_RCmd_Boot(int Sx, int quiet) { Plain(ZulpLink(Sx), quiet, kRCmdBoot, {}); }

void Zulp_RCmd_SetByte(int Sx, int quiet, int value) {
  const std::array<int32_t, 1> data = {value & 0xFF};
  Plain(ZulpLink(Sx), quiet, kRCmdSetByte, data);
}

void Zulp_RCmd_BrdInfo(int Sx, int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                       int& error) {
  BrdInfo(ZulpLink(Sx), quiet, type, revision, comp, key, desc, error);
}

// Sent with quiet 0 on every call.
void Zulp_RCmd_Debug(int Sx) { Plain(ZulpLink(Sx), 0, kRCmdDebug, kDebugWord); }

void Zulp_RCmd_QuaInfo(int Sx, std::span<int32_t> reply) {
  int error = 0;
  // Asks for kQuaInfoLen reply bytes into the caller's span; this entry point takes no quiet flag.
  Zulp_RCmd(Sx, 0, kRCmdQuaInfo, 0, kQuaInfoLen, {}, reply, error);
  if (error != 0) ShowError(ZulpLink(Sx), "QuaInfo", error);
}

void Zulp_RCmd_RdAnalog(int Sx, int quiet, float& value1, float& value2, int& error) {
  RdAnalog(ZulpLink(Sx), quiet, value1, value2, error);
}

void Zulp_RCmd_Cmd14(int Sx, int value1, int value2) { Cmd14(ZulpLink(Sx), value1, value2); }

void Zulp_RCmd_ChConf(int Sx, int nbrCh, int ch0, int force, std::span<const int32_t> rxRates,
                      std::span<const int32_t> txRates, std::span<const int32_t> rxPatOff,
                      std::span<const int32_t> txPatOff, std::span<const int32_t> playOut, int quiet) {
  const std::vector<int32_t> d = ChConfData(nbrCh, ch0, force, rxRates, txRates, rxPatOff, txPatOff, playOut);
  int error = 0;
  // The exchange always runs with quiet 1, so the only message is this routine's own, and quiet 1
  // from the caller silences that too.
  Zulp_RCmd(Sx, 1, kRCmdChConf, int(d.size()), 0, d, {}, error);
  if (error != 0 && quiet == 0) ShowError(ZulpLink(Sx), "ChConf", error);
}

void Zulp_RCmd_ChStatus(int Sx, int nbrCh, int ch0, std::span<int32_t> status) {
  const std::array<int32_t, 2> d = {nbrCh & 0xFF, ch0 & 0xFF};
  int error = 0;
  // One status byte per channel is asked for, so status should hold nbrCh elements.
  Zulp_RCmd(Sx, 0, kRCmdChStatus, int(d.size()), nbrCh, d, status, error);
  if (error != 0) ShowError(ZulpLink(Sx), "ChStatus", error);
}

void Zulp_RCmd_ChConfParam(int Sx, int nbrCh, int ch0, std::span<const int32_t> table, int quiet) {
  // Checked before anything is sent; an nbrCh of 0 or less passes and sends only the two header
  // bytes.
  if (nbrCh > 2) {
    ErrMsg("Zulp_RCmd_ChConfParam - Too high value for NbrCh:" + StrT(nbrCh));
    return;
  }
  std::vector<int32_t> d = {nbrCh & 0xFF, ch0 & 0xFF};
  // Every table byte is masked to 8 bits, e.g. nbrCh 2 sends 2 + 18 = 20 bytes.
  for (int i = 0; i < nbrCh * kChParamLen; ++i) d.push_back(At(table, i) & 0xFF);
  int error = 0;
  Zulp_RCmd(Sx, 1, kRCmdChConfParam, int(d.size()), 0, d, {}, error);
  if (error != 0 && quiet == 0) ShowError(ZulpLink(Sx), "ChConfParam", error);
}

// The Tulp entry points run the same helpers on TulpLink().
void Tulp_RCmd_Boot(int quiet) { Plain(TulpLink(), quiet, kRCmdBoot, {}); }

void Tulp_RCmd_SetByte(int quiet, int value) {
  const std::array<int32_t, 1> data = {value & 0xFF};
  Plain(TulpLink(), quiet, kRCmdSetByte, data);
}

void Tulp_RCmd_BrdInfo(int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                       int& error) {
  BrdInfo(TulpLink(), quiet, type, revision, comp, key, desc, error);
}

void Tulp_RCmd_Debug() { Plain(TulpLink(), 0, kRCmdDebug, kDebugWord); }

void Tulp_RCmd_RdAnalog(int quiet, float& value1, float& value2, int& error) {
  RdAnalog(TulpLink(), quiet, value1, value2, error);
}

void Tulp_RCmd_Cmd14(int value1, int value2) { Cmd14(TulpLink(), value1, value2); }

void Tulp_RCmd_ChConf(int nbrCh, int ch0, std::span<const int32_t> rxRates, std::span<const int32_t> txRates,
                      std::span<const int32_t> rxPatOff, std::span<const int32_t> txPatOff,
                      std::span<const int32_t> playOut) {
  // Force is fixed at 0, so bit 6 of every first channel byte is clear on this layer.
  const std::vector<int32_t> d = ChConfData(nbrCh, ch0, 0, rxRates, txRates, rxPatOff, txPatOff, playOut);
  int error = 0;
  // Quiet 0 is passed to the exchange here.
  Tulp_RCmd(0, kRCmdChConf, int(d.size()), 0, d, {}, error);
  if (error != 0) ShowError(TulpLink(), "ChConf", error);
}
