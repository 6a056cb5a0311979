#!/usr/bin/env python3
"""q3m /SIM=<file> with genlock.std = 1080i50 in a detached tmux pane of 80x25: "4", then
"O" opens the module codec test menu with its rows 1 to 14; "R" 2300 puts 8 digits after
"Fpga Rd:" and the next key empties them. "Z" of the codec base board menu opens the
uncompressed picture menu: "3OFF   " at (1, 27), "0FF0" at (1, 41); "I" shows 1FE0.

Usage: codec_test_menus_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, keys, main_menu_shown, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

ROWS = [
    "Test Menu Codec     UHD:OFF      Fpga Rd:",
    "-----------------",
    "",
    "     Channel:  0       <0><1><2><3><A>",
    "     Module:   1       <F1-F8><F9>",
    "",
    "     <W> Write32 FPGA             <R> Read32 FPGA",
    "     <E> Test Encode              <F> Fixed QP: 0",
    "     <L> Loop Encode              <X> Codec Mode: 00",
    "     <S> Size Dump                <G> Complexity Dump",
    "   <D/C> Decode Buf 0/1           <T> Test point",
    "     <U> CodBuf Dump              <P> DumpHbuf",
    "     <H> Q3m Tf Spl Buf           <Y> Ch0-ENC Ch1-DEC Spl Buf",
    "     <K> Q3m Tf Dbl Buf           <Z> Ch0-ENC Ch1-DEC Dbl Buf",
]


def base_menu_shown(lines):
    return len(lines) >= 20 and lines[1].startswith("  <Sp> Detect HW")


def codec_menu_shown(lines):
    return len(lines) >= 14 and lines[0].startswith("Test Menu Codec") and lines[13].startswith("     <K> Q3m")


def unc_menu_shown(lines):
    return len(lines) >= 16 and lines[0].startswith("Codec UnCompress") and lines[15].startswith(" <J> 1080p Live")


def run(tmp):
    scenario = os.path.join(tmp, "codec.scn")
    with open(scenario, "w") as f:
        f.write("genlock.std = 1080i50\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("F1")
    wait_for(lambda ls: base_menu_shown(ls) and ls[6][72:73] == "1", "F1 did not select module 1", 20.0)
    keys("-l", "O")
    lines = wait_for(codec_menu_shown, '"O" did not open the codec test menu', 20.0)
    for r, want in enumerate(ROWS, 1):
        if lines[r - 1].rstrip() != want:
            raise Failed(f"row {r} is {lines[r - 1]!r}, expected {want!r}")

    keys("-l", "R")
    wait_for(lambda ls: any(l.startswith("Read add (hexa)?") for l in ls), '"R" did not ask for the address', 20.0)
    keys("-l", "2300")
    keys("Enter")
    lines = wait_for(lambda ls: codec_menu_shown(ls) and len(ls[0].rstrip()) == len(ROWS[0]) + 8,
                     '"R" 2300 did not show 8 digits after "Fpga Rd:"', 20.0)
    if not all(c in "0123456789ABCDEF" for c in lines[0][41:49]):
        raise Failed(f"row 1 is {lines[0]!r}")
    keys("-l", "1")
    wait_for(lambda ls: codec_menu_shown(ls) and ls[0].rstrip() == ROWS[0] and ls[3].startswith("     Channel:  1"),
             "the next key did not empty the value read", 20.0)
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the codec test menu', 20.0)

    keys("-l", "Z")
    lines = wait_for(unc_menu_shown, '"Z" did not open the uncompressed picture menu', 20.0)
    if lines[0][26:33] != "3OFF   " or lines[0][40:44] != "0FF0":
        raise Failed(f"row 1 is {lines[0]!r}")
    keys("-l", "I")
    wait_for(lambda ls: unc_menu_shown(ls) and ls[0][40:44] == "1FE0", '"I" did not double nMB', 20.0)
    keys("Escape")
    wait_for(base_menu_shown, "Esc did not leave the uncompressed picture menu", 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("codec test and uncompressed picture menus", run)])


if __name__ == "__main__":
    sys.exit(main())
