#!/usr/bin/env python3
"""The storage board main test menu of q3m on the simulated unit, in a detached tmux pane
of 80x25.

Main-menu "h" opens it: row 1 its three panel titles with the UDP peer "(169.254.0.3)" at
column 32; rows 17 to 21 the key legend with every key name and its angle brackets in
yellow (colour 14) and the rest in white; at column 71 "TQ27L", "9A110005" and "040" in
green (10), "9A410007" in red (12: the external DDR code the storage test menu shows
green for the same register is not the one this menu expects), and the profile "0x0080",
"0x0000", "1", "1" in yellow. Q returns to the main menu. F7 at the main
menu takes the start time, resets the storage module and opens the same screen, whose
seconds count up from 000. A microcode whose board comes back with its version cut short
("L4M -") is downloaded by l, whose wait for the version times out, and the next l shows
the version as invalid; the menu comes back each time.

Usage: l4m_main_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys

import tmux_pane
from tmux_pane import (Failed, foregrounds, has, keys, main_menu_shown, nearest256, row, run_cases,
                       to_main_menu, wait_for)

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"

TITLES = " Q4M Status "
LEGEND = [
    " <I> Init All   <N> Burn SN   <F1> Q4M->L4M Tf    <F6> VE410 Q4M   <D> DDR Q4M",
    " <S> SPI-1495   <R> res/PIC   <F2> Chk Q4M->L4M   <F7> VE410 L4M   <U> DDR L4M",
    " <E> Chk PCIE   <Z> Clr Err   <F3> L4M->Q4M Tf    <F8> L4M Menu   <MT> DDR Chk",
    " <A> Chk AllTf  <L> Lst Dsk   <F4> Chk L4M Rbld   <F9> Q4M Menu    <X> ZLP",
    " <C> Cache Sta                <F5> Chk L4M->Q4M   <H>  HDD Menu    <V> Version",
]


# Foregrounds as the terminal is told them, with 16 or with 256 colours.
GREEN = {"92", f"38;5;{nearest256(85, 255, 85)}"}
RED = {"91", f"38;5;{nearest256(255, 85, 85)}"}
YELLOW = {"93", f"38;5;{nearest256(255, 255, 85)}"}
WHITE = {"97", f"38;5;{nearest256(255, 255, 255)}"}
NAMES = {"green": GREEN, "red": RED, "yellow": YELLOW}

# The identity and profile column: (row, text, colour).
VALUES = [(7, "TQ27L", "green"), (8, "9A110005", "green"), (9, "9A410007", "red"), (10, "040", "green"),
          (12, "0x0080", "yellow"), (13, "0x0000", "yellow"), (14, "1", "yellow"), (15, "1", "yellow")]


def at(lines, r, c, n):
    return row(lines, r)[c - 1:c - 1 + n]


def menu_shown(lines):
    """The whole screen drawn and refreshed once: its titles, the legend's last row and
    the profile's last value."""
    return (row(lines, 1).startswith(TITLES) and row(lines, 21).rstrip() == LEGEND[4]
            and at(lines, 15, 71, 1) == "1")


def check_screen(lines, what):
    # (The seconds since the start time the main menu's F7 takes; "EEE" before any F7, the
    # seconds timer counting from midnight.)
    if not re.fullmatch(r" Q4M Status [0-9E]{3} {9}L4M Rx \(169\.254\.0\.3\) {10}L4M Tx Status",
                        row(lines, 1).rstrip()):
        raise Failed(f"{what}: row 1 is {row(lines, 1)!r}")
    if at(lines, 1, 32, 13) != "(169.254.0.3)":
        raise Failed(f"{what}: the peer is not at column 32: {row(lines, 1)!r}")
    for r, want in enumerate(LEGEND, start=17):
        if row(lines, r).rstrip() != want:
            raise Failed(f"{what}: row {r} is {row(lines, r)!r}, expected {want!r}")
    fg = foregrounds()
    for r, want in enumerate(LEGEND, start=17):
        inside = False
        for c, ch in enumerate(want):
            inside = inside or ch == "<"
            if ch != " " and fg[r - 1][c] not in (YELLOW if inside else WHITE):
                colour = "yellow" if inside else "white"
                raise Failed(f"{what}: {ch!r} at ({r}, {c + 1}) is not {colour}: {fg[r - 1][c]}")
            inside = inside and ch != ">"
    for r, text, colour in VALUES:
        if at(lines, r, 71, len(text)) != text:
            raise Failed(f"{what}: no {text!r} at ({r}, 71):\n" + "\n".join(lines))
        seen = {fg[r - 1][70 + i] for i in range(len(text))}
        if not seen <= NAMES[colour]:
            raise Failed(f"{what}: {text!r} at ({r}, 71) is not {colour}: {seen}")


def menu(tmp):
    to_main_menu(Q3M, tmp)
    keys("h")
    lines = wait_for(menu_shown, '"h" did not open the storage board main test menu', 20.0)
    check_screen(lines, '"h"')
    keys("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)

    keys("F7")
    lines = wait_for(menu_shown, "F7 did not open the storage board main test menu", 20.0)
    check_screen(lines, "F7")
    if at(lines, 1, 13, 3) != "000":
        raise Failed(f"the seconds do not start from 000: {row(lines, 1)!r}")
    wait_for(lambda ls: at(ls, 1, 13, 3) == "001", "the seconds did not count up to 001", 3.0)
    keys("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back after F7", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def cut_version(tmp):
    """A microcode whose board comes back with the version cut to "L4M -": the first l
    downloads it and times out waiting for a version (a key), the second l shows the
    version as invalid; both come back to the menu and the program goes on."""
    drive = os.path.join(tmp, "c")
    os.makedirs(drive)
    with open(os.path.join(drive, "RSas2Microcode"), "wb") as f:
        f.write(bytes(range(256)) * 4)
    scenario = os.path.join(tmp, "ucode.scn")
    with open(scenario, "w") as f:
        f.write("linux.version.ucode = L4M -\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    keys("h")
    wait_for(menu_shown, '"h" did not open the storage board main test menu', 20.0)
    keys("-l", "l")
    wait_for(has("Downloading file C:\\RSas2Microcode"), '"l" did not download the microcode', 20.0)
    wait_for(has("Wait Version Timeout!"), "the wait for the microcode's version did not time out", 40.0)
    keys("-l", "x")
    wait_for(menu_shown, "a key after the time-out did not bring the menu back", 20.0)
    keys("-l", "l")
    lines = wait_for(has("L4M_DwlCode - BrdX Invalid uC Version format!"), '"l" did not show the cut version', 20.0)
    if any("EXIT" in l for l in lines):
        raise Failed("the program ended:\n" + "\n".join(lines))
    # (A key typed while the message shows would only end it.)
    wait_for(lambda ls: menu_shown(ls) and not has("Invalid uC")(ls) and not has("EXIT")(ls),
             "the menu did not come back after the cut version", 20.0)
    keys("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)


def main():
    return run_cases([("storage board main test menu by h and F7", menu),
                      ("a microcode version cut short", cut_version)])


if __name__ == "__main__":
    sys.exit(main())
