#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "T" at the main menu opens "Test SDTI" with
machine number 0 and its key lines; X shows the extended list; I with 1 initialises the
controller (machine number 1 in the title); M lists this machine on the ring until Esc;
q returns to the main menu.

Usage: sdti_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

ROWS = [
    "Test SDTI       Machine number: 0",
    "---------",
    "",
    "  I Init SDTI                             F2-F3 Macro AutoTest",
    "  A Test SDTI Interface                   B Auto test beep enable 1",
    "  M Read Machine Presence Table           Z Change machine nr",
    "  T Transmit one command                  G Rd a received command",
    "  U Transmit one broadcast command        * Link error",
    "  * Link error                            X Extended Menu 0",
    "  J SDTI rate selection                   F1 GS TULP",
    "  Q Quit                                  O Max number of Pack",
]


def run(tmp):
    to_main_menu(Q3M, tmp)
    tmux("send-keys", "-t", "e2e", "-l", "T")
    lines = wait_for(lambda ls: ls[0].startswith("Test SDTI") and "O Max number of Pack" in row(ls, 11),
                     '"T" did not open the SDTI menu', 30.0)
    for r, want in enumerate(ROWS, start=1):
        if lines[r - 1].rstrip() != want:
            raise Failed(f"row {r} is {lines[r - 1].rstrip()!r}, expected {want!r}")
    tmux("send-keys", "-t", "e2e", "-l", "x")
    lines = wait_for(lambda ls: "O Max number of Pack" in row(ls, 17), "X did not show the extended list", 30.0)
    if not row(lines, 11).startswith("  S Read Transfer Status Table") or not row(lines, 9).endswith("Menu 1"):
        raise Failed("the extended list is not as expected:\n" + "\n".join(lines))
    tmux("send-keys", "-t", "e2e", "-l", "i")
    wait_for(has("Machine Number (default = 1)?"), "I did not ask for the machine number", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "1")
    keys("Enter")
    wait_for(lambda ls: ls[0].rstrip() == "Test SDTI       Machine number: 1", "I did not set machine 1", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "m")
    lines = wait_for(lambda ls: ls[0].startswith("Machines : --  1 --"), "M did not list machine 1", 30.0)
    if not any(l.startswith("NETOK = 0001") for l in lines):
        raise Failed("M did not show the ring up:\n" + "\n".join(lines))
    keys("Escape")
    wait_for(lambda ls: ls[0].startswith("Test SDTI"), "Esc did not bring the SDTI menu back", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("SDTI menu", run)])


if __name__ == "__main__":
    sys.exit(main())
