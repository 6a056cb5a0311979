#!/usr/bin/env python3
"""q3m /SIM (with I2C devices on module 0's buses 1 and 2) in a detached tmux pane of
80x25: from the codec base board menu ("4", F1), "X" opens the memory access screen: its
slot, address, data and result rows; a 32-bit read of 0x1014 and the address step; the
fan written and read back through the PC I/O port; a port beyond the legacy ports
refused; the I2C scan. "7" opens the processor bus screen: its write pattern, and the
two byte memories filled and dumped. "6" opens the link screen, whose rate answer is
shown once the round ends; Q leaves each.

Usage: module_access_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, base_menu_shown, has, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])



def mem_shown(lines):
    return row(lines, 1).startswith("Test memory access")


def expect_rows(lines, rows, what):
    for n, text in rows.items():
        if not row(lines, n).startswith(text):
            raise Failed(f"{what}: row {n} is {row(lines, n)!r}, expected {text!r}")


def answer(prompt, text):
    wait_for(has(prompt), f"no prompt {prompt!r}", 20.0)
    keys("-l", text)
    keys("Enter")


def memory_access(lines):
    expect_rows(lines, {4: " <B>  Dpr Base add wr ..0x040", 6: " <A>  Address...........0x1004",
                        7: " <D>  Data for write....0x00000004", 9: " Result previous read...0x12"},
                "the memory access screen")
    keys("-l", "A")
    answer("Address for Access (hexa)?", "1014")
    wait_for(lambda ls: row(ls, 6).startswith(" <A>  Address...........0x1014"), "A did not set the address", 20.0)
    keys("-l", "R")
    wait_for(lambda ls: row(ls, 9).startswith(" Result previous read...0x80020202"), "R did not read 0x1014", 20.0)
    keys("-l", "+")
    wait_for(lambda ls: row(ls, 6).startswith(" <A>  Address...........0x1018"), "+ did not step by 4", 20.0)

    keys("-l", "F")
    answer("Fan speed reg (hexa)?", "80")
    for key, prompt, text in (("Z", "PC IO add (hexa):?", "31E"), ("P", "PC IO index (hexa):?", "41")):
        wait_for(mem_shown, "the screen did not come back", 20.0)
        keys("-l", key)
        answer(prompt, text)
    wait_for(lambda ls: mem_shown(ls) and row(ls, 15)[37:41] == "0x41", "the index is not shown", 20.0)
    keys("-l", "Y")
    wait_for(lambda ls: row(ls, 16)[37:41] == "0x1F", "the fan's rear control is not 1F", 20.0)

    keys("-l", "Z")
    answer("PC IO add (hexa):?", "1234")
    wait_for(has("PC IO add out of range: 0x1234"), "a port of 0x1234 was not refused", 20.0)
    keys("-l", "x")
    wait_for(lambda ls: mem_shown(ls) and row(ls, 15)[13:18] == "0x31E", "the port did not stay", 20.0)

    keys("-l", "I")
    scan = wait_for(has("Press any key to continue"), "the I2C scan did not end", 30.0)
    expect_rows(scan, {1: "Scan I2C Bus 0:", 4: "Scan I2C Bus 1:", 5: "A0", 7: "Scan I2C Bus 2:", 8: "50"},
                "the I2C scan")
    if row(scan, 2).strip():
        raise Failed(f"bus 0 lists {row(scan, 2)!r}")
    keys("-l", "x")
    wait_for(mem_shown, "the scan did not give the screen back", 20.0)


def processor_bus():
    lines = wait_for(lambda ls: row(ls, 1).startswith("Test HPS lightweight access"), '"7" did not open', 20.0)
    if not row(lines, 13).startswith(" <Up><Dn> WrPat..: 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"):
        raise Failed(f"the write pattern is {row(lines, 13)!r}")
    keys("-l", "D")
    keys("-l", "8")
    keys("-l", "*")
    lines = wait_for(has("Press any key to continue"), "the dump did not come", 60.0)
    if not any(l.startswith("DprPC: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F") for l in lines):
        raise Failed("DprPC is not filled:\n" + "\n".join(lines))
    if not any(l.startswith("Dpr8K: FF FE FD FC FB FA F9 F8 F7 F6 F5 F4 F3 F2 F1 F0") for l in lines):
        raise Failed("Dpr8K is not filled:\n" + "\n".join(lines))
    keys("-l", "x")
    wait_for(lambda ls: row(ls, 1).startswith("Test HPS lightweight access"), "the screen did not come back", 20.0)


def link_screen():
    wait_for(lambda ls: row(ls, 1).startswith("TQ27N-C4 link status:"), '"6" did not open', 20.0)
    keys("-l", "R")
    answer("Generator Error Rate (0-28):?", "40")
    wait_for(lambda ls: row(ls, 5)[54:56] == "40", "the rate 40 is not shown", 20.0)


def run(tmp):
    scenario = os.path.join(tmp, "i2c.scn")
    with open(scenario, "w") as f:
        f.write("codec.i2c = 0:1:A0 0:2:50\n")
    to_main_menu(Q3M, tmp, f"/SIM={scenario}")
    keys("-l", "4")
    wait_for(base_menu_shown, '"4" did not open the codec base board menu', 30.0)
    keys("F1")
    keys("-l", "X")
    memory_access(wait_for(mem_shown, '"X" did not open the memory access screen', 20.0))
    keys("-l", "q")
    wait_for(base_menu_shown, "q did not leave the memory access screen", 20.0)
    keys("-l", "7")
    processor_bus()
    keys("-l", "q")
    wait_for(base_menu_shown, "q did not leave the processor bus screen", 20.0)
    keys("-l", "6")
    link_screen()
    keys("-l", "q")
    wait_for(base_menu_shown, "q did not leave the link screen", 20.0)
    keys("-l", "q")
    wait_for(main_menu_shown, "q did not bring the main menu back", 20.0)
    keys("-l", "q")
    lines = wait_for(lambda ls: any("EXIT " in l for l in ls), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def main():
    return run_cases([("module memory access, processor bus and link screens", run)])


if __name__ == "__main__":
    sys.exit(main())
