/*
 * Checks the global state G as the reset step leaves it: its defaults, the values left to the
 * entry module, the UDP peer, the module port tables, the array bounds and empty elements, and how
 * one plat::ResetAllState call brings all of them back. The key-code tests then check the two-byte
 * extended key strings, the names tests type them by, and the keys that become equal once
 * upper-cased.
 */
#include "settings/global_vars.h"

#include "platform/state_reset.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "fixture.h"

// GlobalsTest adds nothing to Q3mTest; every expectation reads G as that fixture hands it over.
class GlobalsTest : public Q3mTest {};

TEST_F(GlobalsTest, DefaultsAfterTheResetStep) {
  EXPECT_EQ(G.gBeepOn, 1);
  EXPECT_EQ(G.gScreenMode, 17);
  EXPECT_EQ(G.gParamPth, "C:\\Q3MConfig");
  EXPECT_EQ(G.gQ3MCfgFin, "Q3MCfg.cfg");
  EXPECT_EQ(G.gParamFin, "Q3MParam.prm");
  EXPECT_EQ(G.gPrmLastImport, "??");
  EXPECT_EQ(G.gPicListFin, "N4mTulp_Pic.dat");
  EXPECT_EQ(G.gSfpTestLoop, -1);
  EXPECT_EQ(G.gN3mAMvp, 0x1900);
  EXPECT_EQ(G.gN3mAFpga, 0x44000000);
  EXPECT_EQ(G.gModMax, 7);
  EXPECT_EQ(G.gModAllowMask, 0x3F);
  EXPECT_EQ(G.gPcieBase, nullptr);
  EXPECT_EQ(G.gDprPollsPerMs, 560);
  EXPECT_EQ(G.gGlkIoBase, 0x300);
  EXPECT_EQ(G.gQ4mIoBase, 0x350);
  EXPECT_EQ(G.gNmmDefPort, 0x31E);
  // The cast lets the value be compared with an unsigned literal whatever gL4mRegBase's own type
  // is.
  EXPECT_EQ(uint32_t(G.gL4mRegBase), 0xFF200000u);
  EXPECT_EQ(G.gUdpRegOffset, 0xFF200000u);
  EXPECT_EQ(G.gTq27nDprBase, 0x4000);
  EXPECT_EQ(G.gTq27nCodReg3, 0x2300);
  EXPECT_EQ(G.gTq27nRegC0, 0x20C0);
  EXPECT_EQ(G.gNmmPageCache, -1);
  EXPECT_EQ(G.gNmmBrdCache, -1);
  EXPECT_EQ(uint32_t(G.gUdpPreset2), 0xC0A87F6Fu);
  EXPECT_EQ(G.gUdpTimeoutMs, 200);
  EXPECT_EQ(G.gUdp_PC, 1);
  EXPECT_EQ(G.gSerTimeout, 225);
  EXPECT_EQ(G.gTulpPresence, 0x3FF);
  EXPECT_EQ(G.gTulpRescan, 1);
  // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, so the literal need not
  // hold every digit.
  EXPECT_FLOAT_EQ(G.gPi, 3.1415927f);
}

// Fields that are set elsewhere still hold zero or an empty string here.
TEST_F(GlobalsTest, ValuesOfTheEntryModuleAreNotSetHere) {
  EXPECT_EQ(G.gQ3mTDCh, 0);
  EXPECT_EQ(G.gN3mCodBuf, 0);
  EXPECT_EQ(G.gANchZ, 0);
  EXPECT_EQ(G.gFiSav, "");
}

TEST_F(GlobalsTest, UdpPeerStartsAtTheFirstPreset) {
  EXPECT_EQ(uint32_t(G.gUdp_TargetIp), (169u << 24) | (254u << 16) | 3u);
  EXPECT_EQ(G.gUdp_TargetIp, G.gUdpPreset1);
  EXPECT_EQ(G.gUdp_TargetPort, 1979);
}

TEST_F(GlobalsTest, ModulePortTables) {
  // The port tables are indexed 0 to 7. The values do not follow a single step, so each index is
  // checked on its own, and index 8 throws std::out_of_range.
  EXPECT_EQ(G.gModIoPort(5), 0x32A);
  EXPECT_EQ(G.gModBasPort(4), 0x312);
  EXPECT_EQ(G.gModBasPort(3), 0x310);
  EXPECT_EQ(G.gModIdxOnBrd(6), 2);
  EXPECT_EQ(G.gModIoPort(0), 0x308);
  EXPECT_EQ(G.gModIoPort(7), 0x332);
  EXPECT_THROW(G.gModIoPort(8), std::out_of_range);
}

TEST_F(GlobalsTest, ArraysHaveTheirBoundsAndStartEmpty) {
  // Lo and Hi take the dimension, counted from 1. gCfiTab's second dimension starts at -1, so
  // element (1023, -1) is inside its bounds.
  EXPECT_EQ(G.gHexCode.Lo(1), 1);
  EXPECT_EQ(G.gHexCode.Hi(1), 512);
  EXPECT_EQ(G.gHexCode.Hi(2), 63);
  EXPECT_EQ(G.gCfiTab.Lo(2), -1);
  EXPECT_EQ(G.gCfiTab(1023, -1), 0);
  EXPECT_EQ(G.gRateProfile.Hi(1), 4);
  EXPECT_EQ(G.gRateProfile.Hi(3), 23);
  EXPECT_EQ(G.gLrPic0.Hi(2), 959);
  EXPECT_EQ(G.gLrPic1.Hi(2), 479);
  EXPECT_EQ(G.gHbufWrBuf.Hi(), 91023);
  EXPECT_EQ(G.gUdpBuf.Hi(), 2047);
  EXPECT_EQ(G.gBaseId.Lo(), 1);
  EXPECT_EQ(G.gModPicVer.Hi(2), 4);
  // Elements never written read as an empty string or zero, whatever their index.
  EXPECT_EQ(G.gRegName(63, 255), "") << "a text element never written reads empty";
  EXPECT_EQ(G.gL4mTfText(1000), "");
  EXPECT_EQ(G.gRegData(10, 20), 0);
  EXPECT_EQ(G.gEomBuf(32767), 0);
}

// Several kinds of state are changed here: a scalar, an array element, a table entry, the UDP
// peer, and an erased array. One reset must restore each of them, and the erased gPicFwList comes
// back with Hi(2) equal to 200.
TEST_F(GlobalsTest, OneResetGivesAFreshState) {
  G.gOpMode = 2;
  G.gRegName(1, 2) = "x";
  G.gModIoPort(5) = 0;
  G.gUdp_TargetIp = 0;
  G.gPicFwList.Erase();
  plat::ResetAllState();
  EXPECT_EQ(G.gOpMode, 0);
  EXPECT_EQ(G.gRegName(1, 2), "");
  EXPECT_EQ(G.gModIoPort(5), 0x32A);
  EXPECT_EQ(G.gUdp_TargetIp, G.gUdpPreset1);
  EXPECT_EQ(G.gPicFwList.Hi(2), 200);
}

// Each extended key is a two-byte string, chr(255) followed by the scan code, and KeyByName gives
// the same string from the name a test types.
TEST(KeyCodes, ExtendedKeysAreChr255AndTheScanCode) {
  EXPECT_EQ(KeyF1, std::string("\xFF\x3B"));
  EXPECT_EQ(KeyF10, std::string("\xFF\x44"));
  EXPECT_EQ(KeyShiftF10, std::string("\xFF\x5D"));
  EXPECT_EQ(KeyCtrlF1, std::string("\xFF\x5E"));
  EXPECT_EQ(KeyCtrlF12, std::string("\xFF\x8A"));
  EXPECT_EQ(KeyShiftTab, std::string("\xFF\x0F"));
  EXPECT_EQ(KeyCrLf, "\r\n");
  EXPECT_EQ(KeyEsc, "\x1b");
  // The names the test keys are typed by give the same codes.
  EXPECT_EQ(plat::KeyByName("F11"), KeyF11);
  EXPECT_EQ(plat::KeyByName("Ctrl-Home"), KeyCtrlHome);
  EXPECT_EQ(plat::KeyByName("Shift-F4"), KeyShiftF4);
}

// Upper-casing a Ctrl key's string can give another key's code, so after UCase a menu cannot tell
// KeyCtrlLeft from KeyDel, or KeyCtrlRight from KeyShiftF1.
TEST(KeyCodes, UpperCasedCtrlKeysEqualTheirTwins) {
  EXPECT_EQ(UCase(KeyCtrlLeft), KeyDel);
  EXPECT_EQ(UCase(KeyCtrlLeft), KeyCtrlLeftU);
  EXPECT_EQ(UCase(KeyCtrlRight), KeyCtrlRightU);
  EXPECT_EQ(UCase(KeyCtrlEnd), KeyCtrlEndU);
  EXPECT_EQ(UCase(KeyCtrlPgDn), KeyCtrlPgDnU);
  EXPECT_EQ(UCase(KeyCtrlHome), KeyCtrlHomeU);
  EXPECT_EQ(KeyCtrlRightU, KeyShiftF1);
  EXPECT_EQ(KeyCtrlEndU, KeyShiftF2);
  EXPECT_EQ(KeyCtrlPgDnU, KeyShiftF3);
  EXPECT_EQ(KeyCtrlHomeU, KeyShiftF4);
  EXPECT_EQ(UCase(KeyF1), KeyF1) << "chr(255) and digits-only scan codes are kept";
}
