#!/usr/bin/env python3
"""q3m /SIM on a desk made by scripts/make_desk.py, as "make run" starts it (drive C: the
desk, drive M: its folder M), in a detached tmux pane of 80x25: the screens find what they
look for and show a sound unit:
- the status block shows the audio FPGA's revision and the code sub-folder;
- "5": every codec module calibrated (offset +00.4), no "XXXXX";
- "-" and "?": the PMA adjust help text, found beside the program;
- "N": the host module's batch from Tq27qID.dat;
- "*" and K: the configuration of the code sub-folder found and named;
- "c": the Test DMA menu restores its picture 0 without a message, and its D8-MIX check
  ("A") finds every module Ok against D8-mix.f3m;
- "o", y: the HD auto test finds its pictures, and every pair's recording of D8-PATHO.f3m
  equals its reference D8-PATHO2x.f3m;
- "z", A, V: every flash slot of the audio board valid (no "Bad CRC"); k verifies slot P0
  against its file on drive M: ("SPI Flash Verify OK");
- the logs the audio menu writes "in the program folder" land on the desk, none beside
  the program; a second run of the script keeps what the operator changed.

Usage: desk_e2e.py PATH_TO_Q3M PATH_TO_make_desk.py. Exits 77 (skipped) without tmux."""
import os
import subprocess
import sys
import time

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, screen, tmux, wait_for

Q3M = os.path.abspath(sys.argv[1])
MAKE_DESK = os.path.abspath(sys.argv[2])
tmux_pane.ENV["TERM"] = "xterm-256color"


def make_desk(desk):
    subprocess.run([sys.executable, MAKE_DESK, desk], check=True)


def back_to_main(key, what):
    keys(key)
    wait_for(main_menu_shown, f"{what} did not bring the main menu back", 30.0)


def status_block():
    lines = screen()
    if "A:21.0A.05" not in row(lines, 2) or "Dir:Codec " not in row(lines, 3):
        raise Failed("the status block lacks the audio FPGA revision or the code sub-folder:\n" + "\n".join(lines[:4]))


def temperatures():
    keys("5")
    offsets = lambda ls: sum(l.count("+00.4") for l in ls) == 8
    lines = wait_for(offsets, "not every codec module shows its calibration offset", 30.0)
    if any("XXXXX" in l for l in lines):
        raise Failed("an uncalibrated module:\n" + "\n".join(lines))
    back_to_main("Escape", "Esc")


def help_text():
    keys("-")
    wait_for(has("<?> Help"), '"-" did not open the PMA adjust screen', 30.0)
    keys("?")
    wait_for(has("File: SubA10_PMA_Adj.hlp"), "the help text was not found beside the program", 20.0)
    keys("Escape")
    wait_for(has("<?> Help"), "Esc did not leave the help text", 20.0)
    back_to_main("Escape", "Esc")


def id_batch():
    keys("N")
    wait_for(has("File info ->  TQ27Q batch 2 - desk unit"), "the host module's batch was not loaded", 30.0)
    back_to_main("Q", "Q")


def update_menu():
    keys("*")
    wait_for(has("Update Menu"), '"*" did not open the update menu', 30.0)
    keys("K")
    lines = wait_for(has("Press any key to continue"), "K did not end its check", 30.0)
    if not any(l.startswith("RbfID_name: Codec^N4M^") for l in lines):
        raise Failed("the configuration of the code sub-folder was not found:\n" + "\n".join(lines))
    keys("x")
    wait_for(has("<K> Check FPGA Config"), "the update menu did not come back", 20.0)
    back_to_main("Q", "Q")


def test_dma():
    keys("c")
    wait_for(has("Test DMA"), '"c" did not open the Test DMA menu', 30.0)
    keys("0")
    # A missing picture would stop on its message line.
    end = time.monotonic() + 3.0
    while time.monotonic() < end:
        if "not found" in row(lines := screen(), 24):
            raise Failed("the picture of key 0 is missing:\n" + row(lines, 24))
        time.sleep(0.05)
    wait_for(has("ABL Chk D8-MIX"), "the Test DMA menu did not come back after the restore", 30.0)
    keys("A")
    checked = lambda ls: sum("LcodExp:" in l for l in ls) == 8
    lines = wait_for(checked, "the D8-MIX check did not check every module", 60.0)
    if any("LcodExp:" in l and not l.rstrip().endswith("Ok") for l in lines):
        raise Failed("a module fails the D8-MIX check:\n" + "\n".join(lines))
    wait_for(has("ABL Chk D8-MIX"), "the Test DMA menu did not come back after the check", 30.0)
    back_to_main("Q", "Q")


def auto_test():
    keys("o")
    wait_for(has("A Lp Rec1, Last Ply"), '"o" did not open the video codec menu', 60.0)
    # y: the HD auto test of PATHO on every pair in turn; it stops at the first recording
    # that differs from the reference and comes back by itself when none does.
    keys("y")
    wait_for(has("Full Test all Mod & Ch"), "y did not start the HD auto test", 30.0)
    wait_for(has("A Lp Rec1, Last Ply"), "the HD auto test did not come back by itself", 120.0)
    back_to_main("q", "q")


def audio_flash():
    keys("z")
    wait_for(has("F7 Wr J3M FPGA"), '"z" did not open the audio test menu', 60.0)
    keys("A")
    wait_for(has("<V> Version Manager"), "A did not open the remote update menu", 20.0)
    keys("V")
    lines = wait_for(has(" P5 0x7C "), "the version manager did not show the slots", 20.0)
    slots = [l for l in lines if l.startswith((" P0", " P1", " P2", " P3", " P4", " P5"))]
    if len(slots) != 6 or any("Bad CRC" in l for l in slots):
        raise Failed("not every flash slot is valid:\n" + "\n".join(lines))
    keys("q")
    wait_for(has("<k> Verify FPGA with Flash"), "q did not bring the remote update menu back", 20.0)
    keys("k")
    wait_for(has("0x580000"), "k did not offer the slots", 20.0)
    keys("Enter")
    wait_for(has("epcs_files"), "the file selector is not in the image folder on drive M:", 20.0)
    # The file column, then the fourth name: J3M_Boot_1_0_4_2.jic.
    for k in ("Tab", "Tab", "Right", "Down", "Down", "Down"):
        tmux("send-keys", "-t", "e2e", k)
    tmux("send-keys", "-t", "e2e", "Enter")
    wait_for(has("SPI Flash Verify OK"), "slot P0 did not verify against its file", 60.0)
    wait_for(has("<k> Verify FPGA with Flash"), "the remote update menu did not come back", 30.0)
    keys("q")
    wait_for(has("F7 Wr J3M FPGA"), "q did not bring the audio test menu back", 20.0)
    back_to_main("q", "q")


def run(tmp):
    started = time.time()
    desk = os.path.join(tmp, "desk")
    make_desk(desk)
    tmux_pane.ENV["Q3M_DRIVE_C"] = desk
    tmux_pane.ENV["Q3M_DRIVE_M"] = os.path.join(desk, "M")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"cd '{tmp}' && '{Q3M}' /SIM; echo EXIT $?; exec sleep 600")
    wait_for(main_menu_shown, "the main menu did not come", 60.0)
    status_block()
    temperatures()
    help_text()
    id_batch()
    update_menu()
    test_dma()
    auto_test()
    audio_flash()
    keys("q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))

    # The logs went to the desk, none beside the program.
    if not os.path.isfile(os.path.join(desk, "J3mQ4m_Adg.log")):
        raise Failed("the audio generator's log is not on the desk: " + str(sorted(os.listdir(desk))))
    beside = os.path.join(os.path.dirname(Q3M), "J3mQ4m_Adg.log")
    if os.path.exists(beside) and os.path.getmtime(beside) >= started:
        raise Failed("a log was written beside the program")
    # A second run keeps the operator's files.
    tamb = os.path.join(desk, "Tamb.dat")
    with open(tamb, "wb") as f:
        f.write(b"22.5\r\n")
    make_desk(desk)
    if open(tamb, "rb").read() != b"22.5\r\n":
        raise Failed("the desk script wrote over the operator's Tamb.dat")


def main():
    return run_cases([("a sound unit on the desk", run)])


if __name__ == "__main__":
    sys.exit(main())
