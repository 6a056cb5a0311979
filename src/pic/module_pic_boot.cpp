/*
 * Implements the PIC bootloader protocol once, over a ModPicLink. The exported TQ27n_ and Picx_
 * wrappers only choose the codec-board or host-board link and the name used in messages. Every
 * exchange sends a command first and then reads its answer with Rcv. Program and VerifyPic walk
 * the loaded hex image line by line through G.gHexCode_Nline and G.gHexCodeAdd, filling the shared
 * page buffer gPicPgWords for each page. Errors are shown on the error line and never stop a loop.
 */
#include "pic/module_pic_boot.h"

#include <cstdio>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/hex_code.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_link.h"
#include "platform/io.h"

namespace {

// The image byte address is twice the word address, so word 0x200 is byte 0x400.
constexpr int kAppFirstByte = 2 * kPicAppFirstWord;  // 0x400
constexpr int kFlashEndByte = 0x2000;

// The command name, then the word address high byte first.
std::string AddrCmd(const char* name, int wordAddress) {
  // For "R" at word 0x0200 the text is ESC, 'R', 0x02, 0x00.
  return std::string("\x1B") + name + char((wordAddress >> 8) & 0xFF) + char(wordAddress & 0xFF);
}

// The one-byte acknowledgement of erase and write: true for 0x00.
bool AckGood(const ModPicLink& link) {
  std::string a;
  int error = 0;
  // The error code is not looked at: a missing byte or any byte other than 0 counts as a bad
  // acknowledgement.
  link.Rcv(1, kPicAnswerMs, a, 0, error);
  return a.size() == 1 && a[0] == 0;
}

void BlVersion(const ModPicLink& link, std::string& text) {
  link.Send("\x1BV");
  std::string a;
  int error = 0;
  link.Rcv(4, kPicAnswerMs, a, 0, error);
  // Bytes that did not arrive read 0, so a silent PIC gives "00.00" for both versions.
  text = "BootLoader: " + Hex(AnswerByte(a, 0), 2) + "." + Hex(AnswerByte(a, 1), 2) + " Code: " +
         Hex(AnswerByte(a, 2), 2) + "." + Hex(AnswerByte(a, 3), 2);
}

void Read(const ModPicLink& link, int wordAddress, BArr<int>& words) {
  link.Send(AddrCmd("R", wordAddress));
  std::string a;
  int error = 0;
  link.Rcv(2 * kPicPageWords, kPicAnswerMs, a, 0, error);
  // For example, answer bytes 0x12 and 0x34 make the word 0x1234.
  for (int i = 0; i < kPicPageWords; ++i) words(i) = 256 * AnswerByte(a, size_t(2 * i)) + AnswerByte(a, size_t(2 * i + 1));
}

void EraseModPicPage(const ModPicLink& link, const char* name, int wordAddress) {
  link.Send(AddrCmd("ERASE", wordAddress));
  if (!AckGood(link)) ErrMsg(std::string(name) + " Erase bad ack!");
}

void WriteModPicPage(const ModPicLink& link, const char* name, int wordAddress, const BArr<int>& words) {
  link.Send(AddrCmd("ERASE", wordAddress));
  // Nothing is written when the erase is not acknowledged. The message shows the word address in
  // hexadecimal without leading zeros.
  if (!AckGood(link)) {
    char b[12];
    std::snprintf(b, sizeof b, "%X", unsigned(wordAddress));
    ErrMsg(std::string(name) + " Erase bad ack! " + b);
    return;
  }
  // The request is ESC, "WRITE", two address bytes and 64 data bytes, 72 bytes in all.
  std::string text = AddrCmd("WRITE", wordAddress);
  for (int i = 0; i < kPicPageWords; ++i) {
    text += char((words(i) >> 8) & 0xFF);
    text += char(words(i) & 0xFF);
  }
  link.Send(text);
  if (!AckGood(link)) ErrMsg(std::string(name) + " Write bad ack!");
}

void Program(const ModPicLink& link, const char* routine, const char* pageName) {
  // The image is checked before anything is erased, so a refused image leaves the flash untouched.
  if (!PicImageFitToProgram(routine)) return;
  // The first and last application pages are erased even when the image holds no data for them.
  EraseModPicPage(link, pageName, kPicAppFirstWord);
  EraseModPicPage(link, pageName, kPicAppLastPage);
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    plat::Scr().Print(" " + StrT(p));
    const int a = G.gHexCodeAdd(p);
    // Pages below byte 0x400 (the bootloader) or from 0x2000 on are skipped. For example, byte
    // 0x440 is written at word 0x220.
    if (a < kAppFirstByte || a >= kFlashEndByte) continue;
    for (int w = 0; w < kPicPageWords; ++w) gPicPgWords(w) = HexCodeWord(p, w);
    WriteModPicPage(link, pageName, a / 2, gPicPgWords);
  }
}

void VerifyPic(const ModPicLink& link, const char* routine, int& errors) {
  errors = 0;
  if (!PicImageFitToVerify(routine)) {
    // -1 separates "not checked" from zero differences.
    errors = -1;
    return;
  }
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    const int a = G.gHexCodeAdd(p);
    // Only the upper bound is applied here, so pages below 0x400 are compared too, unlike in
    // Program.
    if (a >= kFlashEndByte) continue;
    Read(link, a / 2, gPicPgWords);
    for (int w = 0; w < kPicPageWords; ++w) {
      const int expected = HexCodeWord(p, w);
      if (gPicPgWords(w) == expected) continue;
      // The differing word's address is the page's word address plus w.
      plat::Scr().PrintLine("Add_Word=" + Hex(a / 2 + w, 4) + " ExpData=" + Hex(expected, 4) +
                            " FlashData=" + Hex(gPicPgWords(w), 4));
      ++errors;
    }
  }
}

}  // namespace

// Half a firmware in a PIC leaves a module that may not start again: only an image that
// loaded cleanly and holds pages is programmed.
bool PicImageFitToProgram(const std::string& routine) { return HexCodeFit(routine, "programmed"); }

bool PicImageFitToVerify(const std::string& routine) {
  // Only the line count is checked, not whether the load was clean as PicImageFitToProgram
  // requires.
  if (G.gHexCode_Nline > 0) return true;
  ErrMsg(routine + " - Empty HexCode: " + HexCodeFile());
  return false;
}

void TQ27n_PicBlVersion(std::string& text) { BlVersion(CodecPicLink(), text); }

void Picx_BlVersion(int port, int base, std::string& text) {
  // Only this form initialises the UART; the other Picx_ forms do not.
  Picx_UartInit(kPicUartClockHz, kPicUartBaud, port, base);
  BlVersion(HostPicLink(port, base), text);
}

void TQ27n_PicRead(int wordAddress, BArr<int>& words) { Read(CodecPicLink(), wordAddress, words); }
void Picx_Read(int port, int base, int wordAddress, BArr<int>& words) {
  Read(HostPicLink(port, base), wordAddress, words);
}

void PIC_ErasePg(int wordAddress) { EraseModPicPage(CodecPicLink(), "PIC_WrPg", wordAddress); }
void Picx_ErasePg(int port, int base, int wordAddress) { EraseModPicPage(HostPicLink(port, base), "Picx_WrPg", wordAddress); }

void PIC_WrPg(int wordAddress, const BArr<int>& words) { WriteModPicPage(CodecPicLink(), "PIC_WrPg", wordAddress, words); }
void Picx_WrPg(int port, int base, int wordAddress, const BArr<int>& words) {
  WriteModPicPage(HostPicLink(port, base), "Picx_WrPg", wordAddress, words);
}

void TQ27n_PicProgram() { Program(CodecPicLink(), "TQ27n_PicProgram", "PIC_WrPg"); }
void Picx_Program(int port, int base) { Program(HostPicLink(port, base), "Picx_Program", "Picx_WrPg"); }

void TQ27n_PicVerify(int& errors) { VerifyPic(CodecPicLink(), "TQ27n_PicVerify", errors); }
void Picx_Verify(int port, int base, int& errors) { VerifyPic(HostPicLink(port, base), "Picx_Verify", errors); }
