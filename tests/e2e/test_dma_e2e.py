#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "C" at the main menu opens the "Test DMA "
menu with its key lines and the values of the default unit (register 0x3E3 at 1, field
parity -1, all eight modules, freeze mode 2); F12 opens the codec DPRAM viewer and q
brings the menu back; q returns to the main menu.

Usage: test_dma_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, has, main_menu_shown, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

# Rows 1 to 18 as the menu shows them on the default unit.
ROWS = [
    "Test DMA           Reg3E3:01   ExtReg:{ext}   MpgReg:{mpg}   334Reg:{vanc}",
    "---------",
    "",
    "  0 Restore Picture (0=MiX 1=CenterY 2=Patho 3=Pic1 4=Pic2 5=Pic3)",
    "  G Grab one frame with REC1                   X Restore Fld Parity   Val:-1",
    "  O Restore F3M (Sh-O F3M Seq)               m/M Nxt Module/Channel   Mod: 1-8",
    "  S Save F3M (HBUF + tbl)                    c/C Restore Channel       Ch: ",
    "  ABL Chk D8-MIX at input A/B/A'               N Frz Frame Mode       Val: 2",
    "                                               * Mod for D8-MIX tst   Val: 1-8",
    "  R Loop transfer HBUF->CPU",
    "  W Loop transfer CPU->HBUF",
    "                                               U Debug HBUF problems",
    "  F Fill HBUF for MEM test (4MB)               V Verify fill1 (4MB)",
    "  E Clear/Erase HBUF (4MB)                     D Dump HBUF",
    "  T Test HBUF simms                            Z simms size:",
    "",
    "  F1:J1_CVB  F2:J1_SDI  F3:PllDDR  F4:PllSAS  F6-F8:Deb_Mix  Y:Sync Play ",
    "  F9:Dis_Tbl F11:SelTP  F12:CodDpr                           I:Interpol  8",
]


def start(tmp):
    to_main_menu(Q3M, tmp)


def run(tmp):
    start(tmp)
    tmux("send-keys", "-t", "e2e", "-l", "C")
    lines = wait_for(lambda ls: ls[0].startswith("Test DMA ") and "I:Interpol" in ls[17],
                     '"C" did not open the Test DMA menu', 30.0)
    for r, want in enumerate(ROWS, start=1):
        got = lines[r - 1].rstrip()
        if r == 1:
            # The codec registers other than 0x3E3 are the unit's: only their labels.
            if not (got.startswith("Test DMA ") and got[19:28] == "Reg3E3:01" and got[31:38] == "ExtReg:"
                    and got[43:50] == "MpgReg:" and got[55:62] == "334Reg:"):
                raise Failed(f"row 1 is {got!r}")
            continue
        if r == 7:
            if not got.startswith(want):
                raise Failed(f"row 7 is {got!r}, expected it to start {want!r}")
            continue
        if r == 15:
            if not (got.startswith(want) and got[len(want):].strip().isdigit()):
                raise Failed(f"row 15 is {got!r}, expected {want!r} and the size")
            continue
        if r == 17:
            if not (got.startswith(want.rstrip()) and got[len(want):].strip() in ("0", "1")):
                raise Failed(f"row 17 is {got!r}, expected {want!r} and the sync mode")
            continue
        if got != want.rstrip():
            raise Failed(f"row {r} is {got!r}, expected {want.rstrip()!r}")
    tmux("send-keys", "-t", "e2e", "F12")
    wait_for(has("CODEC DPRAM, Page:00"), "F12 did not open the codec DPRAM viewer", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    wait_for(lambda ls: ls[0].startswith("Test DMA "), "q did not bring the Test DMA menu back", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("test DMA menu", run)])


if __name__ == "__main__":
    sys.exit(main())
