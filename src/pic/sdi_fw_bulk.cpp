/*
 * Walks the SDI I/O board targets from first to last, brings each present board into its
 * bootloader, and either compares its flash with its listed build or decides on a build and
 * optionally writes it. Target turns an index into a selector and a label. ForEachBoard enters the
 * bootloader and hands each board that answered to a step lambda. Out gates every print on
 * verbose. ForEachBoard rewrites Sx for each target and restores the caller's value at the end, so
 * a step must use the selector it is given.
 */
#include "pic/sdi_fw_bulk.h"

#include <functional>
#include <string>

#include "pic/settings.h"
#include "base/numtext.h"
#include "pic/pic_fw_list.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_flash.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

// Indices 0 to 7 are the codec modules; the two link targets follow them as 8 and 9.
constexpr int kCodecTargets = 8;
constexpr int kSdtiTarget = 8, kPcieTarget = 9;

// The selector and label of a target; false when it is skipped.
bool Target(int index, int callerSx, int& Sx, std::string& label) {
  if (index >= 0 && index < kCodecTargets) {
    if ((G.gModAct >> index & 1) == 0 || G.gN4mModFound != 1) return false;
    // The mask 0xF2 keeps bits 1 and 4-7 of the caller's selector, and the index goes into bits 8
    // and up. For example, callerSx 0x0F3 with index 5 gives 0x0F2 | 0x500 = 0x5F2, and the label
    // starts " N4M-2 " because 5 / 4 + 1 = 2.
    Sx = (callerSx & 0xF2) | index << 8;
    label = " N4M-" + StrT(index / 4 + 1) + " " + Hex(uint32_t(index % 4 + 10)) + "...: ";
    return true;
  }
  if ((index != kSdtiTarget && index != kPcieTarget) || G.gPath1Avail != 1) return false;
  // The low nibble is cleared before the link's bits are set: 0x0001 for SDTI, 0x1001 for PCIE.
  Sx = (callerSx & 0xF0) | (index == kSdtiTarget ? 0x0001 : 0x1001);
  label = index == kSdtiTarget ? " Q4m_Sdti..: " : " Q4m_4S....: ";
  return true;
}

// The bulk output, shown only with verbose 1.
struct Out {
  bool on;
  void Put(int fg, const std::string& text) const {
    if (!on) return;
    plat::Scr().SetFg(fg);
    plat::Scr().Print(text);
  }
  void Line(int fg, const std::string& text) const {
    Put(fg, text);
    if (on) plat::Scr().NewLine();
  }
};

// A board that answered: its selector, description and key.
using BoardStep = std::function<void(int Sx, const std::string& desc, const std::string& key)>;

// Every target in turn: into its bootloader, the label, and the step for a board.
void ForEachBoard(int& Sx, const Out& out, int first, int last, const BoardStep& step) {
  // Each target's selector is built from this saved value, never from the previous target's
  // selector.
  const int callerSx = Sx;
  for (int index = first; index <= last; ++index) {
    std::string label;
    if (!Target(index, callerSx, Sx, label)) continue;
    std::string result, desc, key;
    int type = 0, revision = 0, comp = 0;
    // The board is left in its bootloader; a type of kNoBoard means nothing answered on this link,
    // so its description is printed instead of running the step.
    Zulp_EnterBoot(Sx, result, desc, key, type, revision, comp);
    out.Put(7, label);
    if (type == kNoBoard) {
      out.Line(14, desc);
      continue;
    }
    step(Sx, desc, key);
  }
  // Only the blank line depends on verbose; the colour goes back to 7 in every case.
  if (out.on) plat::Scr().NewLine();
  plat::Scr().SetFg(7);
  Sx = callerSx;
}

// The number of words of the board's flash that differ from its listed build.
int Differences(int Sx, const std::string& key) {
  int errors = 0;
  // errors receives the word count that Zulp_Flash reports for the key's HEX file.
  Zulp_Flash(Sx, key + ".hex", 0, 1, 0, errors);
  return errors;
}

// make is printed when update is 1 and need otherwise; fg is the colour of that line.
struct Change {
  const char* make;  // with the update flag 1
  const char* need;  // without
  int fg;
};

const Change& ChangeTo(int newVersion, int curVersion) {
  static const Change kSame{"Make ReFlash to ", "Need Reflash to ", 12};
  static const Change kUp{"Make Upgrade to ", "Need upgrade to ", 14};
  static const Change kDown{"Make Downgrade to ", "Need Downgrade to ", 12};
  // For example, new 0x0105 against current 0x0103 picks kUp in colour 14; equal versions pick the
  // reflash texts.
  return newVersion == curVersion ? kSame : newVersion > curVersion ? kUp : kDown;
}

}  // namespace

void Zulp_VerifyAllFw(int& Sx, int verbose, int first, int last) {
  const Out out{verbose == 1};
  ForEachBoard(Sx, out, first, last, [&out](int target, const std::string& desc, const std::string& key) {
    int sta = 0, upd = 0;
    std::string gp, newFin;
    // The decision runs in mode 0. sta 0 and sta 1 stop at a message, and only a higher sta leads
    // to the flash comparison.
    PicUpdDecide(0, key, sta, gp, upd, newFin);
    if (sta == 0) {
      out.Line(12, desc + " - Tulp Config Unknown!");
    } else if (sta == 1) {
      out.Line(12, desc + " - Tulp Firmware Unknown!");
    } else if (const int errors = Differences(target, key); errors != 0) {
      out.Put(10, desc + " - ");
      out.Line(12, "Nbr of Error=" + StrT(errors));
    } else {
      out.Line(10, desc + " - Compare OK");
    }
  });
}

void Zulp_UpdAllFw(int& Sx, int verbose, int first, int last, int UpdMode, int update) {
  const Out out{verbose == 1};
  ForEachBoard(Sx, out, first, last, [&](int target, const std::string& desc, const std::string& key) {
    int sta = 0, upd = 0;
    std::string gp, newFin;
    PicUpdDecide(UpdMode, key, sta, gp, upd, newFin);
    out.Put(sta == 2 ? 10 : 12, desc + " - ");
    if (sta == 0) {
      out.Line(12, "Tulp Config Unknown!");
      return;
    }
    // sta 1 with upd -1 stops here; sta 1 with any other upd goes on like a listed build.
    if (sta == 1 && upd == -1) {
      out.Line(12, "Unknown Newer FW!");
      return;
    }
    // upd 0 keeps the current build, but only after verification; any difference turns it into a
    // reflash.
    if (upd == 0) {
      if (Differences(target, key) == 0) {
        out.Line(10, "Update Not Needed");
        return;
      }
      upd = 1;
    }
    // Both versions come from FwVersionOf: the decided build's name against the board's key.
    const int newVersion = FwVersionOf(newFin);
    const Change& c = ChangeTo(newVersion, FwVersionOf(key));
    out.Line(c.fg, std::string(update == 1 ? c.make : c.need) + Hex(uint32_t(newVersion), 4));
    // Without update 1 only the message appears; the error count of the write is not shown.
    if (update != 1) return;
    int errors = 0;
    Zulp_Flash(target, newFin + ".hex", 1, 0, 0, errors);
  });
}
