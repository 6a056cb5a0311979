/*
 * Sends the bootloader's ESC commands over either link and reads their answers. ZulpPage and
 * TulpPage turn the caller's address into a PageAt, which ErasePage, WritePage and RdPg share to
 * build the command and word order and to word any message. Erase, write and lock each read one
 * answer byte through BootAnswerByte and show a message rather than return a fault. BlGetInfo
 * reads the 8 information bytes and builds the key and description as the application's board
 * information does, with a shorter head on Tulp.
 */
#include "pic/sdi_bootloader.h"

#include <array>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/hex_code.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_link.h"
#include "pic/zulp_com.h"

namespace {

// One character narrower than BoardDesc's 8-character head.
constexpr int kTulpDescHead = 7;  // name, "_A" and revision on the Tulp layer

// ESC, the word, and the wire address high byte first.
std::string PageCmd(const char* word, int wireAddress) {
  // Only the low 16 bits of the address go out, e.g. wire 0x0123 sends ESC "ERASE" 0x01 0x23.
  return std::string(1, kSdiEsc) + word + char((wireAddress >> 8) & 0xFF) + char(wireAddress & 0xFF);
}

// A page command of either layer: its wire address, the byte order of its words, and the
// address as its messages show it.
struct PageAt {
  SdiLink link;
  bool byteWide = false;
  int wire = 0;
  std::string shown;  // "Add_Byte=..." or "Add=..."
};

PageAt ZulpPage(int Sx, int ByteWide, int byteAddress) {
  // Example: byte address 0x0800 puts 0x0400 on the wire for a word-wide PIC and 0x0800 for the
  // byte-wide one, while both messages show 0x800.
  const int wire = ByteWide != 0 ? byteAddress : byteAddress >> 1;
  return {ZulpLink(Sx), ByteWide != 0, wire, "Add_Byte=" + Hex(uint32_t(byteAddress))};
}

PageAt TulpPage(int wordAddress) { return {TulpLink(), false, wordAddress, "Add=" + Hex(uint32_t(wordAddress))}; }

// The one answer byte of an erase, write or lock; -1 when none came.
int BootAnswerByte(const SdiLink& link, int timeout) {
  // The receive error is ignored; only whether a byte came matters, and -1 can never equal a
  // received byte.
  std::string answer;
  int error = 0;
  LinkWait(link, 0, 1, timeout, answer, error);
  // The uint8_t cast keeps bytes above 0x7F positive.
  return answer.empty() ? -1 : uint8_t(answer[0]);
}

void Lock(const SdiLink& link) {
  LinkPrint(link, 0, std::string(1, kSdiEsc) + "LOCK");
  // Lock waits the general serial timeout; erase and write use the longer kBootWaitTimeout.
  const int ack = BootAnswerByte(link, G.gSerTimeout);
  // Since 0 is the only accepted answer, "Ack=0" in this message means no answer came.
  if (ack != 0) ErrMsg(std::string(LinkName(link)) + "_PIC_Lock bad ack!  Ack=" + Hex(uint32_t(ack < 0 ? 0 : ack)));
}

void ErasePage(const PageAt& p) {
  LinkPrint(p.link, 0, PageCmd("ERASE", p.wire));
  if (BootAnswerByte(p.link, kBootWaitTimeout) != 0)
    ErrMsg(std::string(LinkName(p.link)) + "_PIC_ErasePg bad ack!  " + p.shown);
}

void WritePage(const PageAt& p, const BArr<int>& words) {
  std::string text = PageCmd("WRITE", p.wire);
  for (int k = 0; k < kPicPageWords; ++k) {
    // Word 0x1234 goes out as 0x12 then 0x34 word-wide, as 0x34 then 0x12 byte-wide.
    const char low = char(words(k) & 0xFF), high = char((words(k) >> 8) & 0xFF);
    text += p.byteWide ? low : high;
    text += p.byteWide ? high : low;
  }
  LinkPrint(p.link, 0, text);
  if (BootAnswerByte(p.link, kBootWaitTimeout) != 0)
    ErrMsg(std::string(LinkName(p.link)) + "_PIC_WrPg Write bad ack!  " + p.shown);
}

void RdPg(const PageAt& p, BArr<int>& words) {
  LinkPrint(p.link, 0, PageCmd("READ", p.wire));
  std::string answer;
  int error = 0;
  // The receive error is ignored; words are built from whatever bytes arrived.
  LinkWait(p.link, 0, 2 * kPicPageWords, G.gSerTimeout, answer, error);
  for (int k = 0; k < kPicPageWords; ++k) {
    const int first = AnswerAt(answer, size_t(2 * k)), second = AnswerAt(answer, size_t(2 * k + 1));
    // The inverse of WritePage's byte order, so a written page reads back as the same words.
    words(k) = p.byteWide ? second << 8 | first : first << 8 | second;
  }
}

void BlGetInfo(const SdiLink& link, int quiet, int& type, int& revision, int& comp, std::string& key,
               std::string& desc, int& error) {
  LinkPrint(link, 0, std::string(1, kSdiEsc) + "V");
  std::string answer;
  LinkWait(link, quiet, kBrdInfoLen, G.gSerTimeout, answer, error);
  // A selector that reaches no UART brings nothing, without a fault of its own.
  if (error == 0 && answer.size() < size_t(kBrdInfoLen)) error = kComTimeout;
  if (error != 0) {
    type = revision = comp = kNoBoard;
    key = kNoBoardKey;
    desc = kNoBoardDesc;
    return;
  }
  std::array<int32_t, kBrdInfoLen> info{};
  // Copied through AnswerAt, so positions past the answer read 0.
  for (size_t i = 0; i < info.size(); ++i) info[i] = AnswerAt(answer, i);
  type = info[0];
  revision = info[1];
  comp = info[2];
  key = BoardKey(info);
  // On Zulp the description is the same one the application's board information gives.
  if (!link.tulp) {
    desc = BoardDesc(info, false);
    return;
  }
  // The older bootloader menus know fewer boards (not the Q4m4S) and a shorter head.
  std::string head = (type == 128 ? "T80" : BrdTypeName(type, true)) + "_A" + Hex(uint32_t(revision));
  // Padded or cut to 7 characters, then BoardDesc's text from its 9th character on (after its own
  // 8-character head) follows; e.g. type 5, revision 1 gives "2U2S_A1".
  head.resize(kTulpDescHead, ' ');
  desc = head + BoardDesc(info, true).substr(8);
}

}  // namespace

void Zulp_BlGetInfo(int Sx, int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                    int& error) {
  BlGetInfo(ZulpLink(Sx), quiet, type, revision, comp, key, desc, error);
}

void Tulp_BlGetInfo(int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                    int& error) {
  BlGetInfo(TulpLink(), quiet, type, revision, comp, key, desc, error);
}

void Zulp_PIC_Lock(int Sx) { Lock(ZulpLink(Sx)); }
void Tulp_PIC_Lock() { Lock(TulpLink()); }

// ByteWide decides both the wire address and the byte order of the page commands.
void Zulp_PIC_ErasePg(int Sx, int ByteWide, int byteAddress) { ErasePage(ZulpPage(Sx, ByteWide, byteAddress)); }
void Tulp_PIC_ErasePg(int wordAddress) { ErasePage(TulpPage(wordAddress)); }

void Zulp_PIC_WrPg(int Sx, int ByteWide, int byteAddress, const BArr<int>& words) {
  WritePage(ZulpPage(Sx, ByteWide, byteAddress), words);
}
void Tulp_PIC_WrPg(int wordAddress, const BArr<int>& words) { WritePage(TulpPage(wordAddress), words); }

void Zulp_PIC_RdPg(int Sx, int ByteWide, int byteAddress, BArr<int>& words) {
  RdPg(ZulpPage(Sx, ByteWide, byteAddress), words);
}
void Tulp_PIC_RdPg(int wordAddress, BArr<int>& words) { RdPg(TulpPage(wordAddress), words); }
