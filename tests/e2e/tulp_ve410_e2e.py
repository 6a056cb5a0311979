#!/usr/bin/env python3
"""The TULP VE410 board menu and its retimer editor in q3m on the simulated unit (module
0's board of type 4), in a detached tmux pane of 80x25: "4" at the main menu opens the
codec base board menu, F1 selects module 1 and "I" there opens "Menu TULP", "G" the board menu "N4M_2S DS125VE410"
with the board's description on row 4; "E" opens the editor with the retimer channels'
readings; "Q" brings the board menu back, a second "Q" the TULP menu.

Usage: tulp_ve410_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, base_menu_shown, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
# The terminal shows the graphics console (its text as text while no picture is drawn):
# no window.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)



def tulp_menu_shown(lines):
    return row(lines, 1).startswith("Menu TULP    ") and row(lines, 13).startswith(" <C> Config 4Ch")


def board_menu_shown(lines):
    return row(lines, 1).startswith("N4M_2S DS125VE410") and row(lines, 17).startswith(" <U> I2C Dump")


def editor_shown(lines):
    return (row(lines, 1).startswith("           1:S2Tx 2:S1Tx 3:S1Rx 4:S2Rx")
            and row(lines, 2)[11:16] == "2C 38" and row(lines, 18).startswith(" Pvid PCnt  CrcCnt"))


def run(tmp):
    scenario = os.path.join(tmp, "ve410.scn")
    with open(scenario, "w") as f:
        f.write("sdi.types = 0:04\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("F1")
    keys("-l", "I")
    wait_for(tulp_menu_shown, '"I" did not open the TULP menu', 20.0)
    keys("-l", "G")
    lines = wait_for(board_menu_shown, '"G" did not open the VE410 board menu', 30.0)
    if not row(lines, 4).startswith(" T04_A1    Comp=10  BootLdr=03  FWRev=01.23"):
        raise Failed(f"the board description is not on row 4: {row(lines, 4)!r}")
    keys("-l", "E")
    wait_for(editor_shown, '"E" did not open the editor', 30.0)
    keys("-l", "Q")
    wait_for(board_menu_shown, '"Q" did not return to the board menu', 30.0)
    keys("-l", "Q")
    wait_for(tulp_menu_shown, '"Q" did not return to the TULP menu', 30.0)
    keys("-l", "Q")
    wait_for(base_menu_shown, '"Q" did not return to the codec base board menu', 30.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("TULP VE410 menus", run)])


if __name__ == "__main__":
    sys.exit(main())
