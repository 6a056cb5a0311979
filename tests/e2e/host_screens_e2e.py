#!/usr/bin/env python3
"""The host board's register window and switch terminal of q3m on the simulated unit, in a
detached tmux pane of 80x25.

Main-menu "x" opens "Test Q4M ZLP" (title at column 52, the FPGA HBUF block at row 2
column 6, ">" on row 5, the current address FF238000 at row 19 column 19); U "10" sets the
offset, A again keeps it, F and an empty E take it back to 0; F6 answered "y" writes
nothing and "Y" fills the 16 longs from 0x40000000 with their own addresses, which F5
shows; G redraws; Q returns to the main menu. Alt-G opens the switch terminal, where "Up"
and Enter bring the switch's echo and prompt, and F12 returns to the main menu.

Main-menu "f" opens "Test Q4M" (rows 1 to 18, "--" at row 6 and 7 column 47); I "18" and
R show the value of index 0x18 at row 6 column 47 and "18" at column 72 on the next
drawing, and the drawing after any other key shows "--" again; Q returns.

Usage: host_screens_e2e.py PATH_TO_Q3M. Exits 77 (skipped) without tmux."""
import os
import sys

from tmux_pane import Failed, has, keys, main_menu_shown, row, run_cases, to_main_menu, wait_for

Q3M = os.path.abspath(sys.argv[1])


def at(lines, r, c, n):
    return row(lines, r)[c - 1:c - 1 + n]


def zlp_shown(lines):
    return at(lines, 1, 52, 12) == "Test Q4M ZLP" and row(lines, 19).startswith("  E  Current add:")


def values(offset, current, marked):
    """The screen with this offset, current address and ">" row (0: none)."""
    def test(lines):
        if not zlp_shown(lines):
            return False
        marks = [r for r in range(2, 7) if at(lines, r, 1, 1) == ">"]
        return (at(lines, 18, 19, 8) == offset and at(lines, 19, 19, 8) == current
                and marks == ([marked] if marked else []))
    return test


def leave_program():
    wait_for(main_menu_shown, "the main menu did not come back", 20.0)
    keys("-l", "q")
    lines = wait_for(has("EXIT "), "q did not end the program", 20.0)
    if not any(l.startswith("EXIT 0") for l in lines):
        raise Failed("q did not end the program with exit code 0:\n" + "\n".join(lines))


def register_window(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "x")
    lines = wait_for(values("00000000", "FF238000", 5), '"x" did not open the register window', 20.0)
    if at(lines, 2, 6, 9) != "FF20.0000":
        raise Failed("the FPGA HBUF block is not at row 2, column 6:\n" + "\n".join(lines))

    keys("-l", "U")
    wait_for(has("Select offset (hexa):"), "U did not ask for the offset", 20.0)
    keys("-l", "10")
    keys("Enter")
    wait_for(values("00000010", "FF238010", 5), "the offset 10 is not shown", 20.0)
    keys("-l", "A")
    wait_for(values("00000010", "FF238010", 5), "A on the current block lost the offset", 20.0)
    keys("-l", "F")
    wait_for(values("00000000", "FF200000", 2), "F did not take the HBUF block with no offset", 20.0)
    keys("-l", "E")
    wait_for(has("Select Address (hexa):"), "E did not ask for the address", 20.0)
    keys("Enter")
    wait_for(values("00000000", "00000000", 0), "an empty address did not give 0", 20.0)

    keys("F6")
    wait_for(has("Write in DDR @0x40000000 - Sure [Y]?"), "F6 did not ask", 20.0)
    keys("-l", "y")
    keys("Enter")
    wait_for(zlp_shown, "a refused F6 did not come back", 20.0)
    keys("F5")
    lines = wait_for(has("Press any key"), "F5 did not dump the regions", 20.0)
    if not row(lines, 7).startswith("40000000") or not row(lines, 8).startswith("00000000  00000000"):
        raise Failed("a refused F6 wrote to 0x40000000:\n" + "\n".join(lines))
    keys("-l", "x")
    wait_for(zlp_shown, "the dump did not come back", 20.0)

    keys("F6")
    wait_for(has("Write in DDR @0x40000000 - Sure [Y]?"), "F6 did not ask", 20.0)
    keys("-l", "Y")
    keys("Enter")
    wait_for(has("Press any key"), "F6 did not write", 20.0)
    keys("-l", "x")
    wait_for(zlp_shown, "F6 did not come back", 20.0)
    keys("F5")
    lines = wait_for(has("Press any key"), "F5 did not dump the regions", 20.0)
    longs = " ".join(row(lines, 8).split() + row(lines, 9).split())
    want = " ".join(f"{0x40000000 + 4 * j:08X}" for j in range(16))
    if longs != want:
        raise Failed("the 16 longs do not hold their addresses:\n" + "\n".join(lines))
    keys("-l", "x")
    wait_for(zlp_shown, "the dump did not come back", 20.0)

    keys("-l", "G")
    wait_for(values("00000000", "00000000", 0), "G did not leave the screen as it was", 20.0)
    keys("-l", "Q")
    leave_program()


def switch_terminal(tmp):
    to_main_menu(Q3M, tmp)
    keys("M-g")
    wait_for(lambda ls: row(ls, 1).startswith("Gbe Switch Terminal  <F1>CONFIG  <F2>Help  <F12>Exit"),
             "Alt-G did not open the switch terminal", 20.0)
    keys("-l", "Up")
    keys("Enter")
    wait_for(lambda ls: row(ls, 3).rstrip() == "Up" and row(ls, 4).rstrip() == ">",
             "the switch did not echo and prompt", 20.0)
    keys("F12")
    leave_program()


Q4M_ROWS = {
    1: "Test Q4M",
    2: "---------",
    4: " <T> Select Test point     <V> SGMII on VSC7420      <S> SGMII on SATA",
    6: " <W> Write IO 0x350        <R> Read IO 0x350:",
    7: " <X> Write IO 0x352        <Y> Read IO 0x352:",
    9: " <0> TQ27Q Power Off       <1> TQ27Q Power On        <2> TQ27Q Reset HPS",
    10: " <P> TQ27Q PIC Menu        <M> TQ27Q PSU             <D> L4M PIC",
    11: " <A> Adj PLL               <C> CDL Menu",
    13: " <3> TestMem Cbi rnd       <4> TestMem Cbi cnt       <F> Fill & Chk PcDpr",
    14: " <K> VSC7420 Term          <Z> Reset VSC7420         <+> Update VSC7420",
    15: " <B> VSC7420 Basic Mode    <*> VSC7420 VLAN OWB      <U> VSC7420 VLAN QY",
    17: " <N> Audio NIOSII          <E> Sp1                   <O> Sp2",
    18: " <?> Chk PC/HPS Dpr8K      <L> Save Serial Log       <G> RBF update",
}


def q4m_values(read0, index0=None):
    """The "Test Q4M" menu with this read text and index (any when None) at row 6."""
    def test(lines):
        if any(not row(lines, r).startswith(t) for r, t in Q4M_ROWS.items()):
            return False
        return (at(lines, 6, 47, 2) == read0 and index0 in (None, at(lines, 6, 72, 2))
                and at(lines, 7, 47, 2) == "--")
    return test


def host_test_menu(tmp):
    to_main_menu(Q3M, tmp)
    keys("-l", "f")
    lines = wait_for(q4m_values("--"), '"f" did not open the host board test menu', 20.0)
    if at(lines, 6, 28, 18) != "<R> Read IO 0x350:" or at(lines, 6, 54, 17) != "<I> Idx IO 0x351:":
        raise Failed("row 6 is not as the menu draws it:\n" + "\n".join(lines))
    keys("-l", "I")
    wait_for(has("Index for IO 0x350 (hexa):"), "I did not ask for the index", 20.0)
    keys("-l", "18")
    keys("Enter")
    wait_for(q4m_values("--", "18"), "the index 18 is not read back at column 72", 20.0)
    keys("-l", "R")
    wait_for(q4m_values("00", "18"), "R did not show index 0x18 at column 47", 20.0)
    keys("-l", "N")
    wait_for(q4m_values("--", "18"), "the read stayed after the next key", 20.0)
    keys("-l", "Q")
    leave_program()


def main():
    return run_cases([("register window", register_window), ("switch terminal", switch_terminal),
                      ("host test menu", host_test_menu)])


if __name__ == "__main__":
    sys.exit(main())
