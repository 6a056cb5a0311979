#!/usr/bin/env python3
"""tmux_pane's way to the server: its commands go through one control-mode client, whose
answers are what a tmux process prints; awkward text reaches the pane as it is; a client
that dies or stops answering leaves the command to a process, without a hang.

Usage: tmux_pane_e2e.py. Exits 77 (skipped) without tmux."""
import os
import signal
import subprocess
import sys
import time

import tmux_pane
from tmux_pane import Failed, has, run_cases, screen, tmux, wait_for

# Text the tests type with send-keys -l: each character special to tmux's command parser
# or to a shell, alone and amid other text, and control characters (the pane's terminal is
# raw: the bytes reach cat as typed).
AWKWARD = [
    "'", '"', "it's \"quoted\"", ";", "a;b", "ends;", "\\", "\\;", "back\\", "\\\\n",
    "$HOME", "${HOME}", "$(id)", "~", "~/x", "#", "#{pane_id}", "#[fg=red]", "%if",
    "{", "}", "{a b}", "A=b", " lead and trail ", "é€✓", "\t", "tab\there", "x\x1by",
    "\x01", "two\nlines",
]


def typed(way):
    """Each text of AWKWARD, then a lone ';' among the arguments of one call, and ';' as a
    key name, arrive in a raw terminal byte for byte, all through the control client, or
    all by process (the way a command takes once the client failed)."""
    def case(tmp):
        out = os.path.join(tmp, "typed")
        tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
             "sh", "-c", f"stty raw -echo && echo READY && exec cat > '{out}'")
        wait_for(has("READY"), "the raw cat did not start")
        if way == "process":
            tmux_pane._close_control()
        before = dict(tmux_pane.STATS)
        for text in AWKWARD:
            tmux("send-keys", "-t", "e2e", "-l", text)
        tmux("send-keys", "-t", "e2e", "-l", "<", ";", ">")
        tmux("send-keys", "-t", "e2e", ";", "Enter")
        want = ("".join(AWKWARD) + "<;>;\r").encode()
        end = time.monotonic() + 5
        while True:
            with open(out, "rb") as f:
                got = f.read()
            if len(got) >= len(want) or time.monotonic() > end:
                break
            time.sleep(0.05)
        if got != want:
            raise Failed(f"typed {want!r}, the pane read {got!r}")
        sent, other = len(AWKWARD) + 2, "control" if way == "process" else "process"
        if tmux_pane.STATS[other] != before[other] or tmux_pane.STATS[way] < before[way] + sent:
            raise Failed(f"the commands did not all go by {way}: {before} -> {tmux_pane.STATS}")
    return case


def same_answers(tmp):
    """What the control client answers is what a tmux process prints: a coloured screen
    with its escape codes, a format, an empty line, and nothing for an error."""
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "sh", "-c",
         r"printf '\033[31mred\033[0m plain \033[44mblue  \033[0m\n\ncafé;$\\ end\n'; exec sleep 600")
    wait_for(has("café"), "the text did not show")
    calls = [("capture-pane", "-e", "-p", "-t", "e2e"), ("capture-pane", "-p", "-t", "e2e"),
             ("display", "-p", "-t", "e2e", "#{pane_width}x#{pane_height} #{session_name}"),
             ("display", "-p", "-t", "e2e", ""), ("display", "-p", "-t", "no-such-session", "x"),
             ("send-keys", "-t", "e2e", "")]
    for call in calls:
        before = tmux_pane.STATS["control"]
        got = tmux(*call)
        if tmux_pane.STATS["control"] != before + 1:
            raise Failed(f"{call} did not go through the control client")
        _, want = tmux_pane._by_process(call)
        if got != want:
            raise Failed(f"{call}: the control client answered {got!r}, a process prints {want!r}")
    if "\x1b[31mred" not in tmux("capture-pane", "-e", "-p", "-t", "e2e"):
        raise Failed("the escape codes of the screen did not come through")


def start_cat():
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "cat")
    tmux("send-keys", "-t", "e2e", "-l", "first")
    wait_for(has("first"), "cat did not echo")
    if tmux_pane._control is None:
        raise Failed("no control client after the first look")
    return tmux_pane._control.proc


def client_killed(tmp):
    """A control client that died: the command goes by process with the same answer, and
    the next ones too, with no wait."""
    proc = start_cat()
    os.kill(proc.pid, signal.SIGKILL)
    proc.wait()
    before = dict(tmux_pane.STATS)
    t0 = time.monotonic()
    tmux("send-keys", "-t", "e2e", "-l", " second")
    lines = wait_for(has("first second"), "the keys after the client died were lost")
    # Well under the reply timeout (10 s) that a wait on the dead client would take, with
    # room for a loaded machine.
    if time.monotonic() - t0 > 6:
        raise Failed(f"the fallback took {time.monotonic() - t0:.1f} s")
    if tmux_pane.STATS["process"] < before["process"] + 2 or tmux_pane._control is not None:
        raise Failed(f"the commands did not go by process: {before} -> {tmux_pane.STATS}")
    if screen() != lines:
        raise Failed("the screen read by process changed")


def server_stopped(tmp):
    """A server that stops answering (the control client only hands it its pipes): the
    look gives up after the reply timeout and once more after the process's, and the
    client is ended; the server back, the looks go on by process."""
    start_cat()
    server = int(tmux("display", "-p", "#{pid}"))
    proc = tmux_pane._control.proc
    os.kill(server, signal.SIGSTOP)
    timeout, tmux_pane.TIMEOUT = tmux_pane.TIMEOUT, 0.5
    try:
        t0 = time.monotonic()
        try:
            screen()
            raise Failed("a look at a stopped server answered")
        except subprocess.TimeoutExpired:
            pass
        took = time.monotonic() - t0
    finally:
        tmux_pane.TIMEOUT = timeout
        os.kill(server, signal.SIGCONT)
    # Two timeouts of 0.5 s, not the 10 s of the default; room for a loaded machine.
    if not 0.9 < took < 6:
        raise Failed(f"the look took {took:.1f} s with timeouts of 0.5 s")
    if proc.poll() is None or tmux_pane._control is not None:
        raise Failed("the client that timed out was not ended")
    if not any("first" in l for l in screen()):
        raise Failed("the screen read by process after the stop is wrong:\n" + "\n".join(screen()))


def client_closed(tmp):
    """kill-server ends the control client and its server; closed before, the client
    takes its session along and leaves the test's own."""
    proc = start_cat()
    if "q3m-ctl" not in tmux("list-sessions", "-F", "#{session_name}"):
        raise Failed("the control client has no session of its own")
    tmux_pane._close_control()
    sessions = tmux_pane._by_process(("list-sessions", "-F", "#{session_name}"))[1].split()
    if sessions != ["e2e"]:
        raise Failed(f"sessions after the client left: {sessions}")
    # A new client for the rest of the case.
    tmux_pane._control_tried = False
    tmux("send-keys", "-t", "e2e", "-l", "x")
    if tmux_pane._control is None:
        raise Failed("no control client came again")
    proc = tmux_pane._control.proc
    tmux("kill-server")
    if proc.poll() is None or tmux_pane._control is not None:
        raise Failed("kill-server left the control client running")
    if tmux_pane._by_process(("list-sessions",))[0] == 0:
        raise Failed("the server still runs after kill-server")


def main():
    return run_cases([("awkward text typed through the control client", typed("control")),
                      ("awkward text typed by process", typed("process")),
                      ("the control client answers as a process", same_answers),
                      ("a killed control client falls back to processes", client_killed),
                      ("a stopped server times out, not hangs", server_stopped),
                      ("the control client ends with its server", client_closed)])


if __name__ == "__main__":
    sys.exit(main())
