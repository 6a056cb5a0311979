#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "U" at the main menu opens the IP
configuration file selector titled "Apply IP Config from File ... <F4> Mode"; F4 turns it
into "Generate CfiDump File ... <F4> Mode"; F1 lists the .cfi files of the settings
folder; Enter on one writes "CfiDump.txt" into the program folder (the root of drive C:)
and the main menu comes back; "U" then Esc returns at once. "u" opens the IP module menu
(" Menu IP             Module: 1", "Sx=002"); F2 selects module 2, M opens its multicast
filters and Q brings the main menu back; q ends the program with exit code 0.

Usage: cfi_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
APPLY = "Apply IP Config from File                                         <F4> Mode"
DUMP = "Generate CfiDump File                                             <F4> Mode"
DUMP_TEXT = ("Number of Cmd: 1\r\n\r\nMM 00 01 02 03 04 05 06 07 \r\n\r\n"
             "33 38 07 00 00 00 7D 00 00 \r\n")


def run(tmp):
    drive = os.path.join(tmp, "c")
    to_main_menu(Q3M, tmp)
    with open(os.path.join(drive, "Q3MConfig", "Studio.cfi"), "wb") as f:
        f.write(b"#N4MIPCONFIG\r\n' audio packets\r\n#AUDGOUT NMOD=3 PKTTIME=125\r\n")

    keys("-l", "U")
    wait_for(lambda ls: APPLY in row(ls, 2) and "<F1>LocalPath  <F2>ExePath  <F3>RBFPath" in row(ls, 24),
             '"U" did not open the IP configuration selector', 20.0)
    keys("F4")
    wait_for(lambda ls: DUMP in row(ls, 2), "F4 did not switch to the dump mode", 20.0)
    keys("F1")
    wait_for(lambda ls: "Q3MConfig" in row(ls, 4) and "Studio.cfi" in row(ls, 7),
             "F1 did not list the settings folder's files", 20.0)
    keys("Enter")
    wait_for(main_menu_shown, "the main menu did not come back after the dump", 20.0)
    dump = os.path.join(drive, "CfiDump.txt")
    if not os.path.exists(dump):
        raise Failed("no CfiDump.txt in the program folder: " + str(os.listdir(drive)))
    with open(dump, "rb") as f:
        text = f.read().decode("latin-1")
    if text != DUMP_TEXT:
        raise Failed(f"CfiDump.txt holds {text!r}, expected {DUMP_TEXT!r}")

    keys("-l", "U")
    wait_for(lambda ls: APPLY in row(ls, 2), 'a new "U" did not open the selector in the apply mode', 20.0)
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)

    keys("-l", "u")
    wait_for(lambda ls: row(ls, 1).startswith(" Menu IP             Module: 1") and row(ls, 1)[39:45] == "Sx=002"
             and row(ls, 25).startswith("Q to Quit"), '"u" did not open the IP module menu', 20.0)
    keys("F2")
    wait_for(lambda ls: row(ls, 1).startswith(" Menu IP             Module: 2") and row(ls, 1)[39:45] == "Sx=102",
             "F2 did not select module 2", 20.0)
    keys("-l", "M")
    keys("-l", "Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back from the IP module menu", 20.0)
    keys("-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("IP menus from the main menu: the configuration selector, its mode, dump and Esc; "
                       "the IP module menu", run)])


if __name__ == "__main__":
    sys.exit(main())
