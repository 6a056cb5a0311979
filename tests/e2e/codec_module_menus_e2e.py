#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25, codec base board menu ("4"): "5" shows the DDR
check of the eight modules and "q" leaves it at once; "A" the audio menu, whose "M" opens
the GPO menu, where a key shows the selection word at (1, 40); "E" the effect menu on the
last module; "8" menu 2022. With a failed calibration on module C the DDR check shows it
and asks before leaving: "y" stays, "Y" leaves.

Usage: codec_module_menus_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, base_menu_shown, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])



def ddr_shown(lines):
    return row(lines, 1).startswith("Check DDR:") and row(lines, 13).startswith(" Module H")


def to_base_menu(tmp, sim_arg="/SIM"):
    to_main_menu(Q3M, tmp, sim_arg)
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)


def expect_row(lines, n, want):
    if row(lines, n).rstrip() != want:
        raise Failed(f"row {n} is {row(lines, n)!r}, expected {want!r}")


def healthy(tmp):
    to_base_menu(tmp)
    keys("-l", "5")
    lines = wait_for(ddr_shown, '"5" did not open the DDR check', 20.0)
    expect_row(lines, 1, "Check DDR:    CalStatus -> L:VBuf(U13-U15)  D:Ip/Nu(U18-U19)  U:CBuf(U5-U6)")
    for m in range(8):
        expect_row(lines, m + 6, f" Module {'ABCDEFGH'[m]}     80020202   00000000")
    expect_row(lines, 17, " <U> Enable Chk DDRU  0")
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the DDR check at once', 20.0)

    keys("-l", "A")
    wait_for(lambda ls: row(ls, 1).rstrip() == "Audio Menu   0207580", '"A" did not open the audio menu', 20.0)
    keys("-l", "M")
    wait_for(lambda ls: row(ls, 1).startswith("Menu Config N4mBase S3 GPO"), '"M" did not open the GPO menu', 20.0)
    keys("-l", "!")
    wait_for(lambda ls: row(ls, 1)[39:80] == "MonReg:  REC  ModD  Cnt =0158    Hex:D89E",
             "a key did not show the selection word", 20.0)
    keys("-l", "q")
    wait_for(lambda ls: row(ls, 1).startswith("Audio Menu"), '"q" did not return to the audio menu', 20.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the audio menu', 20.0)

    keys("-l", "E")
    wait_for(lambda ls: row(ls, 1).startswith("Effect     Mod:8    nCH:0   EnW:0   EnVW:0   EnRef:1"),
             '"E" did not open the effect menu on the last module', 30.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the effect menu', 20.0)

    keys("-l", "8")
    wait_for(lambda ls: row(ls, 1).startswith("Menu 2022 ") and row(ls, 1)[59:75] == "<F1-F8> Module:8",
             '"8" did not open menu 2022', 20.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave menu 2022', 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def failed_calibration(tmp):
    scenario = os.path.join(tmp, "ddr.scn")
    with open(scenario, "w") as f:
        f.write("codec.ddr = failed\ncodec.ddr.modules = 0x04\n")
    to_base_menu(tmp, "/SIM=" + scenario)
    keys("-l", "5")
    lines = wait_for(ddr_shown, '"5" did not open the DDR check', 20.0)
    expect_row(lines, 8, " Module C     80020102   00000000")
    question = " Error Present - Sure you want to Quit [N] ?"
    keys("-l", "q")
    wait_for(lambda ls: row(ls, 24).startswith(question), '"q" did not ask before leaving', 20.0)
    keys("-l", "y")
    keys("Enter")
    wait_for(lambda ls: ddr_shown(ls) and not row(ls, 24).strip(), '"y" did not stay in the DDR check', 20.0)
    keys("-l", "q")
    wait_for(lambda ls: row(ls, 24).startswith(question), '"q" did not ask again', 20.0)
    keys("-l", "Y")
    keys("Enter")
    wait_for(base_menu_shown, '"Y" did not leave the DDR check', 20.0)


def main():
    return run_cases([("codec module menus", healthy), ("DDR check with a fault", failed_calibration)])


if __name__ == "__main__":
    sys.exit(main())
