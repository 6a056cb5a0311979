#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "4" at the main menu opens the codec base
board menu with its rows 2 to 20; the board select shows " 1" at (9, 67) and "-" makes
it " 0"; F9 shows "*" as the module at (7, 73) and F3 "3"; q returns to the main menu.

Usage: codec_base_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, base_menu_shown, keys, main_menu_shown, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

ROWS = {
    2: "  <Sp> Detect HW       <5> DDRD test         <0> TQ27N PSU off",
    3: "  <P>  PIC Menu        <6> C4-TQ27N link     <1> TQ27N PSU on + reset",
    4: "  <G>  Genlock         <7> Tst HPS LW        <4> TQ27N PSU on + run",
    5: "  <T>  Tp N4M Base     <8> Tst 2022          <?> TQ27N PSU status",
    6: "",
    7: "  <L>  Test LowRes                           <F1-F9> Select Module 1-8:",
    8: "  <K>  Test TQ27N Dpr & Link",
    9: "  <M>  Dump DPR TQ27N side                   <->  Dpr Access type:  ",
    10: "  <H>  Dump DPR QMM side                     <X>  FPGA_RW / PCIO_RW ",
    11: "  <A>  Audio menu                            <2>  Split12G          ",
    12: "  <I>  Config SDI IO board                   <#>  Init OSD          ",
    13: "  <V>  Video Init                            <Y>  OSD Char Set      ",
    14: "  <F>  VidBuf                                <*>  OSD Ch Nbr        ",
    15: "  <O>  Codec                                 <U>  Update Menu       ",
    16: "  <D>  Debug Menu                            <C>  CodBuf            ",
    17: "  <Z>  Codec Uncomp                          <E>  Effect            ",
    18: "  <S>  Select Video Std                      <.>  Prod 4F2U         ",
    19: "  <R>  Eeprom                                <!>  IoDetect from Dpr ",
    20: "  <W>  VSC7511 GbE Switch on N4M",
}


def run(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "4")
    lines = wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    for r, want in ROWS.items():
        got = lines[r - 1]
        if r == 7:
            got = got[:72]
        elif r == 9:
            got = got[:66]
            want = want[:66]
        if got.rstrip() != want.rstrip():
            raise Failed(f"row {r} is {got!r}, expected {want!r}")
    if lines[8][66:68] != " 1":
        raise Failed(f"the board select is not shown as 1: {lines[8]!r}")

    def shows(row, col, text, what):
        return wait_for(lambda ls: base_menu_shown(ls) and ls[row - 1][col - 1:col - 1 + len(text)] == text, what, 20.0)

    keys("-l", "-")
    shows(9, 67, " 0", '"-" did not show the board select 0')
    keys("F9")
    shows(7, 73, "*", 'F9 did not show "*" as the module')
    keys("F3")
    shows(7, 73, "3", 'F3 did not show module 3')
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("codec base board menu", run)])


if __name__ == "__main__":
    sys.exit(main())
