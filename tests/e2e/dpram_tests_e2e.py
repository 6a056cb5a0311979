#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "9" runs the codec DPRAM test over the eight
modules of the default unit twice ("DPRAM OK" for each) and a key brings the main menu
back; "0" opens the PC DPRAM mode menu, "S" runs the page test with the host processor
stopped, counting passes at row 1 column 52, and Esc brings the main menu back after the
unit is detected and booted again; "q" then ends the program with exit code 0.

Usage: dpram_tests_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys

from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])


def codec_dpram(tmp):
    to_main_menu(Q3M, tmp)
    tmux("send-keys", "-t", "e2e", "-l", "9")
    lines = wait_for(has("Press any key to continue"), '"9" did not finish the codec DPRAM test', 60.0)
    want = ["Check Codec DPRAM:", "-------------------", ""]
    for _ in range(2):
        want += [f"Codec CH: {ch}   DPRAM OK" for ch in range(8)] + [""]
    want += ["", "Press any key to continue"]
    got = [l.rstrip() for l in lines[:len(want)]]
    if got != want:
        raise Failed("the codec DPRAM test shows:\n" + "\n".join(lines))
    keys("x")
    wait_for(main_menu_shown, "a key did not bring the main menu back", 30.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def pc_dpram(tmp):
    to_main_menu(Q3M, tmp)
    tmux("send-keys", "-t", "e2e", "-l", "0")
    lines = wait_for(has("<S> PC DPRAM Test with QMM CPU Stopped"), '"0" did not open the PC DPRAM menu', 30.0)
    if row(lines, 2).rstrip() != "< > PC DPRAM Test with QMM CPU running":
        raise Failed("the PC DPRAM menu shows:\n" + "\n".join(lines))
    tmux("send-keys", "-t", "e2e", "-l", "S")
    counting = re.compile(r"Dis=1  N=(\d{5})  E=00000")

    def passes(ls):
        m = counting.fullmatch(row(ls, 1)[51:74])
        return ls[0].startswith("PC DPRAM check / CPU STOP  <ESC>< >") and m and int(m.group(1)) >= 2

    wait_for(passes, '"S" did not run the page test over two passes', 60.0)
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 60.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("codec DPRAM test", codec_dpram), ("PC DPRAM stopped page test", pc_dpram)])


if __name__ == "__main__":
    sys.exit(main())
