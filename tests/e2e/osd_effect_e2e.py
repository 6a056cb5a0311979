#!/usr/bin/env python3
"""q3m /SIM in a detached tmux pane of 80x25: "." at the main menu opens "Test OSD" with its
19 rows, the port and channel at 0; "a" shows port 308, "h" steps the channel and three of
them bring it back to 0; q returns to the main menu. "7" restores the four test pictures
of the default unit (625 lines, code folder ".\\Codec": C1-MIX.f3m to C1-PIC3.f3m, put on
drive C:) without a message and shows "Test HDTV effect" with its values; "i" switches
to internal mixing, "b" to channel 1; q returns to the main menu.

Usage: osd_effect_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])

OSD_ROWS = [
    "Test OSD",
    "---------",
    "",
    "A    Io base Add 308 (ZOVE)   Current add:0",
    "B    Io base Add 30A (CODB)",
    "X    Io base Add 306 (CODX)",
    "H    Channel for write        Current Ch:0",
    "I    Init all 24x12",
    "C    Init color bars",
    "Z    Clear screen",
    "1    Write ZovE/B HD/SD        (0=GP IO add)",
    "2    Write text for test 2",
    "3    Write text for test 3",
    "4    Write text for test 4     (5=GP IO add)",
    "W    Write at position",
    "*    Write to next position",
    "T    Write time counter",
    "Q    Quit",
    "",
]

EFFECT_ROWS = [
    "Test HDTV effect",
    "-----------------",
    "",
    "Video Out.........: 1           <1>  -  <8>",
    "Channel  .........: All         <A> <C> <B>",
    "Mix value.........: 0128        <Lf>    <Rg>",
    "Inter Module Mix..: Ext         <I>     <E>",
    "Inter codec link..: short       <S>     <L>",
    "Active Effect.....: Single      <Z>",
    "Quit:                           <Q>",
]


def expect_rows(lines, want):
    for n, text in enumerate(want, start=1):
        if row(lines, n).rstrip() != text:
            raise Failed(f"row {n} is {row(lines, n)!r}, expected {text!r}:\n" + "\n".join(lines))


def osd_test(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", ".")
    lines = wait_for(lambda ls: row(ls, 1).startswith("Test OSD") and row(ls, 18).startswith("Q    Quit"),
                     '"." did not open the OSD test menu', 20.0)
    expect_rows(lines, OSD_ROWS)
    keys("-l", "a")
    wait_for(lambda ls: row(ls, 4).rstrip().endswith("Current add:308"), '"a" did not choose port 308', 20.0)
    keys("-l", "h")
    wait_for(lambda ls: row(ls, 7).rstrip().endswith("Current Ch:1"), '"h" did not choose channel 1', 20.0)
    keys("-l", "hH")
    wait_for(lambda ls: row(ls, 7).rstrip().endswith("Current Ch:0"), "three h did not bring channel 0 back", 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)


def f3m(length):
    """A one-field picture dump file of length bytes."""
    lc = (length + 7) // 8
    entry = bytes([0x5A, 0, 0, 0, lc >> 8, lc & 0xFF, 0, 4])
    return entry + bytes((i * 7) & 0xFF for i in range(length)).ljust(((lc + 255) // 256) * 2048, b"\0")


def effect_menu(tmp):
    drive = os.path.join(tmp, "c")
    os.makedirs(drive)
    for part in ("MIX", "PIC1", "PIC2", "PIC3"):
        with open(os.path.join(drive, f"C1-{part}.f3m"), "wb") as f:
            f.write(f3m(0x2000))
    to_main_menu(Q3M, tmp)
    keys("-l", "7")
    lines = wait_for(lambda ls: row(ls, 1).startswith("Test HDTV effect") and row(ls, 10).startswith("Quit:"),
                     '"7" did not open the HD effect menu', 30.0)
    expect_rows(lines, EFFECT_ROWS)
    if row(lines, 24).strip():
        raise Failed(f"a message stands on row 24: {row(lines, 24)!r}")
    keys("-l", "i")
    wait_for(lambda ls: row(ls, 7)[20:23] == "Int", '"i" did not switch to internal mixing', 20.0)
    keys("-l", "b")
    wait_for(lambda ls: row(ls, 5)[20:25] == "1    ", '"b" did not choose channel 1', 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)


def main():
    return run_cases([("OSD test menu", osd_test), ("HD effect menu", effect_menu)])


if __name__ == "__main__":
    sys.exit(main())
