#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "z" at the main menu sets the audio path up
("Init Audio Codec" and its digits) and opens "Test Audio DizaV" with the status text of
the usual settings, the ten rows of keys, the link mode and the buffer length; Esc does
nothing; A opens the audio board's remote update menu and q comes back; q returns to the
main menu and q there ends the program.

Usage: audio_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys
import time

import tmux_pane
from tmux_pane import Failed, has, main_menu_shown, run_cases, screen, tmux, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"

ROWS = [
    "  L Input level           D/M Debug/Mode Emb      S status CS/Buffer",
    "  O Out matrix Sw.        N AdGen (IN+TF)         P Aud peak Det.",
    "  U Dump DPRAM audio      W Audio Waveform        T reset lff",
    "  G input phase           H output phase          F Fill HBUF with audio",
    "  X write in NmM FPGA     R Run mode              2 N4mBas Aud Cfg: 0",
    "  K Check zove timing     Z N3M Emb conf          E Vcod Lnk mode: 16Ch",
    "  A Remote Update         B AudBuf in Fld (1)     C J3M reset by CBI",
    " F1 Adj PLL Q3M-C4       F2 J3M MDR timing       F3 192Aud for N4M #1",
    " F4 Chk Audio RT         F5 Chk Dpr SWoAcess     F6 ASRC Reset",
    " F7 Wr J3M FPGA          F8 Reset NIOS           F9 Run/stop NIOS",
]


def send(*keys, literal=True):
    tmux("send-keys", "-t", "e2e", *(["-l"] if literal else []), *keys)


def menu_shown(lines):
    return lines[0].startswith("Test Audio DizaV") and lines[12].startswith(" F7 Wr J3M FPGA")


def start(tmp):
    settings = os.path.join(tmp, "c", "Q3MConfig")
    os.makedirs(settings)
    with open(os.path.join(settings, "Q3MCfg.cfg"), "w") as f:
        f.write("@CODECSUBDIR:Sz:.\\Codec\r\n")
    open(os.path.join(settings, "Q3MParam.prm"), "w").close()
    tmux_pane.ENV["Q3M_DRIVE_C"] = os.path.join(tmp, "c")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"cd '{tmp}' && '{Q3M}' /SIM; echo EXIT $?; exec sleep 600")
    wait_for(main_menu_shown, "the main menu did not come", 60.0)


def run(tmp):
    start(tmp)
    send("z")
    wait_for(has("Init Audio Codec"), '"z" did not initialise the audio path', 30.0)
    lines = wait_for(menu_shown, "the audio test menu did not come", 60.0)
    if lines[0][26:51] != "(OUT=4 IN=F2 TF=A Fill=6)":
        raise Failed(f"the status text at (1, 27) is {lines[0][26:51]!r}")
    if lines[1] != "-----------------":
        raise Failed(f"row 2 is {lines[1]!r}")
    for r, want in enumerate(ROWS, start=4):
        if lines[r - 1].rstrip() != want:
            raise Failed(f"row {r} is {lines[r - 1]!r}, expected {want!r}")
    if lines[8][67:71] != "16Ch" or lines[9][43] != "1":
        raise Failed("the link mode or the buffer length is not in place:\n" + "\n".join(lines))

    send("Escape", literal=False)
    time.sleep(1.0)
    if screen() != lines:
        raise Failed("Esc changed the menu:\n" + "\n".join(screen()))

    send("A")
    wait_for(lambda ls: ls[0].rstrip() == "  Remote Update", '"A" did not open the remote update menu', 20.0)
    send("q")
    wait_for(menu_shown, "q did not bring the audio test menu back", 20.0)
    send("q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    send("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("audio test menu", run)])


if __name__ == "__main__":
    sys.exit(main())
