#!/usr/bin/env python3
"""The TULP menus of q3m on the simulated unit, in a detached tmux pane of 80x25: "4" at
the main menu opens the codec base board menu and "I" there "Menu TULP" with module 1
selected; "F" opens the 4F board menu on module 1's board (its description on row 3),
where "P" then "S" shows the byte FF; "Q" returns to "Menu TULP", "U" opens "Menu TULP
UART"; "Q" twice returns to the codec base board menu, whose "q" gives the main menu.
The GS menus: "4" then "." opens the GS register editor on module 1's board (in the
graphics console, whose text shows as text in the terminal while no picture is drawn);
"q" returns; "I" then "." opens "N4M_4F2U GSxxxx    115K", whose "E" opens the editor;
"q" and "Q" return each time.

Usage: tulp_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, base_menu_shown, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
# The editor's graphics console shows in the terminal: no window.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)



def tulp_menu_shown(lines):
    return row(lines, 1).startswith("Menu TULP    ") and row(lines, 13).startswith(" <C> Config 4Ch")


def run(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("F1")
    keys("-l", "I")
    lines = wait_for(tulp_menu_shown, '"I" did not open the TULP menu', 20.0)
    if row(lines, 1)[59:75] != "<F1-F8> Module:1":
        raise Failed(f"module 1 is not shown as selected: {row(lines, 1)!r}")
    if row(lines, 5).rstrip() != " < > Tulp Status            <N> gTulpCh: 0x00":
        raise Failed(f"row 5 is {row(lines, 5)!r}")

    keys("-l", "F")
    lines = wait_for(lambda ls: row(ls, 1).startswith("N4M_4F/4R       d_tulp=00"),
                     '"F" did not open the 4F board menu', 30.0)
    if not row(lines, 3).startswith(" 2U2S_A1   Comp=10  BootLdr=03  FWRev=01.23"):
        raise Failed(f"the board description is not on row 3: {row(lines, 3)!r}")
    keys("-l", "P")
    wait_for(lambda ls: row(ls, 12)[42:44] == "15", '"P" did not show the play nibble 15', 20.0)
    keys("-l", "S")
    wait_for(lambda ls: row(ls, 1).startswith("N4M_4F/4R       d_tulp=FF") and row(ls, 5).startswith(" <1> OUT1 SD"),
             '"S" did not show the byte FF', 20.0)
    keys("-l", "Q")
    wait_for(tulp_menu_shown, '"Q" did not return to the TULP menu', 30.0)

    keys("-l", "U")
    wait_for(lambda ls: row(ls, 1).startswith("Menu TULP UART") and row(ls, 10).startswith(" <Y> PGM UART Reini"),
             '"U" did not open the UART menu', 20.0)
    keys("-l", "Q")
    wait_for(tulp_menu_shown, '"Q" did not return from the UART menu', 20.0)
    keys("-l", "Q")
    wait_for(base_menu_shown, '"Q" did not return to the codec base board menu', 30.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def editor_shown(lines):
    return row(lines, 1).startswith(" N4M_4F2U/2U2S Fw:") and row(lines, 1)[68:76] == " N4M-1 A"


def gs_menu_shown(lines):
    return row(lines, 1).startswith("N4M_4F2U GSxxxx    115K") and row(lines, 17).startswith(" <L> Load Config File")


def gs_menus(tmp):
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "PIC"))
    with open(os.path.join(drive, "PIC", "N4mTulp_Pic.dat"), "w") as f:
        f.write("T05R01C10L03_0123  0102-0304  0102-0304  0102-0304  0102-0304\r\n")
    with open(os.path.join(drive, "GS121xx.dat"), "w") as f:
        f.write('#GS12141\r\n<REG name="CTRL" addr="1E" data="0" />\r\n')
    to_main_menu(Q3M, tmp)
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("F1")
    keys("-l", ".")
    wait_for(editor_shown, '"." did not open the GS register editor', 30.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not return from the editor', 30.0)
    keys("-l", "I")
    wait_for(tulp_menu_shown, '"I" did not open the TULP menu', 20.0)
    keys("-l", ".")
    wait_for(gs_menu_shown, '"." did not open the GS board menu', 30.0)
    keys("-l", "E")
    wait_for(editor_shown, '"E" did not open the GS register editor', 30.0)
    keys("-l", "q")
    wait_for(gs_menu_shown, '"q" did not return to the GS board menu', 30.0)
    keys("-l", "Q")
    wait_for(tulp_menu_shown, '"Q" did not return to the TULP menu', 30.0)
    keys("-l", "Q")
    wait_for(base_menu_shown, '"Q" did not return to the codec base board menu', 30.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)


def main():
    return run_cases([("TULP menus", run), ("TULP GS menus", gs_menus)])


if __name__ == "__main__":
    sys.exit(main())
