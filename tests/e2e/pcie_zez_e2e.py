#!/usr/bin/env python3
"""The host generic test menu and the PCIe and ZEZ screen of q3m on the simulated unit, in
a detached tmux pane of 80x25.

Main-menu "6" opens "Q4M Generic Test Menu" with "RBF:" at row 1 column 32, the build date
and time at column 36, the module's serial number in five digits at column 68 and the key
letters "NKTSPI RXU Q" down column 3; P shows the TGE1 check with the good link
"0x00230F04" at row 4 column 22 and comes back by itself after a second; Q returns. "e"
opens "Test PciE Q4M:" with "With Reset" at row 1 column 42, and once the ZEZ has booted
(six seconds after the start) its state "00011111" at row 14 column 53; Q returns. "E"
shows the TGE1 check and comes back to the main menu without the PCIe screen.

Usage: pcie_zez_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])


def at(lines, r, c, n):
    return row(lines, r)[c - 1:c - 1 + n]


def generic_shown(lines):
    return row(lines, 1).startswith("Q4M Generic Test Menu") and row(lines, 15).startswith(" <Q> Quit")


def pcie_shown(lines):
    return row(lines, 1).startswith("Test PciE Q4M:") and row(lines, 16).startswith(" <Q> quit")


def tge1_shown(lines):
    return row(lines, 1).startswith("Check Q4M TGE1 PCIe") and at(lines, 4, 22, 10) == "0x00230F04"


def generic_menu(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "6")
    lines = wait_for(generic_shown, '"6" did not open the generic test menu', 20.0)
    if at(lines, 1, 32, 4) != "RBF:" or at(lines, 1, 59, 9) != "SN_TQ27Q:":
        raise Failed("the build stamp labels are misplaced:\n" + "\n".join(lines))
    if not at(lines, 1, 68, 5).isdigit() or at(lines, 1, 36, 3)[2:] != "-":
        raise Failed("no build date or five-digit serial number:\n" + "\n".join(lines))
    letters = "".join(at(lines, r, 3, 1) or " " for r in range(4, 16))
    if letters != "NKTSPI RXU Q":
        raise Failed(f"the key letters read {letters!r}:\n" + "\n".join(lines))
    keys("-l", "P")
    wait_for(tge1_shown, "P did not show the good TGE1 link", 20.0)
    wait_for(generic_shown, "the TGE1 check did not come back by itself", 20.0)
    keys("-l", "Q")
    wait_for(main_menu_shown, "Q did not return to the main menu", 20.0)


def pcie_screen(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "e")
    lines = wait_for(pcie_shown, '"e" did not open the PCIe screen', 20.0)
    if at(lines, 1, 42, 10) != "With Reset":
        raise Failed("the ZEZ type is not at row 1, column 42:\n" + "\n".join(lines))
    wait_for(lambda ls: pcie_shown(ls) and at(ls, 14, 53, 8) == "00011111", "the ZEZ did not boot", 30.0)
    keys("-l", "Q")
    wait_for(main_menu_shown, "Q did not return to the main menu", 20.0)
    keys("-l", "E")
    wait_for(tge1_shown, '"E" did not show the TGE1 check', 20.0)
    lines = wait_for(main_menu_shown, '"E" did not come back to the main menu', 20.0)
    keys("-l", "q")
    wait_for(has("EXIT 0"), "q did not end the program", 20.0)


def main():
    return run_cases([("generic test menu", generic_menu), ("PCIe and ZEZ screen", pcie_screen)])


if __name__ == "__main__":
    sys.exit(main())
