#!/usr/bin/env python3
"""gfxdemo on a real terminal and in a real window.

Terminal: a detached tmux pane of 80x25 without a display; "g" draws a 640 x 480
picture, which must show as half-block cells in the picture's colours; "t" goes back to
text, which must come back exactly as before, and "q" must give the terminal back.
Window: the same under Xvfb with DISPLAY set; the window's screenshot must equal the
model's pixels (each scaled by the window's whole factor), keys typed in the window must
reach the program, and the window must close when the program goes back to text.

Usage: gfxdemo_e2e.py PATH_TO_GFXDEMO. Exits 77 (skipped) without tmux."""
import os
import re
import shutil
import subprocess
import sys
import time

import tmux_pane
from pictures import pixel, read_png, same_picture, window_id, xwd_pixels
from tmux_pane import Failed, pane, run_cases, screen, tmux

GFXDEMO = os.path.abspath(sys.argv[1])
# The terminal half runs without a display; the window half names its own.
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    tmux_pane.ENV.pop(name, None)
# Under the leak checker: libdbus, which SDL's video starts, keeps one buffer until the
# process ends (this SDL does not shut D-Bus down).
tmux_pane.ENV["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "lsan_sdl.supp")]))
# Colours the picture is drawn in (gfxdemo sets them).
RED = (230, 0, 0)
BLACK = (0, 0, 0)
GREEN = (85, 255, 85)


def wait_for(test, what, seconds=5.0):
    end = time.monotonic() + seconds
    while True:
        got = test()
        if got:
            return got
        if time.monotonic() > end:
            raise Failed(f"{what}; the screen shows:\n" + "\n".join(screen()))
        time.sleep(0.05)


def has(text):
    return lambda: any(text in line for line in screen())


def cells():
    """The pane as rows of (character, fg, bg); colours as (r, g, b) or None for default.
    tmux carries the colours from one line to the next."""
    out, fg, bg = [], None, None
    for line in tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[:25]:
        row, i = [], 0
        while i < len(line):
            m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
            if m:
                ps = [int(p) if p else 0 for p in m.group(1).split(";")]
                j = 0
                while j < len(ps):
                    if ps[j] == 0:
                        fg = bg = None
                    elif ps[j] in (38, 48) and j + 4 < len(ps) and ps[j + 1] == 2:
                        if ps[j] == 38:
                            fg = tuple(ps[j + 2:j + 5])
                        else:
                            bg = tuple(ps[j + 2:j + 5])
                        j += 4
                    j += 1
                i += len(m.group(0))
                continue
            row.append((line[i], fg, bg))
            i += 1
        # tmux leaves out the blanks at the end of a line, but not their colours.
        out.append(row + [(" ", fg, bg)] * (80 - len(row)))
    return out


def start(tmp, display=None):
    png = os.path.join(tmp, "model.png")
    env = f"DISPLAY={display} " if display else ""
    shell = (f"stty -g > {tmp}/before; env {env}'{GFXDEMO}' {png}; echo EXIT $?; stty -g > {tmp}/after; "
             f"cmp -s {tmp}/before {tmp}/after && echo TTY-SAME || echo TTY-CHANGED; exec sleep 600")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "env", "TERM=xterm-256color", "sh", "-c", shell)
    wait_for(has("PID "), "gfxdemo did not start")
    return png


def draw(png, key="g"):
    if os.path.exists(png):
        os.remove(png)
    tmux("send-keys", "-t", "e2e", key)
    wait_for(lambda: os.path.exists(png), "the picture was not drawn")
    return read_png(png)


def quit_and_check():
    tmux("send-keys", "-t", "e2e", "q")
    lines = wait_for(lambda: has("TTY-")() and screen(), "the shell did not come back", 10)
    if "EXIT 0" not in lines or "TTY-SAME" not in lines:
        raise Failed("the program did not end cleanly:\n" + "\n".join(lines))
    if pane("#{alternate_on}") != "0" or pane("#{cursor_flag}") != "1":
        raise Failed("the terminal was not given back")


def terminal(tmp):
    png = start(tmp)
    before = screen()
    model = draw(png)
    # The half blocks follow the picture: 640 x 480 in 80 x 25 cells of two pixels is
    # 67 x 50 blocks of 9.6 pixels. A cell wholly inside the red box is red above and
    # below; a cell wholly in the empty area is black.
    def inside(cx, cy, x0, y0, x1, y1):
        return x0 <= cx * 9.6 and (cx + 1) * 9.6 <= x1 and y0 <= cy * 19.2 and (cy + 1) * 19.2 <= y1

    def check():
        rows = cells()
        red = [(cx, cy) for cy in range(25) for cx in range(67) if inside(cx, cy, 96, 96, 320, 256)]
        if len(red) < 100:
            raise Failed(f"only {len(red)} cells inside the box")
        for cx, cy in red:
            ch, fg, bg = rows[cy][cx]
            if bg != RED or (ch == "▀" and fg != RED):
                return None
        ch, fg, bg = rows[14][12]  # below the box, above the curve
        if bg != BLACK or ch not in " ▀" or (ch == "▀" and fg != BLACK):
            return None
        return rows

    rows = wait_for(check, "the red box is not shown in half blocks", 5)
    if pixel(model, 120, 120) != RED:
        raise Failed(f"model pixel in the box is {pixel(model, 120, 120)}")
    blocks = sum(1 for r in rows for ch, _, _ in r if ch == "▀")
    if blocks < 200:
        raise Failed(f"only {blocks} half blocks shown")
    greens = {cx for r in rows for cx, (ch, fg, bg) in enumerate(r) if GREEN in (fg, bg)}
    if len(greens) < 55:
        raise Failed(f"the curve shows in only {len(greens)} columns")
    draw(png, "c")  # a changed curve is drawn, no error
    tmux("send-keys", "-t", "e2e", "t")
    after = wait_for(lambda: screen() if not any("▀" in l for l in screen()) and has("gfxdemo -")() else None,
                     "the text screen did not come back")
    keep = [l for l in before if not l.startswith("KEY")]
    if [l for l in after if not l.startswith("KEY")] != keep:
        raise Failed("the text screen differs after graphics:\n" + "\n".join(after))
    quit_and_check()



def window(tmp):
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        number = xvfb.stdout.readline().decode().strip()
        if not number:
            raise Failed("Xvfb did not start")
        display = ":" + number
        png = start(tmp, display)
        model = draw(png)
        wid = wait_for(lambda: window_id(display, "gfxdemo"), "no window named gfxdemo")
        wait_for(lambda: same_picture(xwd_pixels(display, wid), model), "the window does not show the model's pixels")
        if "q3m graphics" not in "\n".join(screen()):
            raise Failed("the terminal does not show the screen's text while the window shows the picture")
        model = draw(png, "c")
        wait_for(lambda: same_picture(xwd_pixels(display, wid), model), "the window did not follow the change")
        # A key typed in the window goes to the program like a terminal key (F1).
        subprocess.run(["xdotool", "mousemove", "--window", wid, "20", "20", "key", "F1"],
                       env={**tmux_pane.ENV, "DISPLAY": display}, capture_output=True, timeout=10)
        wait_for(has("KEY 3: FF 3B"), "F1 typed in the window was not read")
        tmux("send-keys", "-t", "e2e", "t")
        wait_for(lambda: window_id(display, "gfxdemo") is None, "the window stays open after going back to text")
        wait_for(has("gfxdemo -"), "the text screen did not come back")
        quit_and_check()
    finally:
        xvfb.terminate()
        xvfb.wait(10)


def main():
    missing = [t for t in ("Xvfb", "xwd", "xwininfo", "xdotool") if not shutil.which(t)]

    def window_case(tmp):
        if missing:
            raise Failed("missing " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
        window(tmp)

    return run_cases([("terminal", terminal), ("window", window_case)], prefix="q3m-gfx-")

if __name__ == "__main__":
    sys.exit(main())
