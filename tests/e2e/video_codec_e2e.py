#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "O" at the main menu opens the "Video Codec"
menu with its title in white on dark grey, page 1's labels and key letters in yellow and
the main menu's transfer count (100); PgDn shows page 2; N changes the count, which the
main menu keeps for the next visit.

Usage: video_codec_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import (Failed, coloured_rows, has, main_menu_shown, nearest256, run_cases, tmux, to_main_menu,
                       wait_for)

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"

# Page 1's label columns as the menu draws them (the status fields stand between).
PAGE1 = [
    " LC User Target                                         . Full_Reinit_Ch      ",
    "                                                        # Reinit_Ch for UpConv",
    "",
    "                                                       Pu Menu Page 1         ",
    "                                                       Pd Menu Page 2         ",
    "",
    " A Lp Rec1, Last Ply       N Number of Tf.........     F1 NmM ConfMenu       ",
    " B Lp Last Rec, Ply1       C Comp TzMbit..........     F2 PMA Adj",
    " P Lp Rec1, Other Ply      F Sf Min Value.........     F3 Clr HBUF            ",
    " 0 Infini Lp all Rec       R Resolution n64p......     F4 Dump HBUF           ",
    " 1 1x Rec1, All RePlay     U Ext Register.........     F5 Dump CodBuf         ",
    " 2 Infini Lp all Ply       M Mpeg Register........     F6 Sel Input (x)       ",
    " 3 Lp 3Rec 3Ply (5=Ex)     I Interpol mode........     F7 Dump Codv Dpr       ",
    " 4 Lp 3Ply 3Rec (6=Ex)     H Hphase adjust........     F8 Wr/Rd NmM FPGA      ",
    " 7 Debug Rec Ply           V Vphase adjust........     F9 Dump PC Dpr",
    " Y Auto test HD            X OutCtrl..............                            ",
    " T Display Fld Tbl         E En/Dis Vanc/334......      S Rec/Ply Sync (x)    ",
    " Z Chk LC Seq (mode 3)     + Slow Frame Mode......      L Loop Seq length (x) ",
    " G XDCAM/LR Menu           - FwMode...............      D Fpga RBF ReDwld (xx)",
]
# Columns (1-based, inclusive) that hold status fields rather than labels.
STATUS = [(2, 31), (36, 40), (40, 55), (69, 80)]


# The program's colours as the terminal is told them: with 16 colours white 15 and yellow
# 14 as bright foregrounds and dark grey 8 as a bright background; with 256 colours the
# indexes nearest to the text screen's palette (the VGA colours).
WHITE_FG = {"97", f"38;5;{nearest256(255, 255, 255)}"}
YELLOW_FG = {"93", f"38;5;{nearest256(255, 255, 85)}"}
GREY_BG = {"100", f"48;5;{nearest256(85, 85, 85)}"}

def label_part(text):
    chars = list(text.ljust(80))
    for first, last in STATUS:
        for c in range(first - 1, last):
            chars[c] = "."
    return "".join(chars)


def start(tmp):
    to_main_menu(Q3M, tmp, codec_dir="Codec")


def open_menu():
    tmux("send-keys", "-t", "e2e", "-l", "O")
    return wait_for(lambda ls: ls[0].startswith("Video Codec:") and "Pd Menu Page 2" in ls[6],
                    '"O" did not open the video codec menu', 30.0)


def count_at(lines, text, what):
    if lines[8][47:51] != text:
        raise Failed(f"{what}: {text!r} is not at (9, 48):\n" + "\n".join(lines))


def run(tmp):
    start(tmp)
    lines = open_menu()
    for r, want in enumerate(PAGE1, start=3):
        if label_part(lines[r - 1]) != label_part(want):
            raise Failed(f"row {r} is {lines[r - 1]!r}, expected the labels of {want!r}")
    count_at(lines, ".100", "the main menu's transfer count")
    c = coloured_rows()
    title = {(fg, bg) for ch, fg, bg in c[0][:12]}
    if len(title) != 1 or not (next(iter(title))[0] in WHITE_FG and next(iter(title))[1] in GREY_BG):
        raise Failed(f'"Video Codec:" in {title}, expected white on dark grey')
    for r, col in ((9, 2), (21, 2), (9, 28), (21, 28), (3, 57), (9, 56), (9, 57), (21, 57)):
        if c[r - 1][col - 1][1] not in YELLOW_FG:
            raise Failed(f"key letter {c[r - 1][col - 1][0]!r} at ({r}, {col}) is not yellow: {c[r - 1][col - 1]}")
    # The label's first letter (the blank before it may keep any colour: the terminal
    # is not told the colour of a blank).
    if c[8][3][0] != "L" or c[8][3][1] in YELLOW_FG:
        raise Failed(f"the label after the key letter A is yellow too: {c[8][3]}")

    tmux("send-keys", "-t", "e2e", "PgDn")
    wait_for(has(" CF1 Load F3M Picture      SF1"), "PgDn did not show page 2", 20.0)
    tmux("send-keys", "-t", "e2e", "PgUp")
    wait_for(has(" A Lp Rec1, Last Ply"), "PgUp did not show page 1 again", 20.0)
    tmux("send-keys", "-t", "e2e", "-l", "N")
    wait_for(has("Number of transfer?"), "N did not ask for the transfer count", 20.0)
    tmux("send-keys", "-t", "e2e", "-l", "250")
    tmux("send-keys", "-t", "e2e", "Enter")
    lines = wait_for(lambda ls: ls[8][47:51] == ".250", 'N with 250 did not show ".250"', 20.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    lines = open_menu()
    count_at(lines, ".250", "the count kept by the main menu")
    tmux("send-keys", "-t", "e2e", "-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    tmux("send-keys", "-t", "e2e", "-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("video codec menu", run)])

if __name__ == "__main__":
    sys.exit(main())
