"""What the end-to-end tests share: a private tmux server per run, whose socket lies in
the run's temporary folder (a server still shutting down must not take the next run, and
no socket file outlives the test), its pane "e2e", and waits on what the pane shows.

run_cases gives each case its folder and server (SOCKET); a test may add to ENV, the
environment tmux and the program under test get."""
import os
import re
import shutil
import subprocess
import tempfile
import time

SOCKET = ""
ENV = {k: v for k, v in os.environ.items() if k != "TMUX"}
ENV["LC_ALL"] = "C.UTF-8"


class Failed(Exception):
    pass


def tmux(*args):
    return subprocess.run(["tmux", "-S", SOCKET, "-f", "/dev/null", *args], env=ENV,
                          capture_output=True, text=True, timeout=10).stdout


def screen():
    return tmux("capture-pane", "-p", "-t", "e2e").split("\n")


def pane(fmt):
    return tmux("display", "-p", "-t", "e2e", fmt).strip()


def wait_for(test, what, seconds=5.0):
    """Polls the screen until test(lines) holds and returns those lines."""
    end = time.monotonic() + seconds
    while True:
        lines = screen()
        if test(lines):
            return lines
        if time.monotonic() > end:
            raise Failed(f"{what}; the screen shows:\n" + "\n".join(lines))
        time.sleep(0.05)


def has(text):
    return lambda lines: any(text in line for line in lines)


def main_menu_shown(lines):
    """Whether q3m's main menu is on the screen."""
    return any("F9 Param Menu" in l for l in lines) and any("F1 Vconf" in l for l in lines)


def run_cases(cases, prefix="q3m-e2e-"):
    """Runs each (name, case) in a temporary folder of its own with a private tmux server,
    calling case(folder), and prints a line per case. Returns the exit code of the test:
    77 (skipped) without tmux, 1 when a case failed, else 0."""
    if not shutil.which("tmux"):
        print("tmux is not installed: skipped")
        return 77
    global SOCKET
    failed = 0
    for name, case in cases:
        with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
            SOCKET = os.path.join(tmp, "tmux")
            try:
                case(tmp)
                print(f"ok   {name}")
            except (Failed, subprocess.TimeoutExpired, OSError, ValueError) as e:
                failed += 1
                print(f"FAIL {name}: {e}")
            finally:
                tmux("kill-server")
    if len(cases) > 1:
        print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


# A screen that stays the same this long without the main menu waits for an answer.
QUESTION_SECONDS = 1.0
# The start-up hint waits up to 1.5 s for a key, which ends it at once: it is answered as
# soon as it shows.
START_HINT = "<F9> for Param Menu"


def answer_start(lines, state):
    """One look at the screen during start-up: Enter for the start-up hint at once (once),
    and for a screen that stayed the same QUESTION_SECONDS. state holds what the last
    looks saw: a dict, empty at first. Enter is no key of the main menu."""
    now = time.monotonic()
    if not state.get("hinted") and any(START_HINT in l for l in lines):
        state["hinted"] = True
        keys("Enter")
        state["last"], state["since"] = lines, now
    elif lines != state.get("last"):
        state["last"], state["since"] = lines, now
    elif now - state["since"] >= QUESTION_SECONDS:
        keys("Enter")
        state["since"] = now


def keys(*k):
    tmux("send-keys", "-t", "e2e", *k)


def row(lines, n):
    return lines[n - 1] if len(lines) >= n else ""


def to_main_menu(q3m, tmp, sim_arg="/SIM", codec_dir=".\\Codec"):
    """Starts q3m on a fresh drive C: in the pane and answers each question of the start-up
    with Enter until the main menu shows."""
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "Q3MConfig"))
    with open(os.path.join(drive, "Q3MConfig", "Q3MCfg.cfg"), "wb") as f:
        f.write(f"@CODECSUBDIR:Sz:{codec_dir}\r\n".encode())
    open(os.path.join(drive, "Q3MConfig", "Q3MParam.prm"), "w").close()
    ENV["Q3M_DRIVE_C"] = drive
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"'{q3m}' {sim_arg}; echo EXIT $?; exec sleep 600")
    end = time.monotonic() + 60
    state = {}
    while not main_menu_shown(lines := screen()):
        if time.monotonic() > end:
            raise Failed("the main menu did not come; the screen shows:\n" + "\n".join(lines))
        if any("EXIT" in l for l in lines):
            raise Failed("the program ended during start-up:\n" + "\n".join(lines))
        answer_start(lines, state)
        time.sleep(0.05)


def foregrounds():
    """The pane's rows as lists of foreground SGR codes, one per cell."""
    out, fg = [], "39"
    for line in tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[:25]:
        cells, i = [], 0
        while i < len(line):
            m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
            if m:
                ps = m.group(1).split(";") if m.group(1) else ["0"]
                j = 0
                while j < len(ps):
                    p = int(ps[j] or 0)
                    if p == 0:
                        fg = "39"
                    elif p in (38, 48) and j + 2 < len(ps) and ps[j + 1] == "5":
                        if p == 38:
                            fg = "38;5;" + ps[j + 2]
                        j += 2
                    elif 30 <= p <= 39 or 90 <= p <= 97:
                        fg = str(p)
                    j += 1
                i += len(m.group(0))
                continue
            cells.append(fg)
            i += 1
        out.append(cells + [fg] * (80 - len(cells)))
    return out


def nearest256(r, g, b):
    """The 256-colour index the program picks for a palette colour: the closest of the
    6x6x6 cube and the grey ramp."""
    levels = [0, 95, 135, 175, 215, 255]
    near = [min(range(6), key=lambda i: ((levels[i] - v) ** 2, i)) for v in (r, g, b)]
    best = 16 + 36 * near[0] + 6 * near[1] + near[2]
    dist = sum((levels[n] - v) ** 2 for n, v in zip(near, (r, g, b)))
    for i in range(24):
        grey = 8 + 10 * i
        d = sum((grey - v) ** 2 for v in (r, g, b))
        if d < dist:
            dist, best = d, 232 + i
    return best


def row_foreground(r):
    """The last foreground SGR given before the first character of the pane's row r."""
    line = tmux("capture-pane", "-e", "-p", "-t", "e2e").split("\n")[r - 1]
    fg = "39"
    for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
        if m.group(2) is not None:
            return fg
        ps = m.group(1).split(";") if m.group(1) else ["0"]
        j = 0
        while j < len(ps):
            p = int(ps[j] or 0)
            if p == 0:
                fg = "39"
            elif p in (38, 48) and j + 2 < len(ps) and ps[j + 1] == "5":
                if p == 38:
                    fg = "38;5;" + ps[j + 2]
                j += 2
            elif 30 <= p <= 39 or 90 <= p <= 97:
                fg = str(p)
            j += 1
    return fg
