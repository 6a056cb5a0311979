#!/usr/bin/env python3
"""The bootloader menu and the link loop checks of the ZULP top menu of q3m on the
simulated unit, in a detached tmux pane of 80x25.

Main-menu key "S" (a key past the message of the missing firmware list) opens the top
menu; "O" opens "Bootloader Menu" (title in white) on the first module's board, which its
PIC's bootloader describes, with the file named after its key; "Q" brings the top menu
back on the same selector. "L" runs the pair check, whose pass count grows until a key;
"l" runs the single-link loop on the selector's link until a key.

Usage: zulp_bl_links_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import re
import sys
import time

from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for
from zulp_top_menu_e2e import DESC, Q3M, WHITE, foregrounds, menu_shown


def at(lines, r, c, text):
    return row(lines, r)[c - 1:c - 1 + len(text)] == text


def bootloader_shown(lines):
    return at(lines, 1, 1, "Bootloader Menu") and row(lines, 17).startswith(" <C> Flash Bad Code")


def count_at_60(lines):
    digits = row(lines, 1)[59:].strip()
    return int(digits) if digits.isdigit() else -1


def passes(lines):
    """The loop check's pass count (" Nit: N" on row 4), -1 before it shows."""
    m = re.match(r" Nit: (\d+)", row(lines, 4))
    return int(m.group(1)) if m else -1


def top_menu(tmp):
    to_main_menu(Q3M, tmp)
    keys("S")
    wait_for(has("Tulp_PIC_Version: \\PIC\\N4mTulp_Pic.dat File not found!"),
             '"S" did not say that the firmware list is missing', 30.0)
    keys("x")
    wait_for(menu_shown, '"S" did not open the top menu after the key', 20.0)


def back_to_top_menu(what):
    lines = wait_for(menu_shown, f"{what} did not bring the top menu back", 20.0)
    if not at(lines, 4, 16, "0x0002"):
        raise Failed(f"{what}: the top menu's selector is not 0x0002:\n" + "\n".join(lines))


def bootloader_menu(tmp):
    top_menu(tmp)
    keys("O")
    lines = wait_for(bootloader_shown, '"O" did not open the bootloader menu', 30.0)
    lines = wait_for(has("     Fin T05R01C10L03_0123.HEX"), "the bootloader menu names no file", 10.0)
    want = [(4, 2, DESC), (1, 74, "Pic:"), (1, 78, "0"), (9, 65, "0002"), (7, 1, "     Fin T05R01C10L03_0123.HEX")]
    for r, c, text in want:
        if not at(lines, r, c, text):
            raise Failed(f"{text!r} is not at ({r}, {c}):\n" + "\n".join(lines))
    if foregrounds()[0][0] not in WHITE:
        raise Failed("the title of the bootloader menu is not white")
    keys("Q")
    back_to_top_menu('"Q"')
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)


def loop_checks(tmp):
    top_menu(tmp)
    keys("L")
    wait_for(has("Check TULP link (N4M-1 only -> loop AB, CD, MM)"), '"L" did not start the pair check', 20.0)
    first = count_at_60(wait_for(lambda ls: count_at_60(ls) >= 0, "the pair check shows no count", 20.0))
    wait_for(lambda ls: count_at_60(ls) > first + 2, "the pair check's count does not grow", 20.0)
    time.sleep(0.2)
    keys("x")
    back_to_top_menu("a key in the pair check")

    keys("l")
    wait_for(has("Check RX-TX Loop on TULP link          Sx = 0x0002"), '"l" did not start the loop check', 20.0)
    first = passes(wait_for(lambda ls: passes(ls) >= 0, "the loop check shows no pass count", 20.0))
    wait_for(lambda ls: passes(ls) > first + 2, "the loop check does not count its passes", 20.0)
    keys("x")
    back_to_top_menu("a key in the loop check")


def main():
    return run_cases([("bootloader menu", bootloader_menu), ("link loop checks", loop_checks)])


if __name__ == "__main__":
    sys.exit(main())
