/*
 * Programs and verifies a PIC's flash from the HEX image whose pages G.gHexCodeAdd lists, numbered
 * 1 to G.gHexCode_Nline, on either serial layer. FlashPic hides the layer: the Zulp page routines
 * take image byte addresses with the selector and width, and the Tulp ones take word addresses,
 * half the byte address. ProgAll erases every application page before writing any, filling
 * gPicPgWords from the image just before each write. VerifyAll reads each page into that same
 * buffer and compares it word by word. The Flash entry points enter the bootloader, pause 100 ms,
 * load the file from the PIC folder and run the passes asked for.
 */
#include "pic/sdi_flash.h"

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/files.h"
#include "console/msgline.h"
#include "pic/hex_code.h"
#include "pic/pic_fw_list.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_bootloader.h"
#include "pic/sdi_detect.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

constexpr int kFlashEnd = 0x10000;
constexpr int kAfterBootMs = 100;

// A PIC's flash as the passes reach it: its layer, width and application area, and how
// its addresses are shown.
struct FlashPic {
  bool tulp = false;
  int Sx = 0;
  int byteWide = 0;

  const char* Name() const { return tulp ? "Tulp" : "Zulp"; }
  // Pages below this belong to the bootloader and are never erased or written.
  int AppStart() const { return byteWide != 0 ? 0x800 : 0x400; }
  // The address of a page as progress shows it and the page routines take it.
  int Shown(int base) const { return tulp ? base / 2 : base; }
  void Erase(int base) const {
    if (tulp) Tulp_PIC_ErasePg(base / 2);
    else Zulp_PIC_ErasePg(Sx, byteWide, base);
  }
  void Write(int base) const {
    if (tulp) Tulp_PIC_WrPg(base / 2, gPicPgWords);
    else Zulp_PIC_WrPg(Sx, byteWide, base, gPicPgWords);
  }
  void Read(int base) const {
    if (tulp) Tulp_PIC_RdPg(base / 2, gPicPgWords);
    else Zulp_PIC_RdPg(Sx, byteWide, base, gPicPgWords);
  }
  // The difference line's address of word k of the page at base.
  std::string WordAt(int base, int k) const {
    // For base 0x800 and word 3, Tulp shows Add_Word=0403 and Zulp shows Add_Byte=0806.
    return tulp ? "Add_Word=" + Hex(uint32_t(base / 2 + k), 4) : "Add_Byte=" + Hex(uint32_t(base + 2 * k), 4);
  }
};

void ProgAll(const FlashPic& pic, int verbose) {
  if (!HexCodeFit(std::string(pic.Name()) + "_PIC_ProgAll", "programmed")) return;
  plat::Screen& s = plat::Scr();
  // Only pages from AppStart up to 0xFFFF are erased and written.
  auto inArea = [&pic](int p) { return G.gHexCodeAdd(p) >= pic.AppStart() && G.gHexCodeAdd(p) < kFlashEnd; };
  auto progress = [&](int p) {
    if (verbose > 0) s.Print(Hex(uint32_t(pic.Shown(G.gHexCodeAdd(p))), 4) + " ");
  };
  if (verbose > 0) s.Print("ERASE:");
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    if (!inArea(p)) continue;
    progress(p);
    pic.Erase(G.gHexCodeAdd(p));
  }
  if (verbose > 0) {
    s.NewLine();
    s.NewLine();
    s.Print("WRITE:");
  }
  // Writing starts only after every application page has been erased.
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    if (!inArea(p)) continue;
    progress(p);
    // gPicPgWords is shared with the page routines, so it must be filled for this page right
    // before Write.
    for (int k = 0; k < kPicPageWords; ++k) gPicPgWords(k) = HexCodeWord(p, k);
    pic.Write(G.gHexCodeAdd(p));
  }
}

void VerifyAll(const FlashPic& pic, int verbose, int& errors) {
  // The count starts at 0 and becomes -1 when the image is refused.
  errors = 0;
  if (!HexCodeFit(std::string(pic.Name()) + "_PIC_VerifyAll", "verified")) {
    errors = -1;
    return;
  }
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    const int base = G.gHexCodeAdd(p);
    // Pages below AppStart are still compared; only those at 0x10000 and above are skipped.
    if (base >= kFlashEnd) continue;
    pic.Read(base);
    for (int k = 0; k < kPicPageWords; ++k) {
      const int expected = HexCodeWord(p, k);
      if (gPicPgWords(k) == expected) continue;
      if (verbose > 0)
        plat::Scr().PrintLine(pic.WordAt(base, k) + " ExpData=" + Hex(uint32_t(expected), 4) +
                              " FlashData=" + Hex(uint32_t(gPicPgWords(k)), 4));
      ++errors;
    }
  }
}

// Loads the file from the PIC folder and programs and verifies it as asked.
void FlashFile(const FlashPic& pic, const std::string& file, int program, int verify, int verbose, int& errors) {
  // The PIC folder becomes current first, so FileExist looks there. A failed change of folder
  // skips the lookup and counts as a missing file.
  if (!ChDirPicFolder() || FileExist(file) == 0) {
    ErrMsg(std::string(pic.Name()) + "_Flash - File not found: " + file);
    errors = kFlashFileMissing;
    return;
  }
  GetHexCode(file, pic.byteWide);
  // Each pass runs only when its flag is exactly 1. Verifying without programming checks whatever
  // the flash already holds.
  if (program == 1) ProgAll(pic, verbose);
  if (verify == 1) VerifyAll(pic, verbose, errors);
}

}  // namespace

void Zulp_Flash(int Sx, const std::string& file, int program, int verify, int verbose, int& errors) {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  Zulp_EnterBoot(Sx, result, desc, key, type, revision, comp);
  plat::SleepFixed(kAfterBootMs);
  // The width is 1 only for board type kBrdTypeByteWide.
  FlashFile({false, Sx, type == kBrdTypeByteWide ? 1 : 0}, file, program, verify, verbose, errors);
}

void Zulp_PIC_ProgAll(int Sx, int ByteWide, int verbose) { ProgAll({false, Sx, ByteWide}, verbose); }

void Zulp_PIC_VerifyAll(int Sx, int ByteWide, int verbose, int& errors) {
  VerifyAll({false, Sx, ByteWide}, verbose, errors);
}

void Tulp_Flash(const std::string& file, int program, int verify, int verbose, int& errors) {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  Tulp_DetectBrd(result, desc, key, type, revision, comp);
  // The boot command is sent only when detection did not report the bootloader.
  if (result.find("BootLoader") == std::string::npos) Tulp_RCmd_Boot(0);
  plat::SleepFixed(kAfterBootMs);
  FlashFile({true, 0, 0}, file, program, verify, verbose, errors);
}

void Tulp_PIC_ProgAll(int verbose) { ProgAll({true, 0, 0}, verbose); }

void Tulp_PIC_VerifyAll(int verbose, int& errors) { VerifyAll({true, 0, 0}, verbose, errors); }
