#!/usr/bin/env python3
"""q3m /SIM on a unit whose codec modules leave their link lanes 17 and 19 to the IP path
(transceiver type 3, information bit 4): start-up sets those lanes up with the full link
set-up and reaches the main menu without a message on row 24; at the 10G output standard
of the desk every module's link configuration byte (indirect register 61) ends as 0x50,
which the unit's trace shows. The quit key then ends the program with exit code 0.

Usage: ip_path_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys
import time

import tmux_pane
from tmux_pane import Failed, main_menu_shown, run_cases, screen, tmux

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"
HINT = "<F9> for Param Menu"
MODULES = 8


def start_to_main_menu(tmp):
    settings = os.path.join(tmp, "c", "Q3MConfig")
    os.makedirs(settings)
    with open(os.path.join(settings, "Q3MCfg.cfg"), "w") as f:
        f.write("@CODECSUBDIR:Sz:.\\Codec\r\n")
    open(os.path.join(settings, "Q3MParam.prm"), "w").close()
    trace = os.path.join(tmp, "unit.trace")
    scenario = os.path.join(tmp, "ip_path.scn")
    with open(scenario, "w") as f:
        f.write(f"fpga.gxb.type = 3\nfpga.gxb.info = 0x10\ntrace = {trace}\n")
    tmux_pane.ENV["Q3M_DRIVE_C"] = os.path.join(tmp, "c")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"'{Q3M}' /SIM='{scenario}'; echo EXIT $?; exec sleep 600")

    # Row 24 shows nothing but the start-up hint on the way: no error line, no question.
    end = time.monotonic() + 90
    while True:
        lines = screen()
        if main_menu_shown(lines):
            break
        row24 = lines[23].strip() if len(lines) > 23 else ""
        if row24 and HINT not in row24:
            raise Failed(f"start-up showed a message: {row24!r}")
        if time.monotonic() > end:
            raise Failed("the main menu did not come; the screen shows:\n" + "\n".join(lines))
        time.sleep(0.05)

    tmux("send-keys", "-t", "e2e", "-l", "q")
    end = time.monotonic() + 30
    while not any(l.startswith("EXIT") for l in screen()):
        if time.monotonic() > end:
            raise Failed("the quit key did not end the program")
        time.sleep(0.05)
    if "EXIT 0" not in screen():
        raise Failed("expected exit code 0; the screen shows:\n" + "\n".join(screen()))

    last = {}
    with open(trace, errors="replace") as f:
        for line in f:
            m = re.match(r"# FPGA (\d) IND 3D = ([0-9A-F]+)$", line.rstrip("\n"))
            if m:
                last[int(m.group(1))] = m.group(2)
    want = {m: "50" for m in range(MODULES)}
    if last != want:
        raise Failed(f"link configuration bytes {last}, expected 0x50 on every module")


def main():
    return run_cases([("q3m /SIM start-up with the codec modules on the IP path", start_to_main_menu)])


if __name__ == "__main__":
    sys.exit(main())
