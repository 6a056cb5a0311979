#!/usr/bin/env python3
"""The main-menu walk: q3m /SIM on the desk of "make run" (a healthy unit), in a detached
tmux pane of 80x25; every key of the main menu's key table pressed once from the main
menu (both keys of an entry with two), each opening its screen or doing its action with
no error line, and the main menu back after the screen's own way out. Questions are
answered with sound values; the reset loop runs one round. The quit keys end the program
with exit code 0 ("q" last; "Q" in a case of its own). The walk first reads the key
table in src/app/main_menu.cpp: a key added there without a step here fails it.

Usage: walk_main_menu_e2e.py PATH_TO_Q3M [KEY...]: with keys, only the steps of those
keys (and the quit). Exits 77 (skipped) without tmux."""
import os
import re
import sys
import time

import menu_walk
from menu_walk import Step
from tmux_pane import Failed, main_menu_shown, run_cases

Q3M = os.path.abspath(sys.argv[1])
ONLY = sys.argv[2:]

ANY_KEY = ("Press any key to continue", "Enter")  # Enter is no key of the main menu


def not_main_menu(lines):
    """the main menu left the screen"""
    return not main_menu_shown(lines)


def dump_at(offset):
    def shown(lines):
        return main_menu_shown(lines) and len(lines) > 4 and lines[4][1:].startswith(f"  {offset}   ")
    shown.__doc__ = f"the DPRAM dump starting at {offset}"
    return shown


def beep_off(lines):
    """the status block's "!" of the beep turned off"""
    return main_menu_shown(lines) and lines[1].rstrip().endswith("!\u2502")


def host_answered(lines):
    """the host's answer to the no-op command at the DPRAM's start"""
    return main_menu_shown(lines) and lines[4][1:].startswith("  0000   01 00 01 03")


def module_range(text):
    def shown(lines):
        return main_menu_shown(lines) and text in lines[13]
    shown.__doc__ = f"the module range {text} in the menu"
    return shown


def pcie_menu(lines):
    """the PCIe and ZEZ test menu"""
    return lines[0].startswith("Test PciE Q4M:") and len(lines) > 15 and lines[15].startswith(" <Q> quit")


def record_screen(n):
    def shown(lines):
        return any(f"Data #{n} from EEPR:" in l for l in lines) and "Write dummy" not in lines[23]
    shown.__doc__ = f"the temperature record screen #{n}"
    return shown


def after_recording(lines):
    """the auto test's last wait, after the recording's"""
    rec = [n for n, l in enumerate(lines) if "Rec in module 1" in l]
    return bool(rec) and sum("Press any key to continue" in l for l in lines[rec[-1]:]) >= 2


# The IP module menu's auto tests load their pictures from the desk and run to their end:
# each stage waits for a key.
IP_AUTO_A = ("A", ("Play all", "Enter"), ("Rec in module 1", "Enter"), (after_recording, "Enter"), ("Menu IP", "q"))
IP_AUTO_B = ("B", ("Play all", "Enter"), ("Rec in module 1", "Enter"), ("Menu IP", "q"))

# The L4M status screen labels its packet and CRC error counters.
L4M = dict(expect="L4M Rx (169.254.0.3)", out=("q",),
           allow=("Pkt Error:", "Rx CRC Error....:", "Rx pkt error....:"))

# In walk order: the screens first, then the keys that reset and boot the boards, then
# those that change what later screens show (the dump offset, the beep, the module range).
STEPS = [
    Step("U", (), "Apply IP Config from File", ("Escape",)),
    Step("u", (), "Menu IP", ("q",)),
    Step("u", (), "Menu IP", IP_AUTO_A, name="u A (IP auto test A)", seconds=60),
    Step("u", (), "Menu IP", IP_AUTO_B, name="u B (IP auto test B)", seconds=60),
    Step(".", (), "Test OSD", ("q",)),
    Step("F", (), "ZULP VE410 Menu", ("Escape",)),
    Step("&", (("Sx value", ("0", "Enter")),), "FW:", ("q",)),
    Step("-", (), "<?> Help", ("q",)),
    Step("+", (), "TQ27m_Chk_Q4mN4m_Lnk", ("q",)),
    Step("#", (), "I2C Test Menu", ("q",)),
    Step("f", (), "Test Q4M", ("q",)),
    Step("?", (), "DisGlobalVar", ("Escape",)),
    Step("a", (), "N4M Generic Test Menu", ("q",)),
    Step("A", (), "N4M Generic Test Menu", ("q",)),
    # Its rows name the link error counter.
    # The first J of the run finds the SDTI lane at a rate; Enter keeps it.
    Step("t", (), "Test SDTI", ("J", ("Current SDTI speed : 5940 Mbps", "Enter"), ("No change", "Enter"), "q"),
         allow=("Link error",)),
    Step("T", (), "Test SDTI", ("q",), allow=("Link error",)),
    Step("y", (), "Multi Viewer Menu", ("Escape",)),
    Step("Y", (), "Multi Viewer Menu", ("Escape",)),
    Step("k", (), "Test Move Block:", ("q",)),
    Step("K", (), "Test Move Block:", ("q",)),
    # Its rows name the error status key.
    Step("j", (), "Test Pattern Generator:", ("q",), allow=("Error status",)),
    Step("J", (), "Test Pattern Generator:", ("q",), allow=("Error status",)),
    Step("n", (), "TQ27Q EEPROM", ("q",)),
    Step("N", (), "TQ27Q EEPROM", ("q",)),
    Step("M-g", (), "Gbe Switch Terminal", ("F12",)),
    Step("s", (), "ZULP Top Menu", ("Escape",)),
    Step("S", (), "ZULP Top Menu", ("Escape",)),
    Step("h", (), **L4M),
    Step("H", (), **L4M),
    Step("F7", (), **L4M),
    Step("7", (), "Test HDTV effect", ("q",)),
    Step("Z", (), "Test Audio DizaV", ("q",)),
    Step("z", (), "Test Audio DizaV", ("q",)),
    Step("i", (), "Test DUFR/N3M", ("q",)),
    Step("I", (), "Test DUFR/N3M", ("q",)),
    Step("o", (), "Video Codec:", ("q",)),
    Step("O", (), "Video Codec:", ("q",)),
    Step("x", (), "Test Q4M ZLP", ("q",)),
    Step("X", (), "Test Q4M ZLP", ("q",)),
    Step("c", (), "Test DMA", ("q",)),
    Step("C", (), "Test DMA", ("q",)),
    Step("m", (), "Test CPU MEMORY", ("q",)),
    Step("M", (), "Test CPU MEMORY", ("q",)),
    Step("8", (), "Test I2C Q4M", ("q",)),
    Step("E", (), "Check Q4M TGE1 PCIe", ()),
    # The link status right after the PCIe core's reset: trained again, nothing red.
    Step("e", (), "Test PciE Q4M:", ("P", ("PCIe Reset on Arria10", ()), (pcie_menu, "S"),
                                     (menu_walk.no_red(["Check Q4M TGE1 PCIe", "0x00230F04"], range(4, 9)), ()),
                                     (pcie_menu, "q"))),
    Step("*", (), "Update Menu", ("q",)),
    Step("1", (), "Write loop in DPRAM - Press any key to exit loop", ("Enter",)),
    Step("2", (), "Read loop in DPRAM - Press any key to exit loop", ("Enter",)),
    Step("4", (), "<Sp> Detect HW", ("q",)),
    Step("5", (), "Temp Monitoring", ("Escape",)),
    # Its record check asks on the error line's row whether to write dummy data: "N".
    Step(">", (), (" 6144          109184", "Press any key to continue"),
         ("Enter", (record_screen(1), "Enter"), (record_screen(2), "Enter"),
          ("Write dummy data [N]", "N"), (record_screen(1), "Enter"), (record_screen(2), "Enter")),
         allow=("Write dummy data",)),
    Step("6", (), "Q4M Generic Test Menu", ("q",)),
    Step("9", (), "Check Codec DPRAM:", (ANY_KEY,)),
    # The keys that reset, boot or detect the boards again. The reset menu's rows name
    # loops that stop on an error.
    Step("r", (), "Reset Menu", ("q",), allow=("(stop on error)", "(stop on CRC error)")),
    Step("R", (), "ISA reset + Pwr down TQ27n, TQ27q, TQ27l", ()),
    Step(" ", (), "Hardware detect:", (ANY_KEY,), name="Space"),
    Step("F5", (), "It:2", ("Enter",)),
    Step("F9", (), "Restore Q3M Parameter", ("q",)),
    Step("0", (), "PC DPRAM Test with QMM CPU running", ("Escape",)),
    Step("b", (), "Update Utils Menu", ()),
    Step("v", (), host_answered, ()),
    # The boots without a screen of their own: the menu leaves the screen while they run.
    Step("G", (), not_main_menu, ()),
    Step("g", (), not_main_menu, ()),
    # After "v", the boot above gave the DPRAM's start back to the host: "V" makes the
    # host answer there again.
    Step("V", (), host_answered, ()),
    Step("B", (), not_main_menu, ()),
    Step("C-b", (), not_main_menu, ()),
    Step("p", (), "N4M Base Glk", ("q",)),
    Step("P", (), "N4M Base Glk", ("q",)),
    # The reset loop, answered "y", runs one round.
    Step("3", (("Reset Q3M Loop - Sure? [N]", "y"),), "Reset loop - Press any key", ("Enter",)),
    # The keys that change what later screens show.
    Step("PgDn", (), dump_at("0800"), ()),
    Step("Down", (), dump_at("0880"), ()),
    Step("Up", (), dump_at("0800"), ()),
    Step("PgUp", (), dump_at("0000"), ()),
    Step("!", (), beep_off, ()),
    Step("F1", (), module_range("[1:0]"), ()),
    Step("F2", (), module_range("[3:0]"), ()),
    Step("F3", (), module_range("[5:0]"), ()),
]


MAIN_MENU_CPP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "app", "main_menu.cpp")
# The key constants of the table as tmux sends them.
KEY_CONSTANTS = {"KeyUp": "Up", "KeyDown": "Down", "KeyPgUp": "PgUp", "KeyPgDn": "PgDn", "KeyAltG": "M-g",
                 "KeyCtrlB": "C-b", **{f"KeyF{i}": f"F{i}" for i in range(1, 13)}}


def table_keys():
    """The keys of the main menu's key table (kMainMenuKeys in main_menu.cpp), as tmux
    sends them: each entry's keys between its inner braces."""
    text = open(MAIN_MENU_CPP).read()
    table = text[text.index("kMainMenuKeys[] = {"):]
    table = table[:table.index("\n};")]
    found = []
    for entry in re.findall(r"^\s*\{\{([^}]*)\}", table, re.M):
        for item in (i.strip() for i in entry.split(",")):
            if item.startswith('"'):
                found.append(item.strip('"'))
            elif item in KEY_CONSTANTS:
                found.append(KEY_CONSTANTS[item])
            else:
                raise Failed(f"main menu: unknown key {item!r} in the key table")
    return found


def every_key_walked():
    """Each key of the table has its step (or is a quit key, pressed by the cases)."""
    keys = table_keys()
    if len(keys) < 60:
        raise Failed(f"main menu: only {len(keys)} keys read from the key table")
    walked = {s.key for s in STEPS} | {"q", "Q"}
    missing = [k for k in keys if k not in walked]
    if missing:
        raise Failed(f"main menu: keys of the key table without a step: {missing}")


def selected():
    return [s for s in STEPS if not ONLY or s.key in ONLY or s.name in ONLY]


def walk(tmp):
    if not ONLY:
        every_key_walked()
    menu_walk.start(Q3M, tmp)
    t0 = time.monotonic()
    times = menu_walk.walk("main menu", selected())
    menu_walk.quit_program("q")
    slow = sorted(times.items(), key=lambda kv: -kv[1])[:5]
    print(f"{len(times) + 1} keys in {time.monotonic() - t0:.1f} s; slowest: "
          + ", ".join(f"{k} {v:.1f} s" for k, v in slow))


def quit_upper(tmp):
    menu_walk.start(Q3M, tmp)
    menu_walk.quit_program("Q")


def main():
    return run_cases([("every key of the main menu, q last", walk), ("Q ends the program", quit_upper)])


if __name__ == "__main__":
    sys.exit(main())
