#!/usr/bin/env python3
"""The FPGA modules' PIC code on the desk of "make run" (scripts/make_desk.py): q3m /SIM in
a detached tmux pane of 80x25; the verify key of the codec modules' PIC menu ("4", "p",
"V"), of the host board's ("f", "p", "R" to the bootloader, "V") and of the storage
board's ("f", "d", "p", "R", "V") each loads its production hex file from drive M: and
finds the PIC's flash equal to it ("Number of error: 0"), with no error line.

Usage: pic_code_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import re
import sys

import menu_walk
from tmux_pane import Failed, base_menu_shown, has, keys, main_menu_shown, q4m_menu_shown, row, run_cases, wait_for

Q3M = os.path.abspath(sys.argv[1])

# A verify reads the application area a page at a time over the PIC's 9600-baud line:
# about 8 s of the program's real time.
VERIFY_SECONDS = 60.0


def l4m_pic_menu(lines):
    return any(l.startswith(" <P> L4M PIC Menu") for l in lines)


# The verify's own count line holds the word.
ALLOW = ("Number of error",)


def no_error(where):
    err = menu_walk.error_on(ALLOW)
    if err:
        raise Failed(f"{where}: an error line showed ({err})")


def verify(where, menu_check):
    """V in a PIC menu: the count of differing words is 0; any key brings the menu back."""
    keys("V")
    counted = re.compile(r"Number of error: *(-?\d+)")
    lines = wait_for(lambda ls: any(counted.search(l) for l in ls) or bool(menu_walk.error_on(ALLOW)),
                     f"{where}: the verify did not end", VERIFY_SECONDS)
    no_error(where)
    count = next(counted.search(l).group(1) for l in lines if counted.search(l))
    if count != "0":
        raise Failed(f"{where}: {count} words differ from the production file:\n" + "\n".join(lines))
    keys("Enter")
    wait_for(menu_check, f"{where}: the menu did not come back after the verify", 10.0)


def step(key, check, what):
    keys(key)
    wait_for(check, f"{what} did not show", 20.0)
    no_error(what)


def pic_menu(title):
    """A PIC menu whose first row starts with title."""
    return lambda ls: row(ls, 1).startswith(title) and has("<V> Verify Flash")(ls)


def verify_in(name, title, back, back_name, reboot=False):
    """From a menu, "p" opens the PIC menu (title), "R" first restarts its PIC into the
    bootloader when reboot, V verifies, and "q" goes back (back, back_name)."""
    menu = pic_menu(title)
    step("p", menu, f"the {name}")
    if reboot:
        keys("R")
    verify(name, menu)
    step("q", back, back_name)


def pic_code(tmp):
    menu_walk.start(Q3M, tmp)
    step("4", base_menu_shown, "the codec base board menu")
    verify_in("codec modules' PIC menu", "Test Menu", base_menu_shown, "the codec base board menu")
    step("q", main_menu_shown, "the main menu")

    step("f", q4m_menu_shown, "the host board test menu")
    verify_in("host board's PIC menu", "Menu Pic Q4m", q4m_menu_shown, "the host board test menu", reboot=True)
    step("d", l4m_pic_menu, "the storage board's PIC and power menu")
    verify_in("storage board's PIC menu", "Menu Pic L4M", l4m_pic_menu, "the storage board's PIC and power menu",
              reboot=True)
    step("q", q4m_menu_shown, "the host board test menu")
    step("q", main_menu_shown, "the main menu")
    menu_walk.quit_program()

if __name__ == "__main__":
    sys.exit(run_cases([("the PIC menus verify their production files on drive M:", pic_code)]))
