#!/usr/bin/env python3
"""The menu walk one level down (menu_walk.py) for the host board test menu ("f", "Test
Q4M"), the audio test menu ("Z", "Test Audio DizaV") and the video codec menu ("o",
"Video Codec", with its tool keys): q3m /SIM on the desk of "make run", in a detached tmux
pane of 80x25; every key of each menu's key table pressed once from the menu (both keys of
an entry with two), each opening its screen or doing its action with no error line, and
the menu back after the screen's own way out. Questions are answered with sound values
(mostly the values the menu shows already); loops and long runs are left by their own way
out as soon as they show. The walk first reads the three key tables in the sources: a key
added there without a step here fails it.

Left out: "+" of the host board menu, which erases and programs the switch's flash with no
question; "U" of that menu, whose switch listing outruns the UART's FIFO (see the table).

Every key of that menu leaves the menu kit's loop, and a routine that waits on the clock
takes a key typed during its wait as the wait's end: after each of its keys the walk
turns the page there and back (PgDn, PgUp) and waits until the menu shows it, so that
the next key reaches the menu, not the routine before it.

Usage: walk_host_audio_codec_e2e.py PATH_TO_Q3M [CASES [KEY...]]: CASES, letters of "t"
(the key tables' check), "f" (the host board and audio test menus) and "o" (the video
codec menu), runs those cases only ("" or none: all); with keys, only the steps of those
keys (in every menu walked). Exits 77 (skipped) without tmux."""
import os
import re
import sys
import time

import menu_walk
import tmux_pane
from menu_walk import Step, error_on, send
from tmux_pane import Failed, run_cases

Q3M = os.path.abspath(sys.argv[1])
ONLY_CASES = sys.argv[2] if len(sys.argv) > 2 else ""
ONLY = sys.argv[3:]

# The modified function keys of the video codec menu, sent as tmux names them.
menu_walk.KEY_NAMES |= {"C-F1", "C-F2", "C-F3", "C-NPage", "S-F3", "S-F4", "S-F5", "S-F6", "S-F7", "S-F8"}

# How long the pane is still watched after a key without a screen of its own came back (a
# stand-in shows its error line at once).
LINGER = 0.3
# A page key lost in a routine's wait is sent again after this long.
RESEND = 1.0
# A way out lost in a screen's wait is sent again after this long (longer: a key that
# reached the menu after all would work there).
KEY_AGAIN = 3.0


def again(key, back):
    """The check that the menu is back, sending the key again each KEY_AGAIN seconds until
    it is (for a screen whose waits take keys as their end)."""
    sent = []

    def check(lines):
        if back(lines):
            sent.clear()
            return True
        now = time.monotonic()
        if not sent:
            sent.append(now)
        elif now - sent[-1] >= KEY_AGAIN:
            send(key)
            sent.append(now)
        return False
    check.__doc__ = back.__doc__
    return check


def both(step):
    """The step and its twin of the other case, the same entry of the key table."""
    return [step, step._replace(key=step.key.swapcase())]


def row(lines, n):
    return lines[n - 1] if len(lines) >= n else ""


# ---- The host board test menu ----

q4m_menu = tmux_pane.q4m_menu_shown


def q4m_at(r, col, text):
    def shown(lines):
        return q4m_menu(lines) and row(lines, r)[col - 1:col - 1 + len(text)] == text
    shown.__doc__ = f"{text!r} at row {r}, column {col} of the host board test menu"
    return shown


def q4m_read(r):
    def shown(lines):
        return q4m_menu(lines) and re.fullmatch(r"[0-9A-F]{2}", row(lines, r)[46:48]) is not None
    shown.__doc__ = f"a value read at row {r}, column 47 of the host board test menu"
    return shown


def q4m_without(text):
    def shown(lines):
        return q4m_menu(lines) and not any(text in l for l in lines)
    shown.__doc__ = f"the host board test menu without {text!r}"
    return shown


ANY_KEY = ("Press any key to continue", "Enter")  # Enter is no key of these menus

HOST_STEPS = [
    *both(Step("L", (), "Rx Logging Menu", ("Escape",))),
    Step("?", (), ("Read  Dpr8K Through PCIO 0x356", "Press any key to continue"), ("Enter",)),
    Step("*", (), ("Done -> checking cfg", "VLAN 10: ports 2-5,7-9"), ("Enter",)),
    # "U" and "u" are left out: the switch lists its VLAN table (about 190 bytes at
    # 115200 baud) into the UART's 127-byte FIFO, which the program empties 64 bytes a
    # 10-ms poll; a poll that comes late loses the listing's end with its prompt, and the
    # program shows "SendVSC7XXXCmd Timeout!" (under the sanitizers, most runs).
    *both(Step("K", (), "< BASIC TERM - PRESS ESC TO EXIT >", ("Escape", ANY_KEY))),
    *both(Step("Z", (), "Reset VSC7420 - Q4M", ())),
    *both(Step("B", (), "VSC7420 Restore Default", ())),
    *both(Step("V", (), "", ())),
    *both(Step("S", (), "", ())),
    # Its row stands under the menu, which clears it on the way back; the next key must
    # wait for that (an Esc and a key read together make an Alt key).
    *both(Step("A", (), "Adj Q3MC4 PLL Phase", ("Escape",), q4m_without("Adj Q3MC4 PLL Phase"))),
    *both(Step("C", (), "Test Q4M CDL Menu", ("q",))),
    Step("3", (), "Ner: 0", ("Enter",)),
    Step("4", (), ("Codec CH: 7 DPRAM OK", "Press any key to continue"), ("Enter",)),
    *both(Step("F", (), "PC Dpr Ok", ())),
    # Index 0x18 is the test point register: test point 0.
    *both(Step("I", (("Index for IO 0x350 (hexa):", ("18", "Enter")),), q4m_at(6, 72, "18"), ())),
    *both(Step("W", (("Write IO 0x350 (hexa):", ("0", "Enter")),), "", ())),
    *both(Step("R", (), q4m_at(6, 47, "00"), ())),
    *both(Step("J", (("Index for IO 0x352 (hexa):", ("0", "Enter")),), q4m_at(7, 72, "00"), ())),
    # An empty answer writes nothing.
    *both(Step("X", (("Write IO 0x352 (hexa):", "Enter"),), "", ())),
    *both(Step("Y", (), q4m_read(7), ())),
    *both(Step("T", (("Select test point (hexa)", ("0", "Enter")),), "", ())),
    # Power off, on again, then the reset of the module's processor.
    Step("0", (), "", ()),
    Step("1", (), "", ()),
    Step("2", (), "", ()),
    *both(Step("P", (), "Menu Pic Q4m", ("Escape",))),
    # Its status row reads "0-No error" once the board's values are in (a slow pane
    # shows it before the step ends).
    *both(Step("M", (), "Voltage monitoring:", ("q",), allow=("0-No error",))),
    *both(Step("D", (), "<M> L4M Voltage Menu", ("q",))),
    *both(Step("G", (), "Update Menu Q4m", ("q",))),
]


# ---- The audio test menu ----

def audio_menu(lines):
    """the audio test menu"""
    return row(lines, 1).startswith("Test Audio DizaV") and row(lines, 13).startswith(" F7 Wr J3M FPGA")


def audio_shows(text):
    def shown(lines):
        return audio_menu(lines) and any(text in l for l in lines)
    shown.__doc__ = f"the audio test menu showing {text!r}"
    return shown


def audio_without(text):
    def shown(lines):
        return audio_menu(lines) and not any(text in l for l in lines)
    shown.__doc__ = f"the audio test menu without {text!r}"
    return shown


def graphics(lines):
    """a picture in graphics mode (half-block cells)"""
    return sum(l.count("\u2580") for l in lines) > 100


# A picture in graphics mode draws red pixels on the message row too; text (an error line
# as well) shows as pixels there.
PIXELS = ("\u2580",)

AUDIO_STEPS = [
    Step("2", (), audio_shows("Aud Cfg: 1"), ()),
    # Enter keeps the register values the board's configuration gives.
    Step("@", (("New Reg11_1 (hexa)", "Enter"),), audio_shows("Aud Cfg: 0"), ()),
    *both(Step("C", (), "", ())),
    Step("F8", (), "", ()),
    Step("F9", (), "", ()),
    Step("F1", (), "Adj Q3MC4 PLL Phase", ("Escape",), audio_without("Adj Q3MC4 PLL Phase")),
    Step("F2", (), graphics, ("q",), allow=PIXELS),
    Step("F3", (), "Init for 192 Mono on N4M Base #1", ()),
    # The frame waits of F4 and N take a key as their end: Q is sent again until the menu
    # is back. F4 shows "Nerr:4800" on the desk, as it should: it switches to transfer mode
    # R, which records the AES inputs and plays nothing, so no pattern comes back.
    Step("F4", (), "Check For 5-Field Audio Sequence:", ("q",), again("q", audio_menu)),
    Step("F5", (), "Tner: 0", ("Escape",)),
    Step("F6", (), "", ()),
    # Register 20 is the debug register.
    Step("F7", (("Address (hexa):", ("14", "Enter")), ("data (hexa):", ("0", "Enter"))), "", ()),
    Step("B", (), audio_shows("AudBuf in Fld (5)"), ()),
    Step("b", (), audio_shows("AudBuf in Fld (1)"), ()),
    # 4: the embedder's value for an HD standard, as the menu set it up.
    *both(Step("Z", (("N4M - 3F5 (dec 0-4/9-12):", ("4", "Enter")),), "", ())),
    # 0x90: the 16-channel link mode without flags, as the menu set it up (before E).
    *both(Step("M", (("Emb mode register (hexa)", ("90", "Enter")),), "", ())),
    *both(Step("X", (("Write 32-bit N4m FPGA - nMod", "Escape"),), "", (), audio_without("Write 32-bit N4m FPGA"))),
    *both(Step("T", (), "", ())),
    # Run mode 1 with every AES pair in audio mode at its sample rate, as set up.
    *both(Step("R", (("Run mode (0/1/2):", ("1", "Enter")), ("Non audio mode(0) for 8 X AES", ("255", "Enter")),
                     ("Sample rate On(1)/Off(0) for 8 X AES", ("255", "Enter"))), "", ())),
    *both(Step("L", (), graphics, ("q",), allow=PIXELS)),
    *both(Step("N", (), "Init RVQ ADGEN:", ("q",), again("q", audio_menu))),
    # 6: the fill the menu set up.
    *both(Step("F", (), "Fill HBUF with audio sinus", ("6",))),
    *both(Step("G", (), "Select Audio Input phase:", ("q",))),
    *both(Step("H", (), "Select Audio Output phase:", ("q",))),
    *both(Step("W", (), graphics, ("q",), allow=PIXELS)),
    *both(Step("O", (), "Init Output matrix for J3M mode:", ("Escape",))),
    *both(Step("P", (), graphics, ("q",), allow=PIXELS)),
    *both(Step("S", (), "Status 8420:", ("Escape",))),
    *both(Step("D", (("Debug register (decimal)", ("0", "Enter")),), "", ())),
    Step("U", (), "Dump J3M Dpr", ("q",)),
    Step("u", (), "CODEC DPRAM, Page:", ("q",)),
    *both(Step("K", (), "Check ZOVE emb/des signal timing:", ("Escape",))),
    *both(Step("A", (), "<V> Version Manager", ("q",))),
    # The link mode steps 16, 32, 8 channels: last.
    Step("E", (), audio_shows("Vcod Lnk mode: 32Ch"), ()),
    Step("e", (), audio_shows("Vcod Lnk mode: 08Ch"), ()),
]


# ---- The video codec menu ----

def vcod_page(n):
    label = "A Lp Rec1, Last Ply" if n == 1 else "CF1 Load F3M Picture"

    def shown(lines):
        return row(lines, 1).startswith("Video Codec:") and label in row(lines, 9)
    shown.__doc__ = f"page {n} of the video codec menu"
    return shown


def vcod_menu(lines):
    """the video codec menu"""
    return vcod_page(1)(lines) or vcod_page(2)(lines)


def samples(lines):
    """23 rows of four sampled registers"""
    return all(re.fullmatch(r"([0-9A-F]{8} ){3}[0-9A-F]{8}", row(lines, r).rstrip()) for r in range(1, 24))


VCOD_STEPS = [
    # The settings, answered with the values the menu shows.
    *both(Step("N", (("Number of transfer", ("100", "Enter")),), "", ())),
    *both(Step("C", (("Target size (Mbit)", ("30", "Enter")),), "", ())),
    *both(Step("F", (("Scaling factor", ("15", "Enter")),), "", ())),
    *both(Step("R", (("HDTV res n64p", ("23", "Enter")),), "", ())),
    *both(Step("U", (("Extended register (hexa)", ("00", "Enter")),), "", ())),
    *both(Step("M", (("Mpeg register (hexa)", ("00", "Enter")),), "", ())),
    *both(Step("I", (("Interpol mode hexa", ("08", "Enter")),), "", ())),
    *both(Step("X", (("OutCtrl Mask (hexa)", ("FF", "Enter")), ("OutCtrl Data (hexa)", ("00", "Enter"))), "", ())),
    Step("-", (), "Select N4M Codec Firmware Operating Mode", ("Escape",)),
    Step("PgDn", (), vcod_page(2), ()),
    Step("PgUp", (), vcod_page(1), ()),
    *both(Step("H", (), "Select Hph (+,-,Pup,Pdw,I,Q):", ("q",))),
    *both(Step("V", (), "Select Vph (+,-,Pup,Pdw,I,Q):", ("q",))),
    # Record and play: the loops end on a key; 5 and 6 wait 7 s a module pair (two
    # pairs), a key ending each wait. Enter is no key of the menu (an Esc would make an
    # Alt key of the page key that follows it while the menu stays on the screen).
    *both(Step("A", (), "<A> REC: nMod", ("Enter",))),
    *both(Step("B", (), "<B> REC: nMod", ("Enter",))),
    *both(Step("P", (), "<P> REC: nMod", ("Enter",))),
    Step("0", (), "<0> Lp Rec on all Mod", ()),
    Step("1", (), "<1> REC: nMod", ()),
    # Module 3: the one "0" and "1" recorded on.
    Step("2", (("reccod", ("3", "Enter")),), "<2> Lp Ply on all Mod 3 + NGop:", ()),
    Step("3", (), "<3> Inf REC:", ()),
    Step("4", (), "<4> Inf REC:", ()),
    Step("5", (), "<5> Ex  REC:", ("Enter", "Enter")),
    Step("6", (), "<6> Ex  REC:", ("Enter", "Enter")),
    Step("7", (), "", ("Enter",)),
    # The tools.
    Step("F1", (), "N4M Dynamic Config", ("Escape",)),
    Step("F2", (), "Auto QEye", ("Escape",)),
    Step("F3", (("Number of MB (__=4MB)", ("1", "Enter")),), "", ()),
    Step("F4", (), "Dump HBUF:", ("q",)),
    Step("F5", (), "<F1-F8><M> Module", ("Escape",)),
    Step("F7", (), "CODEC DPRAM, Page:", ("q",)),
    # Empty answers write nothing.
    Step("F8", (("Write 32-bit N4", "Enter"),), "", ()),
    Step("F9", (), "Press any key to continue", ("Enter",)),
    Step("C-F1", (("Select Field Nb", "Enter"),), "", ()),
    Step("C-F2", (), "Temp0.Temp3S", ("Escape",)),
    Step("C-F3", (), samples, ("Enter",)),
    Step("S-F3", (), "Init nMod0 For IP IN", ()),
    Step("S-F4", (), "Init nMod0 For SDI IN", ()),
    Step("S-F5", (), "Init LCh 17/19 in 10G", ()),
    Step("S-F6", (), "Init LCh 17/19 in 12G5 HiR", ()),
    Step("S-F7", (), "Init LCh 17/19 in 12G5 HiG", ()),
    Step("S-F8", (), "Init All GX", ()),
    *both(Step("D", (), "Select RBF:", ("Escape",))),
    Step("C-NPage", (), "Init nMod0 For IP IN", ()),
    *both(Step("G", (), "Grab LR Chn 0", ("q",))),
    *both(Step("T", (("Select table nMod", ("0", "Enter")), ("Select table nCh", ("0", "Enter"))), "VcodDisTbl",
               ("Escape",))),
    # The HD auto test: Y asks for its picture (1: MIX); y runs on every module at once.
    Step("Y", (), "<2> PATHO", ("1", ("Full Test all Mod & Ch", "q"))),
    Step("y", (), "Full Test all Mod & Ch", ("q",)),
    *both(Step("Z", (), "Stat Info:", ("Escape",))),
    # The module lists its software's components.
    *both(Step("J", (("Enter Hardware Module Name", ("A", "Enter")),), ["N4MCodec Version Module", "License: Qol"],
               ("Enter",))),
    *both(Step("K", (), "Done.", ("Enter",))),
    Step(".", (), "", ()),
    Step("!", (), "N4M Base #1 - Module A", ("Enter",)),
    Step("*", (("Smux register", ("0", "Enter")), ("Debug register", ("0", "Enter")), ("nMod (0-7", "Enter")),
         "", ()),
    Step("#", (), "Reinit for 1080p to 4K 2SI UpConv", ()),
    Step("/", (), "<Z> Fill 0", ("Escape",)),
    # The toggles last; the other case toggles back, where it is a key of its own.
    Step("E", (), "En/Dis Vanc/334.....19", ()),
    Step("e", (), "En/Dis Vanc/334.....00", ()),
    Step("+", (), "Slow Frame Mode......1", ()),
    Step("F6", (), "F6 Sel Input (A')", ()),
    Step("S", (), "Rec/Ply Sync (0)", ()),
    Step("s", (), "Rec/Ply Sync (1)", ()),
    Step("L", (), "Loop Seq length (6)", ()),
    Step("l", (), "Loop Seq length (5)", ()),
    Step(" ", (), "(FRZ)", (), name="Space"),
]


# ---- The key tables ----

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
# The key constants of the tables as tmux sends them.
KEY_CONSTANTS = {"KeyPgUp": "PgUp", "KeyPgDn": "PgDn", "KeyCtrlPgDn": "C-NPage", "KeyEsc": "Escape",
                 **{f"KeyF{i}": f"F{i}" for i in range(1, 13)}, **{f"KeyCtrlF{i}": f"C-F{i}" for i in range(1, 4)},
                 **{f"KeyShiftF{i}": f"S-F{i}" for i in range(3, 9)}}
# Keys of a table without a step: the quit keys (the way out of the menu) and those left
# out above.
UNWALKED = {"q", "Q"}
LEFT_OUT = {"host board test menu": {"+", "U", "u"}}


def table_keys(menu, source, table):
    """The keys of a menu's key table in its source, as tmux sends them: each entry's keys
    between its inner braces ({{...}} or MenuKeyList({...}))."""
    text = open(os.path.join(SRC, source)).read()
    text = text[text.index(table + "[] = {"):]
    text = text[:text.index("\n};")]
    found = []
    for entry in re.findall(r"(?:^\s*\{\{|MenuKeyList\(\{)([^}]*)\}", text, re.M):
        for item in (i.strip() for i in entry.split(",")):
            if item.startswith('"'):
                found.append(item[1:-1])
            elif item in KEY_CONSTANTS:
                found.append(KEY_CONSTANTS[item])
            else:
                raise Failed(f"{menu}: unknown key {item!r} in the key table")
    if len(found) < 20:
        raise Failed(f"{menu}: only {len(found)} keys read from the key table")
    return found


def every_key_walked(menu, source, table, steps):
    """Each key of the table has its step, or is one of those not walked."""
    walked = {s.key for s in steps} | UNWALKED | LEFT_OUT.get(menu, set())
    missing = [k for k in table_keys(menu, source, table) if k not in walked]
    if missing:
        raise Failed(f"{menu}: keys of the key table without a step: {missing}")


TABLES = [("host board test menu", "host_storage/q4m_test_menu.cpp", "kQ4mTestKeys", HOST_STEPS),
          ("audio test menu", "audio/audio_menu_keys.cpp", "kAudioMenuKeys", AUDIO_STEPS),
          ("video codec menu", "codec/vcod_menu.cpp", "kVcodKeys", VCOD_STEPS)]


# ---- The walk ----

def label(step):
    return step.name or menu_walk.key_label(step.key)


def linger(menu, step):
    """A key that comes straight back: the pane a moment longer, so that an error line it
    shows is laid to it, not to the next key."""
    w = menu_walk._Watch(menu, step)
    end = time.monotonic() + LINGER
    while time.monotonic() < end:
        err = error_on(step.allow)
        if err:
            w.fail(f"an error line showed ({err})")
        time.sleep(menu_walk.POLL)


def page_key(menu, step, key, shown):
    """Sends the page key until the menu shows it (a routine still waiting takes the key
    as its wait's end)."""
    w = menu_walk._Watch(menu, step)
    end = time.monotonic() + step.seconds
    resend = 0.0
    while True:
        now = time.monotonic()
        lines, err = menu_walk.look(step.allow)
        if err:
            w.fail(f"an error line showed ({err})", lines)
        if shown(lines):
            return
        if now > end:
            w.fail(f"the menu did not take {key} after the key ({shown.__doc__} did not show)", lines)
        if now >= resend:
            send(key)
            resend = now + RESEND
        time.sleep(menu_walk.POLL)


def vcod_settle(menu, step):
    """The video codec menu reads keys again: page 2 and back to page 1."""
    if not vcod_page(2)(tmux_pane.screen()):
        page_key(menu, step, "PgDn", vcod_page(2))
    page_key(menu, step, "PgUp", vcod_page(1))


def walk(menu, steps, back, settle=None):
    """Each step of the menu, then the settle (or a moment's look after a key without a
    screen); the seconds of each key."""
    times = {}
    for step in steps:
        if ONLY and step.key not in ONLY and step.name not in ONLY:
            continue
        t0 = time.monotonic()
        menu_walk.run_step(menu, step, back)
        if settle:
            settle(menu, step)
        elif not step.expect or not step.out:
            linger(menu, step)
        times[f"{menu} {label(step)}"] = time.monotonic() - t0
    return times


def report(t0, times):
    slow = sorted(times.items(), key=lambda kv: -kv[1])[:4]
    print(f"{len(times)} keys in {time.monotonic() - t0:.1f} s; slowest: "
          + ", ".join(f"{k} {v:.1f} s" for k, v in slow))


def host_and_audio(tmp):
    menu_walk.start(Q3M, tmp)
    t0 = time.monotonic()
    menu_walk.enter("main menu", Step("f", (), q4m_menu))
    times = walk("host board test menu", HOST_STEPS, q4m_menu)
    menu_walk.leave("host board test menu", ("q",))
    menu_walk.enter("main menu", Step("Z", (), audio_menu))
    times |= walk("audio test menu", AUDIO_STEPS, audio_menu)
    menu_walk.leave("audio test menu", ("Q",))
    menu_walk.quit_program()
    report(t0, times)


def video_codec(tmp):
    menu_walk.start(Q3M, tmp)
    t0 = time.monotonic()
    menu_walk.enter("main menu", Step("o", (), vcod_page(1)))
    times = walk("video codec menu", VCOD_STEPS, vcod_menu, vcod_settle)
    menu_walk.leave("video codec menu", ("q",))
    menu_walk.quit_program()
    report(t0, times)


def tables(tmp):
    if ONLY:
        return
    for menu, source, table, steps in TABLES:
        every_key_walked(menu, source, table, steps)


def main():
    cases = [("t", "every key of the three key tables has its step", tables),
             ("f", "host board test menu and audio test menu", host_and_audio),
             ("o", "video codec menu with its tool keys", video_codec)]
    return run_cases([(name, case) for letter, name, case in cases if not ONLY_CASES or letter in ONLY_CASES])


if __name__ == "__main__":
    sys.exit(main())
