#!/usr/bin/env python3
"""q3m /SIM=<file> with genlock.std = 1080i50 in a detached tmux pane of 80x25: "4", then
"L" opens the low-resolution picture menu: "OFF" at (1, 27), "1080i/50" at (1, 66), "*" at
(4, 11), "1" at (5, 11), "1C000000" at (11, 20), and at column 61 of rows 11 to 15 the
format word 00530221, mode 03, 480 pixels, 270 lines and interlaced 0; q goes back to the
codec base board menu and the main menu.

Usage: low_res_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, keys, main_menu_shown, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

# (row, column, text), both counted from 1 as the menu draws them.
FIELDS = [
    (1, 27, "OFF"),
    (1, 66, "1080i/50"),
    (4, 11, "*"),
    (5, 11, "1"),
    (11, 20, "1C000000"),
    (11, 61, "00530221"),
    (12, 61, "03"),
    (13, 61, "480"),
    (14, 61, "270"),
    (15, 61, "0"),
]


def base_menu_shown(lines):
    return len(lines) >= 20 and lines[1].startswith("  <Sp> Detect HW")


def low_res_menu_shown(lines):
    return (len(lines) >= 22 and lines[0].startswith("Codec UnCompress") and lines[6].startswith(" <W> Write32 FPGA")
            and lines[21].startswith("                                        <E> Waveform"[:41]))


def run(tmp):
    scenario = os.path.join(tmp, "lowres.scn")
    with open(scenario, "w") as f:
        f.write("genlock.std = 1080i50\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("-l", "L")
    lines = wait_for(low_res_menu_shown, '"L" did not open the low-resolution picture menu', 20.0)
    for r, c, want in FIELDS:
        got = lines[r - 1][c - 1:c - 1 + len(want)]
        if got != want:
            raise Failed(f"({r}, {c}) shows {got!r}, expected {want!r}; row {r} is {lines[r - 1]!r}")
    # The interlaced flag is one digit: nothing may follow it.
    if lines[14][61:].strip():
        raise Failed(f"row 15 is {lines[14]!r}")
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the low-resolution picture menu', 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("low-resolution picture menu", run)])


if __name__ == "__main__":
    sys.exit(main())
