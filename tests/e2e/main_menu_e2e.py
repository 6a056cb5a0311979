#!/usr/bin/env python3
"""q3m on the simulated unit in a detached tmux pane of 80x25: start-up reaches the main
menu; while the menu waits for a key the program uses almost no CPU;
F9 opens the parameter menu and Q brings the main menu back; q ends the program with
exit code 0.

Usage: main_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys
import time

import tmux_pane
from tmux_pane import Failed, answer_start, has, main_menu_shown, run_cases, screen, tmux, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"
# Waiting for a key must cost less than 1 % of one core and wake the program at most once,
# measured over this long: a program that polls, even 20 times a second, wakes up dozens of
# times in it.
IDLE_SECONDS = 2.0
IDLE_SHARE = 0.01
IDLE_WAKEUPS = 1


def tasks(pid):
    return [f"/proc/{pid}/task/{t}" for t in os.listdir(f"/proc/{pid}/task")]


def cpu_seconds(pid):
    """CPU time of all the program's threads, to the nanosecond (clock ticks are 10 ms)."""
    total = 0
    for t in tasks(pid):
        with open(f"{t}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def wakeups(pid):
    total = 0
    for t in tasks(pid):
        with open(f"{t}/status") as f:
            total += sum(int(l.split()[1]) for l in f if "ctxt_switches" in l)
    return total


def run(tmp):
    settings = os.path.join(tmp, "c", "Q3MConfig")
    os.makedirs(settings)
    with open(os.path.join(settings, "Q3MCfg.cfg"), "w") as f:
        f.write("@CODECSUBDIR:Sz:Codec\r\n")
    # The quit key rewrites the parameter file when there is one.
    open(os.path.join(settings, "Q3MParam.prm"), "w").close()
    tmux_pane.ENV["Q3M_DRIVE_C"] = os.path.join(tmp, "c")
    script = os.path.join(tmp, "run.sh")
    with open(script, "w") as f:
        f.write(f"echo $$ > '{tmp}/pid'\nexec '{Q3M}' /SIM\n")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"sh '{script}'; echo EXIT $?; exec sleep 600")
    pid_text, end = "", time.monotonic() + 10
    while not pid_text.strip() and time.monotonic() < end:
        time.sleep(0.05)
        if os.path.exists(f"{tmp}/pid"):
            pid_text = open(f"{tmp}/pid").read()
    pid = int(pid_text)
    # Start-up may stop on questions of its own: Enter answers them, and is no key of the
    # main menu.
    end = time.monotonic() + 60
    state = {}
    while not main_menu_shown(lines := screen()):
        if time.monotonic() > end:
            raise Failed("the main menu did not come; the screen shows:\n" + "\n".join(lines))
        if any("EXIT" in l for l in lines):
            raise Failed("the program ended during start-up:\n" + "\n".join(lines))
        answer_start(lines, state)
        time.sleep(0.05)

    time.sleep(0.5)
    before, woke_before, t0 = cpu_seconds(pid), wakeups(pid), time.monotonic()
    time.sleep(IDLE_SECONDS)
    used, woke, elapsed = cpu_seconds(pid) - before, wakeups(pid) - woke_before, time.monotonic() - t0
    if used > IDLE_SHARE * elapsed:
        raise Failed(f"the waiting main menu used {used:.3f} s of CPU in {elapsed:.1f} s")
    if woke > IDLE_WAKEUPS:
        raise Failed(f"the waiting main menu woke {woke} times in {elapsed:.1f} s")

    tmux("send-keys", "-t", "e2e", "F9")
    wait_for(has("Restore Q3M Parameter"), "F9 did not open the parameter menu", 20.0)
    wait_for(lambda ls: not main_menu_shown(ls), "the parameter menu is not on its own screen", 20.0)
    tmux("send-keys", "-t", "e2e", "Q")
    wait_for(main_menu_shown, "leaving the parameter menu did not bring the main menu back", 20.0)

    tmux("send-keys", "-t", "e2e", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("main menu", run)])

if __name__ == "__main__":
    sys.exit(main())
