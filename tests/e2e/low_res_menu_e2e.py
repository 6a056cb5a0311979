#!/usr/bin/env python3
"""q3m /SIM=<file> with genlock.std = 1080i50 in a detached tmux pane of 80x25: "4", then
"L" opens the low-resolution picture menu: "OFF" at (1, 27), "1080i/50" at (1, 66), "*" at
(4, 11), "1" at (5, 11), "1C000000" at (11, 20), and at column 61 of rows 11 to 15 the
format word 00530221, mode 03, 480 pixels, 270 lines and interlaced 0; q goes back to the
codec base board menu and the main menu.

The viewers of the fetched picture: "D" (the picture window), "E" (the line waveforms)
and "Z" (the zoomed waveforms) show their pictures in the terminal as half blocks, and Esc
gives the menu back as text. Under Xvfb, "D" opens a window whose pixels equal the PNG
file of the picture window (tests/codec_base/golden/matyuv_480x270.png), each pixel
scaled by the window's whole factor; Esc closes it.

Usage: low_res_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import shutil
import subprocess
import sys
import time

import tmux_pane
from pictures import read_png, same_picture, window_id, xwd_pixels
from tmux_pane import Failed, keys, main_menu_shown, run_cases, tmux, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
# The program's picture window: its title begins with q3m.
WINDOW = r'q3m[^"]*'
tmux_pane.ENV["TERM"] = "xterm-256color"
# The terminal shows the pictures unless a case names a display of its own.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)
# Under the leak checker: libdbus, which SDL's video starts, keeps one buffer until the
# process ends.
tmux_pane.ENV["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "lsan_sdl.supp")]))
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "codec_base", "golden", "matyuv_480x270.png")

# (row, column, text), both counted from 1 as the menu draws them.
FIELDS = [
    (1, 27, "OFF"),
    (1, 66, "1080i/50"),
    (4, 11, "*"),
    (5, 11, "1"),
    (11, 20, "1C000000"),
    (11, 61, "00530221"),
    (12, 61, "03"),
    (13, 61, "480"),
    (14, 61, "270"),
    (15, 61, "0"),
]


def base_menu_shown(lines):
    return len(lines) >= 20 and lines[1].startswith("  <Sp> Detect HW")


def low_res_menu_shown(lines):
    return (len(lines) >= 22 and lines[0].startswith("Codec UnCompress") and lines[6].startswith(" <W> Write32 FPGA")
            and lines[21].startswith("                                        <E> Waveform"[:41]))


def write_scenario(tmp):
    scenario = os.path.join(tmp, "lowres.scn")
    with open(scenario, "w") as f:
        f.write("genlock.std = 1080i50\n")
    return scenario


# The menu starts the picture DMA as it opens, and the DMA writes its first picture at the
# next field: a viewer opened within that field would fetch a buffer not yet written (on a
# board as on the unit), so the viewers wait some fields first.
FIRST_PICTURE_WAIT = 0.3  # seconds


def open_menu(tmp):
    to_main_menu(Q3M, tmp, f"/SIM={write_scenario(tmp)}")
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("-l", "L")
    return wait_for(low_res_menu_shown, '"L" did not open the low-resolution picture menu', 20.0)


def open_menu_with_picture(tmp):
    open_menu(tmp)
    time.sleep(FIRST_PICTURE_WAIT)


def leave(tmp):
    keys("-l", "q")
    wait_for(base_menu_shown, '"q" did not leave the low-resolution picture menu', 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def run(tmp):
    lines = open_menu(tmp)
    for r, c, want in FIELDS:
        got = lines[r - 1][c - 1:c - 1 + len(want)]
        if got != want:
            raise Failed(f"({r}, {c}) shows {got!r}, expected {want!r}; row {r} is {lines[r - 1]!r}")
    # The interlaced flag is one digit: nothing may follow it.
    if lines[14][61:].strip():
        raise Failed(f"row 15 is {lines[14]!r}")
    leave(tmp)


def coloured_pane():
    return tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")


def viewers(tmp):
    open_menu_with_picture(tmp)
    # (key, what the half blocks must hold: colours as the terminal gets them)
    cases = [("D", "the picture window", ["48;2;"]), ("E", "the line waveforms", ["255;255;255", "0;0;230"]),
             ("Z", "the zoomed waveforms", ["255;255;255", "230;0;0", "0;0;230"])]
    for key, what, colours in cases:
        keys("-l", key)

        def shown(_):
            text = "\n".join(coloured_pane())
            return text.count("\u2580") > 100 and all(c in text for c in colours)
        wait_for(shown, f'"{key}" did not show {what} in half blocks', 30.0)
        keys("Escape")
        wait_for(lambda ls: low_res_menu_shown(ls) and not any("\u2580" in l for l in ls),
                 f"Esc did not give the menu back as text after {what}", 20.0)
    leave(tmp)



def program_display():
    """The DISPLAY of this case's q3m process, as its environment holds it (None: no such
    process, "unset": it has none)."""
    drive = ("Q3M_DRIVE_C=" + tmux_pane.ENV.get("Q3M_DRIVE_C", "")).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if not f.read().startswith(Q3M.encode() + b"\0"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if drive in env:
            found = [e[len(b"DISPLAY="):].decode() for e in env if e.startswith(b"DISPLAY=")]
            return found[0] if found else "unset"
    return None


def window(tmp):
    missing = [t for t in ("Xvfb", "xwd", "xwininfo") if not shutil.which(t)]
    if missing:
        raise Failed("missing " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
    model = read_png(GOLDEN)
    xvfb_log = os.path.join(tmp, "xvfb.log")
    with open(xvfb_log, "wb") as log:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.PIPE, stderr=log)
    try:
        number = xvfb.stdout.readline().decode().strip()
        if not number:
            raise Failed("Xvfb did not start")
        display = ":" + number
        tmux_pane.ENV["DISPLAY"] = display
        open_menu_with_picture(tmp)
        if window_id(display, WINDOW):
            raise Failed("a window is open before the picture")
        keys("-l", "D")
        try:
            wait_for(lambda _: window_id(display, WINDOW), '"D" opened no window', 30.0)
        except Failed as failed:
            # What the program and the server saw, for a failure on another machine.
            tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True,
                                  text=True, timeout=10)
            with open(xvfb_log, errors="replace") as f:
                server = f.read()[-3000:]
            raise Failed(f"{failed}\nthe program's DISPLAY: {program_display()} (the server's {display})\n"
                         f"the server's windows:\n{tree.stdout}{tree.stderr}\nthe server's log:\n{server}")
        wid = window_id(display, WINDOW)
        wait_for(lambda _: same_picture(xwd_pixels(display, wid), model),
                 "the window does not show the picture of the PNG file", 30.0)
        keys("Escape")
        wait_for(lambda _: window_id(display, WINDOW) is None, "Esc did not close the window", 20.0)
        wait_for(low_res_menu_shown, "Esc did not give the menu back", 20.0)
        leave(tmp)
    finally:
        tmux_pane.ENV.pop("DISPLAY", None)
        xvfb.terminate()
        xvfb.wait(10)


def main():
    return run_cases([("low-resolution picture menu", run), ("picture viewers in the terminal", viewers),
                      ("picture window under Xvfb", window)])


if __name__ == "__main__":
    sys.exit(main())
