#!/usr/bin/env python3
"""The TULP LMH and MACOM board menus and their editors in q3m on the simulated unit, in a
detached tmux pane of 80x25: "4" at the main menu opens the codec base board menu, F1
selects module 1 and "I" there opens "Menu TULP"; "*" opens the menu of module 0's board:
"N4M_4F2S LMHxxx    320K" for a board of type 3, "N4M_4F2U Mxxxxx    115K" for type 6,
with the board's description on row 4; "E" opens the board's editor; "Q" brings the
board menu back, a second "Q" the TULP menu.

Usage: tulp_lmh_macom_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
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


def lmh_menu_shown(lines):
    return row(lines, 1).startswith("N4M_4F2S LMHxxx    320K") and row(lines, 10).startswith(" <D> Dump Reg")


def lmh_editor_shown(lines):
    return (row(lines, 1).startswith("           1:IN1  2:OU1  3:IN2  4:OU2")
            and row(lines, 2)[11:16] == "00 00" and row(lines, 4)[11:16] == "L5 00"
            and row(lines, 18).startswith(" Pvid PCnt  CrcCnt"))


def macom_menu_shown(lines):
    return row(lines, 1).startswith("N4M_4F2U Mxxxxx    115K") and row(lines, 9).startswith(" <E> Edit Register")


def macom_editor_shown(lines):
    return (row(lines, 1).startswith("Edit MACOM Register")
            and row(lines, 3)[34:41] == "1 - EQ1" and row(lines, 12).startswith("00 Register 00...."))


def case(board_type, menu_shown, editor_shown, title):
    def run(tmp):
        scenario = os.path.join(tmp, "board.scn")
        with open(scenario, "w") as f:
            f.write(f"sdi.types = 0:{board_type}\n")
        to_main_menu(Q3M, tmp, f"/SIM={scenario}")
        keys("-l", "4")
        wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
        keys("F1")
        keys("-l", "I")
        wait_for(tulp_menu_shown, '"I" did not open the TULP menu', 20.0)
        keys("-l", "*")
        lines = wait_for(menu_shown, f'"*" did not open the {title} board menu', 30.0)
        if not row(lines, 4).startswith(f" T{board_type}_A1    Comp=10  BootLdr=03  FWRev=01.23"):
            raise Failed(f"the board description is not on row 4: {row(lines, 4)!r}")
        keys("-l", "E")
        wait_for(editor_shown, f'"E" did not open the {title} editor', 30.0)
        keys("-l", "Q")
        wait_for(menu_shown, '"Q" did not return to the board menu', 30.0)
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
    return run


def main():
    return run_cases([("TULP LMH menus", case("03", lmh_menu_shown, lmh_editor_shown, "LMH")),
                      ("TULP MACOM menus", case("06", macom_menu_shown, macom_editor_shown, "MACOM"))])


if __name__ == "__main__":
    sys.exit(main())
