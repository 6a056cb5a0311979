#!/usr/bin/env python3
"""q3m /SIM=<scenario> (genlock.std = 1080i50, module C's channel 2 with CRC errors) in
a detached tmux pane of 80x25: "4", then "V" opens "Test Menu Video" with its 13 key
lines; "G" 1014 shows the DDR status 80020202 after "Rd32:"; "*" opens the status
monitor with its title on row 1 and the channels of modules A to H in two halves, C:2's
CRC count stopping at 999; Esc leaves it; "q" and "F" open "Test Menu VidBuf", whose
"5" shows the error flag 00; the keys lead back out and "q" ends the program.

Usage: codec_video_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, keys, main_menu_shown, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

LINES = [
    " <F1-F9> Select monitoring", "     <S> Set video standard", "     <?> Auto detect Status",
    "     <P> Ini G Play All", "     <R> Ini G Rec All", "     <*> Rd Pvid, Pgr, byta, delay, tc",
    "     <I> TULP Reini All Module", "     <W> CPU Write 32bit", "     <G> CPU Read 32bit", "     <1> Debug 1",
    "     <D> Delay in", "     <T> Test point", "     <F> TP Ref Phase",
]
TITLE = " < >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res <A>LstRes <S>Tulp <M>Mode"


def video_menu(lines):
    return len(lines) >= 16 and lines[0].startswith("Test Menu Video          Rd32:")


def run(tmp):
    scenario = os.path.join(tmp, "unit.scn")
    with open(scenario, "w") as f:
        f.write("genlock.std = 1080i50\ncodec.chan.faults = 2:1:crc:50\n")
    to_main_menu(Q3M, tmp, sim_arg=f"/SIM={scenario}")
    keys("-l", "4")
    wait_for(lambda ls: any(l.startswith("  <Sp> Detect HW") for l in ls), '"4" did not open the base menu', 30.0)
    keys("-l", "V")
    lines = wait_for(video_menu, '"V" did not open the video menu', 20.0)
    for i, want in enumerate(LINES):
        if lines[3 + i].rstrip() != want:
            raise Failed(f"row {4 + i} is {lines[3 + i]!r}, expected {want!r}")
    keys("-l", "G")
    wait_for(lambda ls: any(l.startswith("Read add (hexa)?") for l in ls), '"G" did not ask the address', 20.0)
    keys("-l", "1014")
    keys("Enter")
    wait_for(lambda ls: video_menu(ls) and ls[0].rstrip().endswith("Rd32:80020202"),
             '"G" 1014 did not show 80020202', 20.0)

    keys("-l", "*")

    def monitor(ls):
        return (len(ls) >= 23 and ls[0].startswith(TITLE) and ls[4][1:4] == "A:1" and ls[22][1:4] == "D:4"
                and ls[4][41:44] == "E:1" and ls[22][41:44] == "H:4" and ls[15][17:20] == "999"
                and ls[14][17:20] == "000")
    wait_for(monitor, '"*" did not show the monitor with C:2 at 999', 60.0)
    keys("Escape")
    wait_for(video_menu, "Esc did not leave the monitor", 20.0)
    keys("-l", "q")
    wait_for(lambda ls: any(l.startswith("  <Sp> Detect HW") for l in ls), '"q" did not leave the video menu', 20.0)
    keys("-l", "F")
    wait_for(lambda ls: ls[0].startswith("Test Menu VidBuf          Video Frz=0  MB_intra_fld=0"),
             '"F" did not open the video buffer menu', 20.0)
    keys("-l", "5")
    wait_for(lambda ls: ls[0].rstrip() == "Error Flag Status: 00", '"5" did not show the error flag', 20.0)
    keys("-l", "x")
    wait_for(lambda ls: ls[0].startswith("Test Menu VidBuf"), "a key did not leave the error flag", 20.0)
    keys("-l", "q")
    wait_for(lambda ls: any(l.startswith("  <Sp> Detect HW") for l in ls), '"q" did not leave the buffer menu', 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("codec video menus", run)])


if __name__ == "__main__":
    sys.exit(main())
