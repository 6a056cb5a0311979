#!/usr/bin/env python3
"""The codec modules' temperature screens of q3m on the simulated unit, in a detached tmux
pane of 80x25: main-menu key "5" shows "Temp Monitoring" with the codec module rows and
their temperatures, and Esc brings the main menu back; the hidden key ">" shows the
calibration lines and both record screens, then asks "Write dummy data [N]" on row 24,
where "N" leaves the records (burnt in production) as they were; "a" opens "N4M Generic Test Menu" and
Q returns.

Usage: temp_logs_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, screen, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"


def monitoring():
    keys("5")
    temp = re.compile(r"\d\d\.\d \d\d-\d\d")
    codec_rows = ((10, " N4M-2 ModC 00106     ModD 00107"), (13, "       ModA 00104     ModB 00105"),
                  (17, " N4M-1 ModC 00102     ModD 00103"), (20, "       ModA 00100     ModB 00101"))

    def all_shown(ls):
        return (row(ls, 1).startswith("Temp Monitoring")
                and all(row(ls, n).startswith(text) for n, text in codec_rows)
                and all(temp.match(row(ls, n)[col:col + 10]) for n in (11, 14, 18, 21) for col in (7, 22)))

    wait_for(all_shown, "the codec modules' rows are not all filled in", 60.0)
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)


def record_check():
    keys(">")
    # The shipped EEPROMs hold the records production burnt: every module calibrated.
    lines = wait_for(has("Press any key to continue"), "no calibration lines", 20.0)
    if not all(row(lines, n).startswith(" 6144          109184") for n in range(1, 9)):
        raise Failed("the calibration lines are missing:\n" + "\n".join(lines))
    for title in ("#1", "#2"):
        keys("x")
        lines = wait_for(has(f"Get N4M History Temperature Data {title} from EEPR:"), f"no record screen {title}", 20.0)
        if not row(lines, 3).startswith(f"Mod1: SN00100 Er0 Sz24 LyDA0{title[1]} "):
            raise Failed(f"record screen {title} does not show the sound record:\n" + "\n".join(lines))
    keys("x")
    wait_for(lambda ls: "Write dummy data [N]" in row(ls, 24), "no question on row 24", 20.0)
    keys("N")
    for title in ("#1", "#2"):
        lines = wait_for(lambda ls: any(f"Data {title} from EEPR:" in l for l in ls) and "Write dummy" not in row(ls, 24),
                         f"no record screen {title} after the answer", 20.0)
        if not row(lines, 3).startswith(f"Mod1: SN00100 Er0 Sz24 LyDA0{title[1]} 15/06/21 12:00 Ta24.0 "):
            raise Failed("N changed the records:\n" + "\n".join(lines))
        keys("x")
    wait_for(main_menu_shown, "the main menu did not come back after the record check", 20.0)


def generic_menu():
    keys("a")
    wait_for(has("N4M Generic Test Menu"), "a did not open the generic test menu", 20.0)
    keys("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)


def screens(tmp):
    to_main_menu(Q3M, tmp)
    monitoring()
    record_check()
    generic_menu()
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("temperature screens", screens)])


if __name__ == "__main__":
    sys.exit(main())
