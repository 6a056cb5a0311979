/*
 * Shared steps for the bootloader menus: making the code folder current and loading its HEX image,
 * then verify and flash screens that call the menu's own routine only when that load succeeded.
 * BlChooseCode lets the user pick the folder and file into a BlCodeFile, BlPageKey wraps one page
 * operation, and BlBootStatus asks the bootloader over an SdiLink. The current folder of the
 * process is shared state: BlLoadCode changes it before GetHexCode reads the file. In
 * BlFlashScreen the bad-code fill has to come between that load and program().
 */
#include "pic/bl_menu_steps.h"

#include "base/numtext.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/hex_code.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kBlKeyPauseMs = 1000;
constexpr int kBlStatusWait = 200;

}  // namespace

bool BlToCodeFolder(const char* menu, const BlCodeFile& code) {
  if (plat::ChDir(code.folder)) return true;
  ErrMsg(std::string(menu) + " - Path not found: " + code.folder);
  return false;
}

bool BlLoadCode(const char* menu, const BlCodeFile& code, int ByteWide) {
  // The && short-circuits, so GetHexCode is never called when the folder cannot be made current.
  return BlToCodeFolder(menu, code) && GetHexCode(code.file, ByteWide);
}

void BlVerifyScreen(const char* menu, const BlCodeFile& code, int ByteWide, const std::function<int()>& verify,
                    std::string (*countText)(int32_t)) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Read HexCode");
  const bool loaded = BlLoadCode(menu, code, ByteWide);
  s.PrintLine("Start Verify");
  // As the verification counts an image it refuses: not compared.
  const int errors = loaded ? verify() : -1;
  s.NewLine();
  s.NewLine();
  // With a refused image the count is -1, and countText decides how that appears.
  s.Print("Number of error: " + countText(errors));
  PressAnyKey();
}

void BlFlashScreen(const char* menu, const BlCodeFile& code, int ByteWide, bool bad,
                   const std::function<void()>& program) {
  ClrScr();
  plat::Scr().PrintLine(bad ? "Flash Bad Code" : "Flash New Code");
  if (!BlLoadCode(menu, code, ByteWide)) return;
  // The fill comes after the load so that it overwrites the image just read, before program()
  // writes it.
  if (bad) FillHexCodeBad();
  program();
}

void BlChooseCode(const std::string& title, const std::string& f2Folder, BlCodeFile& code) {
  ClrScr();
  // The result is ignored: when the folder is missing, the selector opens on whatever folder is
  // current.
  plat::ChDir(code.folder);
  std::string err;
  int first = 1;
  for (;;) {
    std::string name;
    plat::KeyCode key;
    FileSel(title, "<F1> ExePth\\PIC     <F2> M:\\FOLBERN OWB UC\\N4M\\PIC", err, "hex", name, 0, key, first);
    if (key == KeyEsc) return;
    // After F1 or F2 the loop reopens the selector, so it lists the newly chosen folder.
    if (key == KeyF1) {
      plat::ChDir(plat::ExePath() + "\\PIC");
    } else if (key == KeyF2) {
      plat::ChDir(f2Folder);
    } else if (key == KeyEnter) {
      // Enter without a name leaves code unchanged, although the current folder may already have
      // moved.
      if (name.empty()) return;
      // The folder is taken from the current one, so a folder reached with F1 or F2 is the one
      // recorded.
      code.folder = plat::CurDir();
      code.file = name;
      return;
    }
  }
}

void BlPageKey(bool write, const std::string& shownAddress, const std::function<void()>& op) {
  plat::Scr().Print((write ? "Write @0x" : "Erase @0x") + shownAddress);
  op();
  // The pause keeps the message on screen for a moment after op() returns.
  plat::SleepFixed(kBlKeyPauseMs);
}

void BlBootStatus(const SdiLink& link) {
  LinkPrint(link, 0, std::string{kSdiEsc, 'S'});
  std::string answer;
  int error = 0;
  // One answer byte is awaited; AnswerAt then takes byte 0 of the answer.
  LinkWait(link, 0, 1, kBlStatusWait, answer, error);
  plat::Scr().Print("Boot Status: " + HexByte(AnswerAt(answer, 0)));
  PressAnyKey();
}
