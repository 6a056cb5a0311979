#!/usr/bin/env python3
"""How q3m starts and ends, in a detached tmux pane of 80x25:
- on a healthy desk (drive C: with the settings folder and its two files, as "make run"
  makes it) start-up reaches the main menu with no error line and no "!" mark, the status
  block shows the locked genlock and the code sub-folder, the display fonts lie beside the
  program, a parameter restore shows no message, a file name that climbs with ".." is
  saved inside drive C:, and so is a rooted one, and "q" ends with exit code 0;
- a start that fails (an unknown switch, a refused or missing scenario file, standard
  input that is no terminal, no device) ends with a non-zero exit code and its reason on
  standard error, written to the terminal after the program gave it back (so the line
  stays on the normal screen), with the terminal whole; all but the missing device are
  refused before the terminal is taken (not one control sequence is sent to it) and
  without a key wait; a
  refused scenario is named as typed and its line shown with control characters escaped.

Usage: start_end_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import glob
import os
import sys
import time

import tmux_pane
from tmux_pane import Failed, has, main_menu_shown, pane, run_cases, screen, tmux, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"
HINT = "<F9> for Param Menu  <F8> Reset Menu  <F7> Pic Menu <F6> Res+Boot"
FONT_BYTES = 128 * 64 * 9


def desk(tmp):
    """Drive C: as "make run" makes it."""
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "Q3MConfig"))
    with open(os.path.join(drive, "Q3MConfig", "Q3MCfg.cfg"), "wb") as f:
        f.write(b"@CODECSUBDIR:Sz:.\\Codec\r\n")
    open(os.path.join(drive, "Q3MConfig", "Q3MParam.prm"), "w").close()
    return drive


def start(tmp, command, watched=False):
    """Runs the command in the pane; after it the exit code and whether the terminal modes
    are those from before it. Watched: everything the pane is sent from the command's start
    on is also written to the file "sent" (the command waits until that copy runs)."""
    go = os.path.join(tmp, "go")
    if os.path.exists(go):
        os.remove(go)
    wait = f"while [ ! -e {go} ]; do sleep 0.02; done; " if watched else ""
    shell = (f"{wait}stty -g > {tmp}/before; {command}; echo EXIT $?; "
             f"stty -g > {tmp}/after; cmp -s {tmp}/before {tmp}/after && echo TTY-SAME || echo TTY-CHANGED; "
             "exec sleep 600")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "sh", "-c", shell)
    if watched:
        tmux("pipe-pane", "-o", "-t", "e2e", f"cat > '{tmp}/sent'")
        open(go, "w").close()


def ended(what, code):
    """Waits for the end; checks the exit code and that the terminal is whole."""
    lines = wait_for(has("TTY-"), f"{what}: the program did not end", 30.0)
    if f"EXIT {code}" not in lines:
        raise Failed(f"{what}: expected exit code {code}:\n" + "\n".join(lines))
    if "TTY-SAME" not in lines:
        raise Failed(f"{what}: the terminal modes differ from before the program:\n" + "\n".join(lines))
    if pane("#{alternate_on}") != "0":
        raise Failed(f"{what}: the alternate screen was not left")
    if pane("#{cursor_flag}") != "1":
        raise Failed(f"{what}: the cursor was left hidden")
    return lines


def sent_to_pane(tmp):
    """What the watched pane was sent, once the shell's last line is in it."""
    path, end = os.path.join(tmp, "sent"), time.monotonic() + 10.0
    while True:
        text = open(path, "rb").read().decode("utf-8", "replace") if os.path.exists(path) else ""
        if "TTY-" in text or time.monotonic() > end:
            return text
        time.sleep(0.05)


def failed_start(tmp, args, shown, reason, env="", stdin=""):
    """A start that fails: what it shows (None: nothing, it ends without a key and without
    ever taking the terminal; else a key is answered), then exit code 1 and the reason on
    the normal screen."""
    start(tmp, f"{env} '{Q3M}' {args} {stdin}", watched=shown is None)
    if shown:
        wait_for(has(shown), f"{args}: the reason was not shown", 30.0)
        tmux("send-keys", "-t", "e2e", "-l", "x")
    lines = ended(args, 1)
    if shown is None:
        # The terminal was never taken: not one control sequence reached it (the reason
        # itself shows control characters escaped).
        sent = sent_to_pane(tmp)
        if "TTY-" not in sent:
            raise Failed(f"{args} {stdin}: the copy of the pane's output stayed incomplete: {sent!r}")
        if "\x1b" in sent:
            raise Failed(f"{args} {stdin}: the terminal was sent control sequences: {sent!r}")
    want = "q3m: " + reason
    # A line longer than the pane goes on in the next row.
    if want not in "".join(lines):
        raise Failed(f"{args}: no line {want!r} after the end:\n" + "\n".join(lines))


def unknown_switch(tmp):
    failed_start(tmp, "/SIM /DEBGU", None, "unknown switch /DEBGU")


def refused_scenario(tmp):
    with open(os.path.join(tmp, "Bad.scn"), "w") as f:
        f.write("genlock = present\nhost.cpux = silent\n")
    failed_start(tmp, f"/sim={tmp}/Bad.scn", None,
                 f'Scenario {tmp}/Bad.scn line 2: unknown key "host.cpux"')


def escaped_scenario_line(tmp):
    """A line that would retitle and clear the terminal is shown escaped."""
    with open(os.path.join(tmp, "t.scn"), "w") as f:
        f.write("genlock = present\n\x1b]2;owned\x07\x1b[2J\n")
    # Started in its folder, so that the line fits one row.
    failed_start(tmp, "/SIM=t.scn", None, 'Scenario t.scn line 2: "\\x1B]2;owned\\x07\\x1B[2J" is not key = value',
                 env=f"cd '{tmp}' &&")
    if pane("#{pane_title}") == "owned":
        raise Failed("the scenario line retitled the terminal")


def missing_scenario(tmp):
    failed_start(tmp, "/SIM=Missing.scn", None, "Scenario file not found: Missing.scn")


def stdin_not_a_terminal(tmp):
    failed_start(tmp, "/SIM", None, "standard input is not a terminal", stdin="< /dev/null")


def missing_device(tmp):
    for folder in glob.glob("/sys/bus/pci/devices/*"):
        try:
            ids = [open(os.path.join(folder, n)).read().strip() for n in ("vendor", "device")]
        except OSError:
            continue
        if ids == ["0x1172", "0x5680"]:
            print("a real device is fitted: its absence cannot be tried")
            return
    failed_start(tmp, "", "Cannot Open Selected Device",
                 "Cannot Open Selected Device - no PCI device 1172:5680 in /sys/bus/pci/devices")


def save_parameters_as(name):
    """F9, S, Ins: saves the parameters under the name typed, back to the main menu."""
    tmux("send-keys", "-t", "e2e", "F9")
    wait_for(has("Save Current Q3M Parameter"), "F9 did not open the parameter menu", 20.0)
    tmux("send-keys", "-t", "e2e", "S")
    wait_for(has("Q3MParam.prm"), "the save did not open the selector", 20.0)
    tmux("send-keys", "-t", "e2e", "IC")
    wait_for(has("New File:"), "Ins did not ask for a name", 20.0)
    tmux("send-keys", "-t", "e2e", "-l", name)
    tmux("send-keys", "-t", "e2e", "Enter")
    wait_for(main_menu_shown, "the main menu did not come back after the save", 30.0)


def healthy_desk(tmp):
    program_folder = os.path.dirname(Q3M)
    for name in ("CG1612.BIN", "CG2412.BIN"):
        path = os.path.join(program_folder, name)
        if not os.path.isfile(path) or os.path.getsize(path) != FONT_BYTES:
            raise Failed(f"no display font {name} of {FONT_BYTES} bytes beside the program")
    drive = desk(tmp)
    start(tmp, f"Q3M_DRIVE_C='{drive}' '{Q3M}' /SIM")
    # No error line waits for a key on the way: the menu comes by itself.
    end = time.monotonic() + 60
    while not main_menu_shown(lines := screen()):
        row24 = lines[23].strip() if len(lines) > 23 else ""
        if row24 and HINT not in row24:
            time.sleep(0.5)
            if screen()[23].strip() == row24:
                raise Failed("start-up stopped on a message:\n" + "\n".join(screen()))
        if time.monotonic() > end:
            raise Failed("the main menu did not come:\n" + "\n".join(lines))
        time.sleep(0.05)
    status = lines[1] + lines[2]
    if "!" in status:
        raise Failed("the status block carries a \"!\" mark:\n" + "\n".join(lines[:4]))
    if "Glk:S1 " not in status or "Dir:Codec " not in status:
        raise Failed("the status block lacks the locked genlock or the code sub-folder:\n" + "\n".join(lines[:4]))

    # F9, restore of the parameter file: no message, and the main menu comes back.
    tmux("send-keys", "-t", "e2e", "F9")
    wait_for(has("Restore Q3M Parameter"), "F9 did not open the parameter menu", 20.0)
    tmux("send-keys", "-t", "e2e", "R")
    wait_for(has("Q3MParam.prm"), "the restore did not offer the parameter file", 20.0)
    tmux("send-keys", "-t", "e2e", "Enter")
    end = time.monotonic() + 30
    while not main_menu_shown(lines := screen()):
        # A message waits for a key: the menu would not come back.
        if any("Osd_LoadFont" in l for l in lines):
            raise Failed("the restore showed a message:\n" + "\n".join(lines))
        if time.monotonic() > end:
            raise Failed("the main menu did not come back after the restore:\n" + "\n".join(lines))
        time.sleep(0.05)

    # A name that climbs past drive C: is saved at its root.
    save_parameters_as("..\\..\\..\\..\\Climbed")
    if not os.path.isfile(os.path.join(drive, "Climbed.prm")):
        raise Failed("the file is not at the root of drive C: " + str(os.listdir(drive)))
    if os.path.exists(os.path.join(tmp, "Climbed.prm")) or os.path.exists(os.path.join(os.path.dirname(tmp),
                                                                                       "Climbed.prm")):
        raise Failed("the file was saved outside drive C:")

    # A rooted name lies at the root of drive C:, whatever host folder it names.
    os.makedirs(os.path.join(drive, tmp.lstrip("/")))
    save_parameters_as(tmp.replace("/", "\\") + "\\Rooted")
    if not os.path.isfile(os.path.join(drive, tmp.lstrip("/"), "Rooted.prm")):
        raise Failed("the rooted name is not on drive C:")
    if os.path.exists(os.path.join(tmp, "Rooted.prm")):
        raise Failed("the rooted name was saved outside drive C:")

    tmux("send-keys", "-t", "e2e", "q")
    ended("q", 0)


def main():
    return run_cases([("healthy desk: main menu, restore, save and quit", healthy_desk),
                      ("an unknown switch", unknown_switch),
                      ("a refused scenario file", refused_scenario),
                      ("a refused scenario line that commands the terminal", escaped_scenario_line),
                      ("a missing scenario file", missing_scenario),
                      ("standard input not a terminal", stdin_not_a_terminal),
                      ("no device", missing_device)])


if __name__ == "__main__":
    sys.exit(main())
