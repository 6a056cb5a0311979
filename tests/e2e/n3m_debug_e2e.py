#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "I" at the main menu opens " Test DUFR/N3M "
with the module and channel from column 29 and its key rows 3 to 19; Right eight times
stops at module 7; Q returns to the main menu.

Usage: n3m_debug_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

ROWS = {
    3: " Z Reset all pll            E ATC loop Src-Dst           F1 J1_CVBS",
    10: " / Debug Local RW           - TC test bit  -1            F8 MVP Test Point",
    19: " S Save Cod Stat data       6 Dump Dpr N4m                H DumpOMSP",
}


def head(module):
    return f"<Lf/Rg> nMod (0-7): {module}   <Up/Dn> nCh (0-1): 0"


def debug_menu(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "I")
    lines = wait_for(lambda ls: row(ls, 1).startswith(" Test DUFR/N3M ") and row(ls, 19).startswith(" S Save"),
                     '"I" did not open the debug menu', 20.0)
    if row(lines, 1)[28:].rstrip() != head(0):
        raise Failed(f"row 1 is {row(lines, 1)!r}")
    for n, text in ROWS.items():
        if row(lines, n).rstrip() != text:
            raise Failed(f"row {n} is {row(lines, n)!r}, expected {text!r}")
    for _ in range(8):
        keys("Right")
    wait_for(lambda ls: row(ls, 1)[28:].rstrip() == head(7), "Right eight times did not show module 7", 20.0)
    keys("-l", "Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)


def main():
    return run_cases([("generation-3 debug menu", debug_menu)])


if __name__ == "__main__":
    sys.exit(main())
