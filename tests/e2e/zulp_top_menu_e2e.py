#!/usr/bin/env python3
"""The ZULP top menu of q3m on the simulated unit, in a detached tmux pane of 80x25.

Without a PIC folder: main-menu key "S" says that the firmware list is missing, and after a
key opens "ZULP Top Menu" (title in white) on selector 2 with its values; "s" lists every
board (label in grey, the rest in green), "S" adds the channel status in yellow; Esc
returns to the main menu and "s" opens the same screen.

With a PIC folder in the program folder (the root of the mapped drive C:) that lists the
boards' build and holds its HEX file (one page at 0x800, which no board holds): "K" says
of each of the ten boards that it needs a reflash; "F" answered "y" flashes nothing; "F" answered "Y" reflashes all ten, reads them
back ("Compare OK") and, after a key, the board list of the update returns without one;
"V" then reads all ten back again.

Usage: zulp_top_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import (Failed, foregrounds, has, keys, main_menu_shown, nearest256, row, run_cases, screen,
                       to_main_menu, wait_for)

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"

KEY = "T05R01C10L03_0123"
DESC = "2U2S_A1   Comp=10  BL=03  FW=01.23"
LABELS = [f" N4M-{b} {m}...: " for b in (1, 2) for m in "ABCD"] + [" Q4m_Sdti..: ", " Q4m_4S....: "]


# Foregrounds as the terminal is told them, with 16 or with 256 colours.
WHITE = {"97", f"38;5;{nearest256(255, 255, 255)}"}
GREEN = {"92", f"38;5;{nearest256(85, 255, 85)}"}
YELLOW = {"93", f"38;5;{nearest256(255, 255, 85)}"}
GREY = {"37", "39", f"38;5;{nearest256(170, 170, 170)}"}


def menu_shown(lines):
    """The whole menu drawn: its title and its last row with the list file."""
    return (row(lines, 1).startswith("ZULP Top Menu")
            and row(lines, 17).startswith(" <T> PicLst: N4mTulp_Pic.dat"))


def check_menu(lines, what):
    want = [(1, 20, "Sx_Gp:0   Mod:1 ModA-1   Sx_Udp:0   Sx_Brd:N4M"), (4, 16, "0x0002"),
            (6, 16, "Latest         "), (9, 30, "3FF"), (10, 30, "1"), (17, 14, "N4mTulp_Pic.dat")]
    for r, c, text in want:
        if row(lines, r)[c - 1:c - 1 + len(text)] != text:
            raise Failed(f"{what}: {text!r} is not at ({r}, {c}):\n" + "\n".join(lines))
    if foregrounds()[0][0] not in WHITE:
        raise Failed(f"{what}: the title is not white")


def open_without_list(key):
    keys(key)
    wait_for(has("Tulp_PIC_Version: \\PIC\\N4mTulp_Pic.dat File not found!"),
             f'"{key}" did not say that the firmware list is missing', 30.0)
    keys("x")
    check_menu(wait_for(menu_shown, f'"{key}" did not open the top menu after the key', 20.0), key)


def quit_program():
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def without_list(tmp):
    to_main_menu(Q3M, tmp)
    open_without_list("S")
    keys("s")
    lines = wait_for(has("Press any key to continue"), '"s" did not end its list', 30.0)
    line = f" N4M-1 A...: {DESC}  {KEY}"
    if row(lines, 4) != line:
        raise Failed(f"the first board line is not {line!r}:\n" + "\n".join(lines))
    fg = foregrounds()[3]
    if fg[1] not in GREY or fg[12] not in GREY or any(f not in GREEN for f in fg[13:len(line)]):
        raise Failed(f"the first board line is not grey, then green: {fg[:len(line)]}")
    keys("x")
    wait_for(menu_shown, "a key did not bring the menu back after the list", 20.0)
    keys("S")
    lines = wait_for(has("Press any key to continue"), '"S" did not end its list', 30.0)
    if row(lines, 4) != line + "  --.--  --.--":
        raise Failed("the first board line has no channel status:\n" + "\n".join(lines))
    if any(f not in YELLOW for f in foregrounds()[3][len(line) + 2:len(line) + 7]):
        raise Failed("the channel status is not yellow")
    keys("x")
    wait_for(menu_shown, "a key did not bring the menu back after the list", 20.0)
    keys("Escape")
    wait_for(main_menu_shown, "Esc did not bring the main menu back", 20.0)
    open_without_list("s")
    quit_program()


def board_lines(lines, verdict):
    return [l for l in lines if any(l == lab + DESC + verdict for lab in LABELS)]


def firmware(tmp):
    pic = os.path.join(tmp, "c", "PIC")  # the program folder follows the mapped drive C:
    os.makedirs(pic)
    with open(os.path.join(pic, "N4mTulp_Pic.dat"), "wb") as f:
        f.write(f"{KEY}\r\n".encode())
    # Eight words of 14 bits: a build no board holds yet (they run 0x10 to 0x1F there).
    data = bytes(range(0x20, 0x30))
    rec = bytes([len(data), 0x08, 0x00, 0]) + data
    with open(os.path.join(pic, KEY + ".hex"), "wb") as f:
        f.write(f":{rec.hex().upper()}{(-sum(rec)) & 0xFF:02X}\r\n:00000001FF\r\n".encode())
    to_main_menu(Q3M, tmp)

    keys("S")
    check_menu(wait_for(menu_shown, '"S" did not open the top menu', 30.0), "with the list")
    keys("K")
    lines = wait_for(has("Press any key to continue"), '"K" did not end its check', 60.0)
    if len(board_lines(lines, " - Need Reflash to 0123")) != 10:
        raise Failed('"K" does not find ten boards to reflash:\n' + "\n".join(lines))
    keys("x")
    wait_for(menu_shown, "a key did not bring the menu back after K", 20.0)

    keys("F")
    wait_for(has(" Are you Sure [N]"), '"F" did not ask', 20.0)
    keys("y", "Enter")
    wait_for(menu_shown, '"y" did not bring the menu back', 20.0)

    keys("F")
    wait_for(has(" Are you Sure [N]"), '"F" did not ask', 20.0)
    keys("Y", "Enter")
    seen = set()

    def collect(ls):
        seen.update(ls)
        return any("Press any key to continue" in l for l in ls)
    lines = wait_for(collect, "the update did not end", 120.0)
    if len(board_lines(seen, " - Make ReFlash to 0123")) != 10:
        raise Failed("not ten boards were reflashed:\n" + "\n".join(sorted(seen)))
    if len(board_lines(lines, " - Compare OK")) != 10:
        raise Failed("not ten boards read back right:\n" + "\n".join(lines))
    keys("x")
    wait_for(menu_shown, "the board list after the update did not return by itself", 60.0)

    keys("V")
    lines = wait_for(has("Press any key to continue"), '"V" did not end', 60.0)
    if len(board_lines(lines, " - Compare OK")) != 10:
        raise Failed('"V" does not read ten boards back right:\n' + "\n".join(lines))
    keys("x")
    wait_for(menu_shown, "a key did not bring the menu back after V", 20.0)
    quit_program()


def main():
    return run_cases([("top menu without a firmware list", without_list), ("firmware of every board", firmware)])


if __name__ == "__main__":
    sys.exit(main())
