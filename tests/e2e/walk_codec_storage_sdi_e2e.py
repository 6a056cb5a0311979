#!/usr/bin/env python3
"""The menu walk one level down: q3m /SIM on the desk of "make run" (a healthy unit), in a
detached tmux pane of 80x25; from the codec base board menu (main-menu key "4"), the
storage board main test menu ("h") and the SDI I/O board top menu ("s"), every key of
the menu's key table pressed once (one key of an entry that takes both cases of a
letter, or the quit keys), each
opening its screen or doing its action with no error line, and the menu back after the
screen's own way out. Questions are answered with sound values; keys that flash without
a question are left out (said where). Each menu runs in a case of its own, from a fresh
start; the menu's own quit key leaves it last and "q" ends the program.

The codec base board walk runs at 1080i50 (genlock.std): the uncompressed codec menu
("Z") reckons its macroblocks for the HD standards only and says so for 625i. In the SDI
I/O walk the desk holds the test firmware list that "t" switches to, and the firmware file
of what the boards run, so that "v" finds every board sound; "G" F2 opens the GS unit
menu of module B's board with its verdict and supply in green, and nothing in red once
"R" has numbered the chips. Keys that show nothing of their own are
watched a moment on the menu back, so that an error line they show fails them.

Usage: walk_codec_storage_sdi_e2e.py PATH_TO_Q3M [MENUS [KEY...]]: MENUS, letters of "4",
"h" and "s", walks those menus only ("" or none: all three); with keys, only the steps of
those keys (names). Exits 77 (skipped) without tmux."""
import os
import re
import sys
import time

import menu_walk
from menu_walk import Step
import tmux_pane
from tmux_pane import row, run_cases

Q3M = os.path.abspath(sys.argv[1])
ONLY_MENUS = sys.argv[2] if len(sys.argv) > 2 else ""
ONLY = sys.argv[3:]

# Shift- and Ctrl-function keys are tmux key names too.
menu_walk.KEY_NAMES.update({f"S-F{i}" for i in range(1, 13)} | {f"C-F{i}" for i in range(1, 13)})

ANY = ("Press any key to continue", "x")


def at(r, c, text):
    """text at (r, c) of the pane"""
    def shown(lines):
        return row(lines, r)[c - 1:c - 1 + len(text)] == text
    shown.__doc__ = f"{text!r} at ({r}, {c})"
    return shown


# ---- The codec base board menu ("4") ----

base_menu = tmux_pane.base_menu_shown


def module_shown(text):
    def shown(lines):
        return base_menu(lines) and row(lines, 7)[72:73] == text
    shown.__doc__ = f"module {text} selected in the codec base board menu"
    return shown


def board_select(text):
    def shown(lines):
        return base_menu(lines) and row(lines, 9)[66:68] == text
    shown.__doc__ = f"the board select {text!r} in the codec base board menu"
    return shown


def time_code_counts(lines):
    """the time code insertion's counters on row 1"""
    return bool(re.match(r" {29}\d{8}  \d{8}  \d{2}", row(lines, 1)))


def io_board_info(lines):
    """the I/O board's information lines"""
    return sum(bool(re.fullmatch(r"([0-9A-F]{2} ){7}[0-9A-F]{2}", l.strip())) for l in lines) >= 10


SURE = ("Sure [N]", ("N", "Enter"))  # the supply switches: only "Y" switches

BASE_STEPS = [
    Step("3", (), time_code_counts, ("x",), name="3 (time code insertion)"),
    Step("2", (), "Split 12G:", ("q",)),
    # The on-screen display keys write and come straight back.
    Step("#", (), "", ()),
    Step("y", (), "", ()),
    Step("*", (), "", ()),
    Step(".", (), "N4M_4F2U/2U2S Fw:", ("q",)),
    Step("!", (), io_board_info, ("x",)),
    Step("7", (), "Test HPS lightweight access", ("q",)),
    Step("5", (), "Check DDR:", ("q",), allow=("Reset Error Cnt",)),  # a key label
    Step("6", (), "TQ27N-C4 link status:", ("q",)),
    Step("l", (), ["Codec UnCompress", "Std Video:"], ("q",)),
    Step("r", (), "TQ27N EEPROM", ("q",)),
    Step("8", (), "Menu 2022", ("q",)),
    Step("s", (), "N4M Base Glk", ("q",)),
    Step(" ", (), "MValidated:", (ANY,)),
    Step("0", (SURE,), "", ()),
    Step("1", (SURE,), "", ()),
    Step("4", (SURE,), "", ()),
    Step("p", (), ["Test Menu", "Cy Reset"], ("q",)),
    Step("?", (), "TQ27N Module Voltage monitoring:", ("x",)),
    Step("G", (), "Genlock Menu:", ("q",)),
    Step("g", (), "Genlock Menu:", ("q",)),
    Step("e", (), ["Effect", "EnRef:"], ("q",)),
    Step("d", (), "Test Main Menu", ("q",)),
    Step("i", (), "Menu TULP", ("q",)),
    Step("t", (("Sel test point N4M Bas:", ("0", "Enter")),), "", ()),
    Step("k", (), "ErIO:", ("x",)),
    Step("a", (), "Audio Menu", ("q",)),
    Step("v", (), "Test Menu Video", ("q",)),
    Step("f", (), "Test Menu VidBuf", ("q",)),
    Step("c", (), "Test Menu CodBuf", ("q",)),
    Step("o", (), "Test Menu Codec", ("q",)),
    Step("z", (), ["Codec UnCompress", "nMB:"], ("q",)),
    Step("u", (), "Update Menu", ("q",)),
    Step("x", (), "Test memory access", ("q",)),
    Step("m", (), "TQ27N     Crs:", ("Escape",)),
    Step("h", (), ["Q3M", "Hexa input"], ("Escape",)),
    Step("+", (), "32-Byte_Pg:", ("q",)),
    # "W" (the Ethernet switch's terminal) is left out: after its terminal it erases and
    # programs the switch's firmware without a question.
    # The module and board selection last: they change what the screens above reach.
    Step("F1", (), "", (), module_shown("1")),
    Step("F2", (), "", (), module_shown("2")),
    Step("F3", (), "", (), module_shown("3")),
    Step("F4", (), "", (), module_shown("4")),
    Step("F5", (), "", (), module_shown("5")),
    Step("F6", (), "", (), module_shown("6")),
    Step("F7", (), "", (), module_shown("7")),
    Step("F8", (), "", (), module_shown("8")),
    Step("C-F4", (), "", (), module_shown("7")),
    Step("C-F5", (), "", (), module_shown("8")),
    Step("F9", (), "", (), module_shown("*")),
    Step("F1", (), "", (), module_shown("1"), name="F1 (again)"),
    Step("C-F6", (), "", (), module_shown("*")),
    Step("-", (), "", (), board_select(" 0")),
    Step("-", (), "", (), board_select(" 1"), name="- (again)"),
]

# ---- The storage board main test menu ("h") ----

# The menu's status panels label their packet and CRC error counters.
L4M_LABELS = ("Pkt Error:", "Rx CRC Error....:", "Rx pkt error....:")


def storage_menu(lines):
    """the storage board main test menu, its message row clear (a result's message takes
    a key while it shows)"""
    return ("L4M Rx (169.254.0.3)" in row(lines, 1) and row(lines, 21).startswith(" <C> Cache Sta")
            and not row(lines, 24).strip())


def l4m(key, answers, expect, out, back=None, name=""):
    return Step(key, answers, expect, out, back, L4M_LABELS, name)


def end_flags(lines):
    """the end flags of the transfer back (10 per receive buffer) in the status panel"""
    return storage_menu(lines) and row(lines, 3)[12:20] == "00001010"


def spi_sound():
    """the SPI flash check's all-OK line, the flash never programmed on the way"""
    programmed = []

    def shown(lines):
        if any("Load MV1495 SPI Memory" in line or "Reboot Linux" in line for line in lines):
            programmed.append(True)
        return not programmed and any("TQ27l_IniSPI - All OK" in line for line in lines)
    return shown


# A routine that shows its result and then pauses half a second unless a key came: a
# key sent at once holds it until the next.
HOLD = ("", "x")


def loop_passed(lines):
    """The link loop check after a whole pass: its block came back whole, with no error
    so far. (Its pass count runs too fast to be caught at a given value.)"""
    return any(" ComLoc: 0100" in l for l in lines) and any(" Total Nbr of Error: 000000" in l for l in lines)

STORAGE_STEPS = [
    # A sound board: module type, FPGA code and temperature not red (a key the menu does
    # not know redraws it). The external DDR code (row 9) the menu shows green is not the
    # one the test menu (F8) does for the same register: one of the two is red.
    l4m("k", (), "", (), menu_walk.no_red(storage_menu, (7, 8, 10), (71, 80)), name="k (identity)"),
    # Both cores set up first: the transfer keys need them.
    l4m("i", (HOLD,), "Scan I2C address L4M:", ("x",)),
    l4m(" ", (), "", ()),
    l4m("p", ((" n1KB", ("128", "Enter")),), "", ()),
    l4m("f", ((" FillParam0", ("0", "Enter")),), "", ()),
    l4m("#", ((" Config Mode (1-4)", ("1", "Enter")),), "", ()),
    l4m("v", (HOLD,), "TQ27L Linux Kernel", ("x",)),
    l4m("e", (HOLD,), "Check PCIe status", ("x",)),
    l4m("F1", (), "", ()),
    l4m("F2", (), "Q4M to L4M transfer Ok", ()),
    # The return shows its line for a moment only; its end flags stay in the status panel.
    l4m("F3", (), "", (), end_flags),
    l4m("F4", (), "Verify Rebuild data OK", ()),
    l4m("F5", (), "Check Q4M Rcv Buffer OK", ()),
    l4m("A", (), "Q4M-L4M-Q4M All Ok", ()),
    l4m("S-F1", (), "Loop Tf L4M-Q4M-L4M", ("Escape",)),
    l4m("S-F3", (), "Loop Tf L4M to Q4M", ("Escape",)),
    l4m("F6", (), "VE410 Q4M", ("q",)),
    l4m("F7", (), "VE410 L4M", ("q",)),
    l4m("F8", (), menu_walk.no_red("L4M Test Menu", (1,)), ("q",)),
    l4m("F9", (), "Menu L4M:", ("q",)),
    l4m("c", (), "PCIe Cache Status:", ("q",)),
    l4m("n", (), "TQ27L EEPROM", ("q",)),
    l4m("z", (), "Reset Receive Logic", ()),
    l4m("l", (), "Detect HDD:", ("x",)),
    l4m("L", (), "SAS 0 -0:", ("x",)),
    l4m("h", (), "L4M Test HDD", ("q",)),
    l4m("u", (), "Add128B  TfBuf[0-7]=CLf/CRg", ("Escape",)),
    l4m("D", (), "DDR Q4M: <F1>Rcv0", ("Escape",)),
    l4m("m", (), "All Ok", ()),  # its block lines scroll the title away
    l4m("t", (), "L4M DIMM Test:", ("Q", ("Exit Test - Are you sure [N]", ("Y", "Enter")))),
    # Its link loop check passes on a sound board (its error counts a label); a key ends it.
    Step("x", (), "L4M Menu ZLP", ("k", (menu_walk.no_red(loop_passed, range(1, 13)), "x"),
                                   ("L4M Menu ZLP", "q")), None, L4M_LABELS + ("Nbr of Error:",)),
    # The SAS controller's boot flash holds the desk's image: checked, nothing programmed
    # (programming would show its message and take the reboot's 8 seconds).
    Step("S", (), spi_sound(), (), None, L4M_LABELS, seconds=5),
    # The storage board's PIC menu and its reset last: the board's Linux restarts.
    l4m("R", (), "L4M PIC", ("q",)),
    l4m("r", (), "L4m Reset", ()),  # shown eight seconds, the reset's own time
    l4m("o", (), "", (), lambda ls: storage_menu(ls) and row(ls, 14)[70:71] == "0"),
]

# ---- The SDI I/O board top menu ("s") ----


def zulp_menu(lines):
    """the ZULP top menu"""
    return row(lines, 1).startswith("ZULP Top Menu") and row(lines, 17).startswith(" <T> PicLst:")


def zulp_value(r, c, text):
    def shown(lines):
        return zulp_menu(lines) and row(lines, r)[c - 1:c - 1 + len(text)] == text
    shown.__doc__ = f"{text!r} at ({r}, {c}) of the ZULP top menu"
    return shown


RATE = (" Rx/Tx mode", ("3", "Enter"))  # 3G
# The foregrounds of the program's red (colour 12) and of the terminal's reds.
RED_FOREGROUNDS = {"31", "91", "38;5;160", "38;5;196", "38;5;9", "38;5;1"}


def red_text(first, last):
    """Whether a character of rows first to last shows in red."""
    shown = tmux_pane.coloured_rows()
    return any(fg in RED_FOREGROUNDS and ch != " " for r in shown[first - 1:last] for ch, fg, _ in r)


def gs_unit_board(lines):
    """the GS unit menu of module B: the verdict " - All Ok" and the 1.8 V reading 1.80,
    nothing in red on their row"""
    return (row(lines, 1).startswith(" GS N4M-B") and "All Ok" in row(lines, 3) and row(lines, 3)[69:73] == "1.80"
            and not red_text(3, 3))


def gs_unit_numbered(lines):
    """the GS unit menu with the chips' firmware text (their PIC numbered them at its start,
    and "R" numbers them again), nothing in red"""
    return "FW:  0102-0304" in row(lines, 1) and gs_unit_board(lines) and not red_text(1, 23)


SDI_STEPS = [
    *[Step(f"F{m}", (), "", (), zulp_value(1, 30, f"Mod:{m}")) for m in range(2, 9)],
    Step("F1", (), "", (), zulp_value(1, 30, "Mod:1")),
    Step("S-F1", (), "", (), zulp_value(4, 16, "0x0001")),
    Step("S-F2", (), "", (), zulp_value(4, 16, "0x1001")),
    Step("S-F3", (), "", (), zulp_value(4, 16, "0x0003")),
    Step("x", ((" Sx value", ("2", "Enter")),), "", (), zulp_value(4, 16, "0x0002")),
    Step(" ", (), "", ()),
    Step("S-F4", (), "", (), zulp_value(4, 77, "003")),
    Step("S-F4", (), "", (), zulp_value(4, 77, "000"), name="S-F4 (again)"),
    Step("S-F5", (), "", ()),
    Step("S-F6", (), "", ()),
    Step("S-F7", (), "", ()),
    Step("S-F8", (), "ZULP N4M Test IP", ("q",)),
    # The standard presets from the desk's files, each set up and saved.
    Step("S-F8", (), "ZULP N4M Test IP",
         ("A", (["GX12G5_HiR_STD.gxc  OK", "GX12G5_HiG_STD.gxc  OK", "Press any key to continue"], "Enter"),
          ("ZULP N4M Test IP", "q")), name="S-F8 A (standard presets)", seconds=60),
    Step("S-F9", (), "", ()),
    Step("m", (), "", (), zulp_value(6, 16, "Default")),
    Step("S", (), ["Zulp Board List", "--.--"], (ANY,)),
    Step("s", (), ["Zulp Board List", "N4M-1 A...:"], (ANY,)),
    Step("4", (), ["Zulp Board List", "Q4m_Sdti..:"], (ANY,)),
    Step("p", ((" Tulp Presence Bit Pattern", ("3FF", "Enter")),), "", (), zulp_value(9, 30, "3FF")),
    Step("e", (), "", (), zulp_value(10, 30, "0")),
    Step("r", (), "", (), zulp_value(10, 30, "1")),
    # The unit menu of module B's board: a sound board's verdict and supply; its chips'
    # firmware text shows once "R" has numbered them (red until then: they read FFFF).
    # Before "v" and "k", which leave every board in its bootloader.
    Step("G", (), "ZULP GS Menu", ("F2", (gs_unit_numbered, "R"), (gs_unit_numbered, "q"), ("ZULP GS Menu", "q")),
         name="G F2 (GS unit menu)"),
    Step("o", (), "Bootloader Menu", ("q",)),
    Step("v", (), ["Verify N4M TULP PIC Firmware", "Compare OK"], (ANY,)),
    Step("k", (), "Check for N4M TULP PIC Firmware Update", (ANY,)),
    Step("f", ((" Are you Sure [N]", ("N", "Enter")),), "", ()),  # the update asks first
    Step("C", (RATE, (" TulpCh Disable Rx Pattern", ("0", "Enter")), (" TulpCh Disable Tx Pattern", ("0", "Enter")),
               (" TulpCh Play Pattern", ("0", "Enter"))), "", ()),
    Step("c", (RATE, (" TulpCh Play Pattern", ("0", "Enter"))), "", ()),
    Step("H", (RATE, (" DisRxPat", ("0", "Enter")), (" DisTxPat", ("0", "Enter")), (" PlayPat", ("0", "Enter"))),
         "", ()),
    Step("h", (RATE, (" PlayPat", ("0", "Enter"))), "", ()),
    Step("A", ((" Force Update", ("0", "Enter")), (" Module Enable Pattern", ("FF", "Enter")), RATE,
               (" Module Play Pattern", ("FF", "Enter"))), "", ()),
    Step("a", (RATE, (" Module Play Pattern", ("FF", "Enter"))), "", ()),
    Step("2", (RATE, (" Module Play Pattern", ("FF", "Enter"))), "", ()),
    Step("d", (), "ZULP VE410 Menu", ("q",)),
    Step("g", (), "ZULP GS Menu", ("q",)),
    Step("L", (), "Check TULP link (N4M-1 only", ("q",)),
    # The loop check wants loop plugs in place of the boards: on the desk, with its boards
    # fitted, it counts every block as errors.
    Step("l", (), "Check RX-TX Loop on TULP link", ("x",), allow=("Nbr of Error:",)),
    # The firmware list check: with every file there it comes straight back.
    Step("?", (), "", ()),
    Step("t", (), "", (), zulp_value(17, 14, "N4mTulp_Pic_Tst.dat")),
    Step("t", (), "", (), zulp_value(17, 14, "N4mTulp_Pic.dat"), name="t (again)"),
]


def settled(check, seconds=0.3):
    """check, once it has held for a moment: a key that shows nothing of its own has its
    error line (a stand-in shows one for a second) seen while the walk is still on it."""
    since = []

    def held(lines):
        if not check(lines):
            since.clear()
            return False
        if not since:
            since.append(time.monotonic())
        return time.monotonic() - since[0] >= seconds
    held.__doc__ = f"{menu_walk.describe(check)}, for {seconds} s"
    return held


def selected(steps, menu):
    """The steps asked for; those without a screen of their own wait on a settled menu."""
    out = []
    for s in steps:
        if ONLY and s.key not in ONLY and s.name not in ONLY:
            continue
        if not s.expect:
            s = s._replace(back=settled(s.back or menu))
        out.append(s)
    return out


def walk_menu(tmp, key, title, check, steps, out, sim_arg="/SIM", allow=()):
    menu_walk.start(Q3M, tmp, sim_arg)
    t0 = time.monotonic()
    menu_walk.enter("main menu", Step(key, (), check, allow=allow, name=key))
    times = menu_walk.walk(title, selected(steps, check), back=check)
    menu_walk.leave(title, out, allow=allow)
    menu_walk.quit_program("q")
    slow = sorted(times.items(), key=lambda kv: -kv[1])[:5]
    print(f"{title}: {len(times)} keys in {time.monotonic() - t0:.1f} s; slowest: "
          + ", ".join(f"{k} {v:.1f} s" for k, v in slow))


def codec_base(tmp):
    scenario = os.path.join(tmp, "hd.scn")
    with open(scenario, "w") as f:
        f.write("genlock.std = 1080i50\n")
    walk_menu(tmp, "4", "codec base board menu", base_menu, BASE_STEPS, ("q",), f"/SIM={scenario}")


def storage(tmp):
    walk_menu(tmp, "h", "storage board main test menu", storage_menu, STORAGE_STEPS, ("q",), allow=L4M_LABELS)


def sdi_io(tmp):
    walk_menu(tmp, "s", "SDI I/O board top menu", zulp_menu, SDI_STEPS, ("Escape",))


def main():
    cases = [("4", "the codec base board menu's keys", codec_base),
             ("h", "the storage board main test menu's keys", storage),
             ("s", "the SDI I/O board top menu's keys", sdi_io)]
    return run_cases([(name, case) for key, name, case in cases if not ONLY_MENUS or key in ONLY_MENUS])


if __name__ == "__main__":
    sys.exit(main())
