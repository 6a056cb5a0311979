#!/usr/bin/env python3
"""q3m on the simulated unit in a detached tmux pane of 80x25, with a code sub-folder that
holds a gzip-made N4M.rbf.gz: main-menu key "*" opens the "Update Menu" naming the folder;
K shows the configuration's id (its CRC and size as gzip -lv gives them) and that no
module holds or runs it; G uploads it, selects it and reboots the modules; K then shows
every module holding and running it; Q returns to the main menu and q ends the program.

The code sub-folder lies below the program folder, which follows drive C: where that is
mapped: the desk's root.

Usage: update_menu_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import gzip
import os
import re
import shutil
import subprocess
import sys
import zlib

import tmux_pane
from tmux_pane import Failed, has, main_menu_shown, run_cases, screen, tmux, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"


def gzip_id(path):
    """The CRC and size of the file's gzip trailer as gzip -lv lists them (upper case,
    eight digits each); from the data itself when gzip is not installed."""
    if shutil.which("gzip"):
        out = subprocess.run(["gzip", "-lv", path], capture_output=True, text=True, check=True).stdout
        fields = out.splitlines()[1].split()
        return fields[1].upper().rjust(8, "0") + format(int(fields[6]), "08X")
    with gzip.open(path, "rb") as f:
        data = f.read()
    return format(zlib.crc32(data), "08X") + format(len(data), "08X")


def send(key):
    tmux("send-keys", "-t", "e2e", key)


def run(tmp):
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "Codec"))
    rbf = os.path.join(drive, "Codec", "N4M.rbf.gz")
    with gzip.open(rbf, "wb") as f:
        f.write(bytes((i * 7 + i // 251) & 0xFF for i in range(300000)))
    ident = "Codec^N4M^" + gzip_id(rbf)

    settings = os.path.join(drive, "Q3MConfig")
    os.makedirs(settings)
    with open(os.path.join(settings, "Q3MCfg.cfg"), "wb") as f:
        f.write(b"@CODECSUBDIR:Sz:.\\Codec\r\n")
    open(os.path.join(settings, "Q3MParam.prm"), "w").close()
    tmux_pane.ENV["Q3M_DRIVE_C"] = drive
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"'{Q3M}' /SIM; echo EXIT $?; exec sleep 600")
    wait_for(main_menu_shown, "the main menu did not come", 60.0)

    send("*")
    lines = wait_for(has("Update Menu"), '"*" did not open the update menu', 20.0)
    if not re.match(r"Update Menu +gCodeSubDir\$= Codec", lines[0]):
        raise Failed("the menu does not name the code folder:\n" + "\n".join(lines))

    def check(want, what):
        send("K")
        lines = wait_for(has("Press any key to continue"), f"K did not end its check ({what})", 30.0)
        if not any(l.startswith("RbfID_name: " + ident) for l in lines):
            raise Failed(f"no id line {ident!r}:\n" + "\n".join(lines))
        for m in range(8):
            if not any(l.startswith(f"nMod{m}: Rbf  {want}") for l in lines):
                raise Failed(f"module {m} does not show {want!r} ({what}):\n" + "\n".join(lines))
        send("x")
        wait_for(has("<K> Check FPGA Config"), "the menu did not come back after K", 20.0)
        return lines

    lines = check("Downloaded=0  Present=0  EnUpd=0", "before G")
    if not any(l.startswith("Rbf not Present..........: 11111111") for l in lines):
        raise Failed("not every module lacks the configuration:\n" + "\n".join(lines))

    send("G")
    wait_for(lambda ls: any(l.strip() == "Reboot" for l in ls), "G did not reboot the modules", 60.0)
    wait_for(has("<K> Check FPGA Config"), "the menu did not come back after G", 120.0)
    lines = check("Downloaded=1  Present=1", "after G")
    if not any(l.startswith("Rbf not Present..........: 00000000") for l in lines):
        raise Failed("a module still lacks the configuration:\n" + "\n".join(lines))

    send("Q")
    wait_for(main_menu_shown, "Q did not bring the main menu back", 20.0)
    if not any(ident in l for l in screen()):
        raise Failed("the main menu does not show the configuration running:\n" + "\n".join(screen()))
    send("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("update menu", run)])


if __name__ == "__main__":
    sys.exit(main())
