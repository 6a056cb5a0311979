"""The menu walk: presses each key of a menu once on the real program in a tmux pane and
checks that it opens its screen (or does its action) with no error line, and that the
menu comes back after the screen's own way out. The program runs on tmux_pane's private
server, as the other end-to-end tests run it.

A walk is a list of steps. A step is a Step (a named tuple; the first five fields may be
given by position, as a plain 5-tuple too):

    Step(key, answers, expect, out, back, allow=(), name="", seconds=20.0)

  key      the key pressed at the menu. One character is typed as it is ("a", "&", " ");
           a tmux key name is sent as that key: "F1".."F12", "Up", "Down", "Left",
           "Right", "PgUp", "PgDn", "Home", "End", "IC", "DC", "BSpace", "Enter",
           "Escape", "Tab", "Space", "C-b" (Ctrl-B), "M-g" (Alt-G).
  answers  the questions the key asks before its screen shows, in order: a sequence of
           (question, reply); the walk waits for the question (a text, or a
           callable(lines) -> bool), then sends the reply.
           A reply is a key item or a sequence of them. A key item is a key as above, or
           any other text, typed as it is: ("Sx value", ("0", "Enter")).
  expect   proof that the key ran its routine: a text that must show (the screen's title
           or a fixed label), a list of texts that must all show, or a callable(lines)
           -> bool on the pane's 25 rows. Checked first, before the way out is taken.
  out      the screen's way out, taken once expect holds: a sequence of key items and
           (text, reply) pairs (wait for the text, or a callable(lines) -> bool, to hold,
           then send the reply), e.g.
           ("Escape",), ("q",), (("Sure?", "N"), "Escape"), or () when the key leaves
           by itself (an action that comes straight back).
  back     proof that the menu is back: a text, a list of texts or a callable as for
           expect; None takes the walk's own (walk(..., back=...)).
  allow    texts that may show on a healthy desk although they look like an error line
           (say why in the table): an error word on a row holding one of these texts
           is not counted, nor a red message row holding one.
  name     how failure messages name the key (default: the key itself).
  seconds  how long expect, each question and the menu back may take (default 20 s).

A check wrapped in no_red(check, rows, cols) also wants no value in the program's fault
colour (12, light red) on those rows: a sound unit's screen shows none.

"No error line" is defined once here (error_on): on any row, the words "not built",
"Error"/"error"/"ERROR", "Failed"/"failed"/"FAILED"/"FAIL"; on the message row (24), any
text on a red background (the error line's colours, and those of a stand-in). The pane
is looked at every tenth of a second from the key to the menu back, so a message shown
for a moment (a stand-in shows its line for one second) is caught too; in the first tenth
of each wait every hundredth, so that the screen of a routine that comes straight back
(shown for a few hundredths) is seen.

Once back shows, the menu is watched SETTLE seconds more: an error line shown on the
return fails the step that caused it, not the next one.

A failure raises tmux_pane.Failed naming the menu and the key, with the screen.

Use:
    import menu_walk
    from menu_walk import Step
    menu_walk.start(q3m, tmp)                      # q3m /SIM on the desk, to the main menu
                                                   # (sim_arg="/SIM=file.scn" for a scenario)
    menu_walk.walk("main menu", STEPS)             # back defaults to the main menu
    menu_walk.enter("main menu", Step("4", (), "N4M Base", (), None))   # open a sub-menu
    menu_walk.walk("codec base board menu", SUB_STEPS, back=sub_menu_shown)
    menu_walk.leave("codec base board menu", ("Escape",))               # back to the main menu
    menu_walk.quit_program()                      # "q" and exit code 0
"""
import os
import re
import subprocess
import sys
import time
from typing import Any, Callable, NamedTuple, Sequence, Union

import tmux_pane
from tmux_pane import Failed, answer_start, main_menu_shown, tmux, to_main_menu

tmux_pane.ENV["TERM"] = "xterm-256color"
Check = Union[str, Sequence[str], Callable[[list], bool]]


class Step(NamedTuple):
    key: str
    answers: Sequence[Any] = ()
    expect: Check = ""
    out: Sequence[Any] = ()
    back: Any = None
    allow: Sequence[str] = ()
    name: str = ""
    seconds: float = 20.0


# tmux key names the driver sends as keys; any other text of more than one character is
# typed as it is.
KEY_NAMES = {f"F{i}" for i in range(1, 13)} | {
    "Up", "Down", "Left", "Right", "PgUp", "PgDn", "PageUp", "PageDown", "NPage", "PPage", "Home", "End",
    "IC", "DC", "BSpace", "Enter", "Escape", "Tab", "BTab", "Space"}

# Words of an error line on any row, and the backgrounds of the message row that are red
# (the error line is white on light red: the terminal's 16 colours, or the 256 colours
# nearest to the program's reds).
ERROR_WORDS = re.compile(r"not built|\bError|\berror|\bERROR|\bFailed|\bfailed|\bFAILED|\bFAIL\b")
MESSAGE_ROW = 24
RED_BACKGROUNDS = {"41", "101", "48;5;1", "48;5;9", "48;5;88", "48;5;124", "48;5;160", "48;5;196",
                   "48;5;167", "48;5;203"}
# Each look is one capture of the pane: often enough to catch a message shown for a
# second, seldom enough that the looks do not take the unit tests' CPU.
POLL = 0.1
# The first FAST_SPAN seconds of each wait (each follows a key) look every FAST seconds: a
# routine that comes straight back shows its screen for a few hundredths of a second.
FAST, FAST_SPAN = 0.01, 0.1
# The menu back is watched this long more, so that an error line it shows on its return
# (which would take the next step's key) fails the step that caused it.
SETTLE = 0.1


def key_label(key):
    return repr(key) if len(key) == 1 else key


def is_key(item):
    return item in KEY_NAMES or bool(re.fullmatch(r"[CM]-.", item))


def send(item):
    """Sends a key item (or a sequence of them)."""
    if isinstance(item, (list, tuple)):
        for i in item:
            send(i)
    elif is_key(item):
        tmux("send-keys", "-t", "e2e", item)
    else:
        tmux("send-keys", "-t", "e2e", "-l", item)


SGR = re.compile(r"\x1b\[[0-9;:]*m")


def text_of(captured):
    """The rows of a capture_coloured() as tmux_pane.screen() reads them: without the
    escape codes, and without the blanks at a row's end (a capture with codes keeps those
    that stand before a code)."""
    return [SGR.sub("", line).rstrip(" ") for line in captured.split("\n")]


def red_background(bg):
    """Whether a background SGR is one of the error line's reds."""
    if bg.startswith("48;2;"):
        r, g, b = (int(x) for x in bg.split(";")[2:5])
        return r > 150 and g < 100 and b < 100
    return bg in RED_BACKGROUNDS


def error_on(allow=(), c=None):
    """The error line on the pane (or on its tmux_pane.coloured_rows() c), or "" when there
    is none: a row with an error word, or text on a red background on the message row.
    Rows holding an allowed text pass."""
    c = tmux_pane.coloured_rows() if c is None else c
    lines = ["".join(ch for ch, _, _ in row) for row in c]
    return error_line(allow, lines, lambda: c[MESSAGE_ROW - 1])


def error_line(allow, lines, message_cells):
    """error_on's answer from the rows' texts, lines, and message_cells(), the message
    row's (character, fg, bg) cells: asked for only when that row holds text, since a
    row of blanks shows no red text (the colours of a capture cost a walk most of its
    looks' time)."""
    for n, line in enumerate(lines, start=1):
        if ERROR_WORDS.search(line) and not any(a in line for a in allow):
            return f"row {n}: {line.rstrip()!r}"
    text = lines[MESSAGE_ROW - 1] if len(lines) >= MESSAGE_ROW else ""
    if not text.strip():
        return ""
    red = "".join(ch for ch, _, bg in message_cells() if red_background(bg)).strip()
    if red and not any(a in text for a in allow):
        return f"row {MESSAGE_ROW} in red: {text.strip()!r}"
    return ""


# The program's fault colour (12, light red) as the terminal is told it, with 16 or with
# 256 colours.
RED_FOREGROUNDS = {"91", f"38;5;{tmux_pane.nearest256(255, 85, 85)}"}


def red_foreground(fg):
    """Whether a foreground SGR is the program's fault colour."""
    if fg.startswith("38;2;"):
        r, g, b = (int(x) for x in fg.split(";")[2:5])
        return r > 150 and g < 100 and b < 100
    return fg in RED_FOREGROUNDS


def no_red(check, rows=range(1, 26), cols=(1, 80)):
    """check, on a pane whose rows (between the columns cols, both included) show no
    value in the fault colour: a sound unit's screen. For expect, back or an out item."""
    test = as_test(check)

    def sound(lines):
        captured = tmux_pane.capture_coloured()
        if not test(text_of(captured)):
            return False
        c = tmux_pane.coloured_rows(captured)
        return not any(ch != " " and red_foreground(fg)
                       for r in rows for ch, fg, _ in c[r - 1][cols[0] - 1:cols[1]])
    sound.__doc__ = f"{describe(check)}, with no red value on rows {rows[0]}..{rows[-1]}"
    return sound


def look(allow=()):
    """One look at the pane: its rows, as tmux_pane.screen() gives them, and its error line
    (error_on's), from a single capture."""
    captured = tmux_pane.capture_coloured()
    lines = text_of(captured)
    return lines, error_line(allow, lines[:25], lambda: tmux_pane.coloured_rows(captured)[MESSAGE_ROW - 1])


def as_test(check):
    if callable(check):
        return check
    if isinstance(check, str):
        return lambda lines: any(check in l for l in lines)
    return lambda lines: all(any(t in l for l in lines) for t in check)


def describe(check):
    if callable(check):
        return getattr(check, "__doc__", None) or getattr(check, "__name__", "its check")
    return repr(check)


class _Watch:
    """Waits on the pane for one step, failing on an error line or an ended program."""

    def __init__(self, menu, step):
        self.menu, self.step = menu, step
        self.label = step.name or key_label(step.key)

    def fail(self, what, lines=None):
        if lines is None:
            lines = tmux_pane.screen()
        raise Failed(f"{self.menu}, key {self.label}: {what}; the screen shows:\n" + "\n".join(lines))

    def until(self, check, what, seconds=None):
        test = as_test(check)
        start = time.monotonic()
        end = start + (self.step.seconds if seconds is None else seconds)
        while True:
            lines, err = look(self.step.allow)
            if err:
                self.fail(f"an error line showed ({err})", lines)
            if any(l.startswith("EXIT ") for l in lines):
                self.fail("the program ended", lines)
            if test(lines):
                return lines
            if time.monotonic() > end:
                self.fail(what, lines)
            time.sleep(FAST if time.monotonic() - start < FAST_SPAN else POLL)

    def settle(self, check):
        """The menu stays back with no error line for SETTLE seconds."""
        test, end = as_test(check), time.monotonic() + SETTLE
        while time.monotonic() < end:
            time.sleep(POLL)
            lines = self.until(lambda lines: True, "")
            if not test(lines):
                self.fail("the menu left the screen again by itself", lines)

    def press(self):
        """The step's key, and the replies to its questions as each shows."""
        send(self.step.key)
        for question, reply in self.step.answers:
            self.until(question, f"the question {describe(question)} did not show")
            send(reply)

    def items(self, seq, what):
        """Sends key items and (text, reply) pairs in order."""
        for item in seq:
            if isinstance(item, (tuple, list)):
                text, reply = item
                self.until(text, f"{what}: {describe(text)} did not show")
                send(reply)
            else:
                send(item)


def run_step(menu, step, back=main_menu_shown):
    """One key of the menu: press, answer, see its screen, leave, see the menu back."""
    step = Step(*step) if not isinstance(step, Step) else step
    w = _Watch(menu, step)
    w.press()
    if step.expect:
        w.until(step.expect, f"its screen did not show ({describe(step.expect)})")
    w.items(step.out, "on the way out")
    want = step.back if step.back is not None else back
    w.until(want, f"the menu did not come back after the way out {tuple(step.out)!r} "
                  f"({describe(want)})")
    w.settle(want)


def walk(menu, steps, back=main_menu_shown):
    """Each step in turn from the menu; back is the menu's own check, for steps without
    one. Returns the seconds each key took, by key label."""
    times = {}
    for step in steps:
        step = Step(*step) if not isinstance(step, Step) else step
        t0 = time.monotonic()
        run_step(menu, step, back)
        times[step.name or key_label(step.key)] = time.monotonic() - t0
    return times


def enter(menu, step):
    """Opens a sub-menu from the menu: the step's key, answers and expect (its out and back
    are not used)."""
    step = Step(*step) if not isinstance(step, Step) else step
    w = _Watch(menu, step)
    w.press()
    w.until(step.expect, f"the sub-menu did not show ({describe(step.expect)})")


def leave(menu, out, back=main_menu_shown, allow=()):
    """Leaves a sub-menu by its way out (key items and (text, reply) pairs) and waits for
    the menu it came from."""
    w = _Watch(menu, Step("", allow=allow, name="(way out)"))
    w.items(out, "on the way out")
    w.until(back, f"the menu did not come back ({describe(back)})")
    w.settle(back)


MAKE_DESK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "make_desk.py")


def start(q3m, tmp, sim_arg="/SIM", desk=True):
    """q3m in the pane, to the main menu, with no error line on the way. desk: on the desk
    of "make run" (scripts/make_desk.py, in tmp/desk: drive C: with the settings, code
    sub-folder, pictures and batch files a sound unit's screens look for, drive M:);
    else on a bare drive C: holding only the settings (tmux_pane.to_main_menu)."""
    if not desk:
        to_main_menu(q3m, tmp, sim_arg)
    else:
        folder = os.path.join(tmp, "desk")
        subprocess.run([sys.executable, MAKE_DESK, folder], check=True)
        tmux_pane.ENV["Q3M_DRIVE_C"] = folder
        tmux_pane.ENV["Q3M_DRIVE_M"] = os.path.join(folder, "M")
        tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
             "sh", "-c", f"cd '{tmp}' && '{q3m}' {sim_arg}; echo EXIT $?; exec sleep 600")
        end = time.monotonic() + 60
        state = {}
        while True:
            lines, err = look()
            if main_menu_shown(lines):
                break
            if time.monotonic() > end:
                raise Failed("the main menu did not come; the screen shows:\n" + "\n".join(lines))
            if any(l.startswith("EXIT ") for l in lines):
                raise Failed("the program ended during start-up:\n" + "\n".join(lines))
            if err:
                raise Failed(f"start-up: an error line showed ({err}):\n" + "\n".join(lines))
            answer_start(lines, state)
            time.sleep(POLL)
    err = error_on()
    if err:
        raise Failed(f"start-up: an error line showed ({err})")


def quit_program(key="q"):
    """The quit key at the main menu: the program ends with exit code 0."""
    send(key)
    lines = tmux_pane.wait_for(tmux_pane.has("EXIT "), f"main menu, key {key!r}: the program did not end", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed(f"main menu, key {key!r}: the program did not end with exit code 0:\n" + "\n".join(lines))
