#!/usr/bin/env python3
"""q3m's two transceiver screens of the main menu on the simulated unit, in a detached
tmux pane of 80x25: "+" opens the link check, which shows the link status words the
scenario put into the host board's module; "-" opens the PMA adjust screen (the codec
board from the PC, module A, its lane table), whose "E" draws an eye in the graphics
console (half blocks in the terminal); Q brings the main menu back after each.

Usage: transceiver_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, has, main_menu_shown, run_cases, screen, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"
# The terminal shows the graphics console: no window.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)
WORDS = ["00000001", "00000022", "00000333", "00004444", "A5A5A5A5", "FFFFFFFF"]


def start(tmp):
    scenario = os.path.join(tmp, "unit.scn")
    with open(scenario, "w") as f:
        f.write("fpga.link.status = " + " ".join(WORDS) + "\n")
        f.write("fpga.eyes = 0:0:30-70:12\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")


def back_to_main_menu(what):
    tmux("send-keys", "-t", "e2e", "Q")
    wait_for(main_menu_shown, f"Q did not bring the main menu back from {what}", 20.0)


def link_check(tmp):
    start(tmp)
    tmux("send-keys", "-t", "e2e", "+")
    wait_for(has("TQ27m_Chk_Q4mN4m_Lnk"), "+ did not open the link check", 20.0)
    want = [f" {chr(ord('A') + k)}:{w}" for k, w in enumerate(WORDS)]
    wait_for(lambda ls: all(any(l.startswith(w) for l in ls) for w in want),
             "the link status words of the scenario are not shown", 20.0)
    back_to_main_menu("the link check")


def adjust_screen(tmp):
    start(tmp)
    tmux("send-keys", "-t", "e2e", "-")
    lines = wait_for(lambda ls: len(ls) > 5 and "PGM1  20" in ls[1] and "NPC" in ls[4],
                     "- did not open the adjust screen", 20.0)
    if "Module.....: A" not in lines[0]:
        raise Failed("the adjust screen does not show module A:\n" + "\n".join(lines))
    tmux("send-keys", "-t", "e2e", "E")
    # The eye is drawn in the pixel rows 255 to 382 from x = 10: as half blocks on text
    # rows 16 to 24 at the left, with its white frame and green centre lines.
    def eye_drawn(_):
        rows = tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[15:24]
        left = "".join(rows)
        return "\u2580" in left and "255;255;255" in left and "0;255;0" in left
    wait_for(eye_drawn, "E did not draw the eye", 60.0)
    back_to_main_menu("the adjust screen")
    tmux("send-keys", "-t", "e2e", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("link check", link_check), ("adjust screen", adjust_screen)])


if __name__ == "__main__":
    sys.exit(main())
