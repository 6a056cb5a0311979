#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25, with the unit's trace: "4", then "C" opens
the codec buffer menu with its rows 1 to 9; "R" 1014 shows the DDR calibration status
80020202; "I" writes module 1's record transfer lists in the order of their scheme; F2,
"G" and 1 send the route word of module 2 to the host board (command 0x98), and 0 its
play route; "T" returns only after a key. "U" opens the codec buffer viewer, whose "Z"
writes the ramp; after "-" in the codec base board menu the viewer shows the same screen,
read through the host board's codec tunnel (frames of operation 0x0D).

Usage: codbuf_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys
import time

from tmux_pane import Failed, keys, main_menu_shown, run_cases, screen, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

ROWS = [
    "Test Menu CodBuf       Fpga Rd:",
    "-----------------",
    "",
    " <F1-F8> SelModule:  1",
    "",
    " <W> Write32 FPGA                <R> Read32 FPGA",
    " <T> Test AdGen                  <I> Init N4M TF SG REC",
    " <U> Dump CodBuf                 <J> Init N4M TF PLAY",
    " <G> Adgen",
]


def record_lists():
    out = []
    for l in range(2):
        c = 0x80000000 + 0x100 * l
        out += [(0x1220, c), (0x1224, 1), (0x1228, 0x40000100), (0x1220, c + 1), (0x1224, 0x200),
                (0x1228, 0x100), (0x1220, c + 2), (0x1228, 0x80000000)]
    return out + [(0x1220, 0)]


def base_menu_shown(lines):
    return len(lines) >= 20 and lines[1].startswith("  <Sp> Detect HW")


def codbuf_menu_shown(lines):
    return len(lines) >= 9 and lines[0].startswith("Test Menu CodBuf") and lines[8].startswith(" <G> Adgen")


def viewer_shown(lines):
    return len(lines) >= 20 and lines[0].startswith("Add MB:") and lines[19].startswith("<ESC> <Rg>")


def run(tmp):
    trace = os.path.join(tmp, "unit.trace")
    scenario = os.path.join(tmp, "codbuf.scn")
    with open(scenario, "w") as f:
        f.write(f"trace = {trace}\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("F1")
    wait_for(lambda ls: base_menu_shown(ls) and ls[6][72:73] == "1", "F1 did not select module 1", 20.0)
    keys("-l", "C")
    # Rows 1 to 9 whole: the menu's first and last rows can be on the screen before the
    # others are drawn.
    wait_for(lambda ls: codbuf_menu_shown(ls) and [l.rstrip() for l in ls[:len(ROWS)]] == ROWS,
             '"C" did not open the codec buffer menu with rows 1 to 9 of\n' + "\n".join(ROWS), 20.0)

    keys("-l", "R")
    wait_for(lambda ls: any(l.startswith("Read add (hexa)?") for l in ls), '"R" did not ask for the address', 20.0)
    keys("-l", "1014")
    keys("Enter")
    wait_for(lambda ls: codbuf_menu_shown(ls) and ls[0][31:39] == "80020202",
             '"R" 1014 did not show the calibration status 80020202', 20.0)

    keys("-l", "I")
    wait_for(lambda ls: codbuf_menu_shown(ls) and ls[0].rstrip() == ROWS[0], '"I" did not come back', 20.0)

    for answer in ("1", "0"):
        keys("F2")
        wait_for(lambda ls: codbuf_menu_shown(ls) and ls[3][21:22] == "2", "F2 did not select module 2", 20.0)
        keys("-l", "G")
        wait_for(lambda ls: any(l.startswith("Direction (0 for PLAY else REC)?") for l in ls),
                 '"G" did not ask for the direction', 20.0)
        keys("-l", answer)
        keys("Enter")
        wait_for(lambda ls: codbuf_menu_shown(ls) and not any(l.startswith("Direction") for l in ls),
                 '"G" did not come back', 20.0)

    keys("F1")
    keys("-l", "T")
    wait_for(lambda ls: any(l.startswith("Module selection (A=1,B=2,C=3,D=4)?") for l in ls),
             '"T" did not ask for the module', 20.0)
    keys("Enter")
    wait_for(lambda ls: any(l.startswith("Direction (0 for PLAY else REC)?") for l in ls),
             '"T" did not ask for the direction', 20.0)
    keys("Enter")
    time.sleep(1.5)
    if not any(l.startswith("Direction (0 for PLAY else REC)?") for l in screen()):
        raise Failed('"T" returned to the menu without a key:\n' + "\n".join(screen()))
    keys("-l", "x")
    wait_for(lambda ls: codbuf_menu_shown(ls) and not any(l.startswith("Direction") for l in ls),
             'the key did not end "T"', 20.0)

    # The viewer on the direct path, the ramp written; then on the host path.
    keys("-l", "U")
    wait_for(viewer_shown, '"U" did not open the viewer', 20.0)
    keys("-l", "Z")
    direct = wait_for(lambda ls: viewer_shown(ls) and ls[3].startswith("00000000 00010203 04050607"),
                      '"Z" did not show the ramp', 20.0)
    keys("Escape")
    wait_for(codbuf_menu_shown, "Esc did not leave the viewer", 20.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the codec buffer menu', 20.0)
    keys("-l", "-")
    wait_for(lambda ls: base_menu_shown(ls) and ls[8][66:68] == " 0", '"-" did not show the board select 0', 20.0)
    keys("-l", "C")
    wait_for(codbuf_menu_shown, '"C" did not open the codec buffer menu again', 20.0)
    keys("-l", "U")
    wait_for(lambda ls: viewer_shown(ls) and ls[3].startswith("00000000 00010203"),
             "the viewer on the host path did not show the ramp", 20.0)
    # The whole screen, drawn to its end: the same as on the direct path.
    wait_for(lambda ls: ls[:20] == direct[:20],
             "the host path shows another screen than the direct one:\n" + "\n".join(direct[:20]) +
             "\nThe host path's", 20.0)
    keys("Escape")
    wait_for(codbuf_menu_shown, "Esc did not leave the viewer", 20.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the codec buffer menu', 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))
    check_trace(trace)


def check_trace(trace):
    lists = []
    routes = []
    ops_74 = []
    bytes_written = {}
    with open(trace, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"# TF 0 ([0-9A-F]{4}) = ([0-9A-F]{8})$", line)
            if m:
                lists.append((int(m.group(1), 16), int(m.group(2), 16)))
                continue
            m = re.match(r"([0-9A-F]{5}) 8 W ([0-9A-F]{2})$", line)
            if m:
                bytes_written[int(m.group(1), 16)] = int(m.group(2), 16)
                continue
            if line.startswith("# CMD 98 "):
                routes.append([bytes_written.get(o) for o in range(2, 9)])
            elif line.startswith("# CMD 74 "):
                ops_74.append(bytes_written.get(8))
    if lists != record_lists():
        raise Failed(f"the record lists were written as {[(hex(a), hex(v)) for a, v in lists]}")
    if routes[-2:] != [[1, 1, 0, 0, 1, 0x80, 1], [1, 1, 0, 0, 0, 0, 1]]:
        raise Failed(f"the route commands carried {routes[-2:]}")
    if ops_74.count(0x0D) < 2:
        raise Failed(f"the host path did not read through tunnel operation 0x0D: operations {set(ops_74)}")


def main():
    return run_cases([("codec buffer menu and viewer", run)])


if __name__ == "__main__":
    sys.exit(main())
