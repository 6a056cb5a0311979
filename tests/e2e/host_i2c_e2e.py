#!/usr/bin/env python3
"""The host board's I2C test menu of q3m on the simulated unit, in a detached tmux pane of
80x25.

On the default unit main-menu "8" opens "Test I2C Q4M"; S lists the scan: "Start scan I2C
address Q4M", the seven devices of the board in one colour (the first " 048     0x30 /
0x18    Rclk 125VE410"), the two SPD write addresses in another with " - Optional Fct
not detected!", no error message; a key typed meanwhile holds the screen until the next,
then the menu comes back and Q returns to the main menu.
With a device at 0x50 of bus 0 (host.i2c = 0:50) the scan lists " 080     0x50 / 0x28
Unknown device found!" and ends with "Q4M I2C Scan error!" on the error line.

Usage: host_i2c_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

import tmux_pane
from tmux_pane import Failed, has, keys, main_menu_shown, row, row_foreground, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])
tmux_pane.ENV["TERM"] = "xterm-256color"


def menu_shown(lines):
    return row(lines, 1).startswith("Test I2C Q4M") and row(lines, 11).startswith(" Q  Quit")


def leave_program():
    keys("-l", "Q")
    wait_for(main_menu_shown, "Q did not return to the main menu", 20.0)
    keys("-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def healthy_scan(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "8")
    wait_for(menu_shown, '"8" did not open the I2C test menu', 20.0)
    # A key typed during the scan holds its screen after a scan without error.
    keys("-l", "Sz")
    lines = wait_for(has("Press any key to continue"), "S did not scan and hold the screen", 20.0)
    if row(lines, 1).rstrip() != "Start scan I2C address Q4M":
        raise Failed("the scan's title is not on row 1:\n" + "\n".join(lines))
    if row(lines, 4).rstrip() != " 048     0x30 / 0x18    Rclk 125VE410":
        raise Failed("the retimer is not the first device:\n" + "\n".join(lines))
    devices, optional = [4, 5, 6, 7, 11, 12, 13], [9, 10]
    for r in optional:
        if not row(lines, r).rstrip().endswith(" - Optional Fct not detected!"):
            raise Failed(f"row {r} is no SPD write address:\n" + "\n".join(lines))
    colours = {r: row_foreground(r) for r in devices + optional + [1]}
    if len({colours[r] for r in devices}) != 1 or len({colours[r] for r in optional}) != 1:
        raise Failed(f"the devices or the optional addresses differ in colour: {colours}")
    if colours[4] in (colours[9], colours[1]) or colours[9] == colours[1]:
        raise Failed(f"devices, optional addresses and title are not three colours: {colours}")
    if any("error" in l for l in lines):
        raise Failed("the scan of the healthy board shows an error:\n" + "\n".join(lines))
    keys("-l", "z")
    wait_for(menu_shown, "the menu did not come back after the scan", 20.0)
    leave_program()


def unknown_device(tmp):
    scenario = os.path.join(tmp, "unit.scn")
    with open(scenario, "w") as f:
        f.write("host.i2c = 0:50\n")
    to_main_menu(Q3M, tmp, sim_arg=f"/SIM={scenario}")
    keys("-l", "8")
    wait_for(menu_shown, '"8" did not open the I2C test menu', 20.0)
    keys("-l", "S")
    lines = wait_for(has("Q4M I2C Scan error!"), "the scan did not end in its error", 20.0)
    if not any(l.rstrip() == " 080     0x50 / 0x28    Unknown device found!" for l in lines):
        raise Failed("the device at 0x50 is not listed as unknown:\n" + "\n".join(lines))
    keys("-l", "x")
    wait_for(menu_shown, "the menu did not come back after the error", 20.0)
    leave_program()


def main():
    return run_cases([("healthy scan", healthy_scan), ("unknown device", unknown_device)])


if __name__ == "__main__":
    sys.exit(main())
