#!/usr/bin/env python3
"""The production switch /HMEM of q3m on the simulated unit, in a detached tmux pane of
80x25, with the unit's trace.

"q3m /SIM=<scenario> /HMEM" boots the unit (each question of the start answered with
Enter), shows "Init DIMM test Q4m" and "Please wait", then "Q4M DIMM Test:" with status
"8A" and count "0000", both slots' SPD identity at column 54 of rows 6 to 9 and 15 to 18
and no lane rows. Q asks "Exit Test - Are you sure [N] "; "y" keeps the test running, and
"Y" ends the program with exit code 0, the last control byte written to the host module's
tester being the stop 0x80.

Usage: dimm_test_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys
import time

from tmux_pane import ENV, Failed, answer_start, has, keys, row, run_cases, screen, tmux, wait_for

Q3M = os.path.abspath(sys.argv[1])


def at(lines, r, c, n):
    return row(lines, r)[c - 1:c - 1 + n]


def dimm_screen(lines):
    return row(lines, 1).startswith("Q4M DIMM Test:") and row(lines, 24).startswith(" <H>Q4m <R>L4m")


def start(tmp, trace):
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "Q3MConfig"))
    with open(os.path.join(drive, "Q3MConfig", "Q3MCfg.cfg"), "wb") as f:
        f.write(b"@CODECSUBDIR:Sz:.\\Codec\r\n")
    open(os.path.join(drive, "Q3MConfig", "Q3MParam.prm"), "w").close()
    scenario = os.path.join(tmp, "unit.txt")
    with open(scenario, "w") as f:
        f.write(f"trace = {trace}\n")
    ENV["Q3M_DRIVE_C"] = drive
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"'{Q3M}' /SIM={scenario} /HMEM; echo EXIT $?; exec sleep 600")
    end = time.monotonic() + 60
    state = {}
    seen_init = seen_wait = False
    while not dimm_screen(lines := screen()):
        if time.monotonic() > end:
            raise Failed("the DIMM test did not come; the screen shows:\n" + "\n".join(lines))
        if any("EXIT" in l for l in lines):
            raise Failed("the program ended before the DIMM test:\n" + "\n".join(lines))
        seen_init = seen_init or row(lines, 1).startswith("Init DIMM test Q4m")
        seen_wait = seen_wait or (seen_init and row(lines, 2).startswith("Please wait"))
        if not seen_init:
            answer_start(lines, state)
        time.sleep(0.05)
    if not (seen_init and seen_wait):
        raise Failed('"Init DIMM test Q4m" and "Please wait" did not show before the test')


def host_dimm_test(tmp):
    trace = os.path.join(tmp, "unit.trace")
    start(tmp, trace)
    lines = wait_for(lambda ls: dimm_screen(ls) and at(ls, 1, 68, 11) != "",
                     "the DIMM test screen did not come", 20.0)
    if at(lines, 4, 10, 2) != "8A" or at(lines, 4, 27, 4) != "0000":
        raise Failed("the status is not 8A with count 0000:\n" + "\n".join(lines))
    for first in (6, 15):
        for r in range(first, first + 4):
            if at(lines, r, 54, 2).strip() == "":
                raise Failed(f"no SPD identity at row {r}, column 54:\n" + "\n".join(lines))
    for r in (10, 11, 12, 13, 19, 20, 21, 22):
        if row(lines, r).strip():
            raise Failed(f"row {r} shows lane counters:\n" + "\n".join(lines))

    keys("-l", "Q")
    wait_for(has("Exit Test - Are you sure [N]"), "Q did not ask", 20.0)
    keys("-l", "y")
    keys("Enter")
    wait_for(lambda ls: dimm_screen(ls) and not any("Are you sure" in l for l in ls),
             '"y" did not go back to the test', 20.0)
    keys("-l", "Q")
    wait_for(has("Exit Test - Are you sure [N]"), "Q did not ask again", 20.0)
    keys("-l", "Y")
    keys("Enter")
    lines = wait_for(has("EXIT "), '"Y" did not end the program', 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed('"Y" did not end the program with exit code 0:\n' + "\n".join(lines))
    controls = []
    with open(trace, errors="replace") as f:
        for line in f:
            if "DIMM host control = " in line:
                controls.append(line.split("=")[-1].strip())
    if not controls or controls[-1] != "80" or controls.count("80") != 2:
        raise Failed(f"the tester's control bytes end {controls[-6:]}, not with one stop 80")


if __name__ == "__main__":
    sys.exit(run_cases([("the host DIMM test of /HMEM", host_dimm_test)]))
