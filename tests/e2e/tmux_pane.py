"""What the end-to-end tests share: a private tmux server per run, whose socket lies in
the run's temporary folder (a server still shutting down must not take the next run, and
no socket file outlives the test), its pane "e2e", and waits on what the pane shows.

run_cases gives each case its folder and server (SOCKET); a test may add to ENV, the
environment tmux and the program under test get.

The tests look at the pane every few hundredths of a second: a tmux process per look
would cost more CPU than the program under test. tmux() sends its commands through one
tmux client in control mode per server instead, started once the server runs, and falls
back to a process of its own for a command when that client fails."""
import locale
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

SOCKET = ""
ENV = {k: v for k, v in os.environ.items() if k != "TMUX"}
ENV["LC_ALL"] = "C.UTF-8"


class Failed(Exception):
    pass


# How long a command may take, by process or by the control client.
TIMEOUT = 10.0
# Commands that start a program in a pane take the calling client's environment (ENV as it
# is at the call) and folder, and kill-server ends the control client's server: these go
# by a process of their own.
BY_PROCESS = {"new-session", "new", "new-window", "neww", "split-window", "splitw",
              "respawn-pane", "respawnp", "respawn-window", "respawnw", "kill-server"}
# The control client's own session: it only runs sleep, so the client is sent no pane
# output, and it goes when the client does (destroy-unattached), so that a test killed
# halfway leaves the server no longer than its pane "e2e" would. The name must not begin
# with "e2e": a target "e2e" would take it by prefix once the session "e2e" has ended.
CONTROL_SESSION = "q3m-ctl"
# How many commands went through the control client and by process (the tests of this
# module check which way a command took).
STATS = {"control": 0, "process": 0}


def quote(arg):
    """arg as one token of tmux's command parser: single quotes keep every printable
    character (';', '$', '~', '#', '\\', '"', braces, '=') as it is, a quote closes and
    reopens them around "'", and control characters, which would end the command line,
    are octal escapes in double quotes."""
    out, plain = [], ""
    for ch in arg:
        if ch < " " or ch == "\x7f":
            if plain:
                out.append("'" + plain.replace("'", "'\"'\"'") + "'")
                plain = ""
            out.append('"\\%03o"' % ord(ch))
        else:
            plain += ch
    if plain or not out:
        out.append("'" + plain.replace("'", "'\"'\"'") + "'")
    return "".join(out)


class _Control:
    """A tmux client in control mode (tmux -C) on SOCKET: each command is one line of its
    input, its answer the lines between "%begin" and "%end" (or "%error") of the same
    time and number; lines outside those blocks are notifications, not read."""

    def __init__(self):
        self.socket = SOCKET
        self.buf = b""
        self.encoding = locale.getpreferredencoding(False)
        # -N: the client never starts a server of its own.
        self.proc = subprocess.Popen(
            ["tmux", "-N", "-S", SOCKET, "-f", "/dev/null", "-C", "new-session", "-s", CONTROL_SESSION,
             "sleep", "2147483647"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=ENV)
        # The answer to new-session comes first.
        if self.block() is None or self.run(["set-option", "-t", CONTROL_SESSION, "destroy-unattached", "on"]) is None:
            self.close(at_once=True)
            raise OSError("the tmux control client did not start")

    def line(self, end):
        while b"\n" not in self.buf:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return None
            data = os.read(self.proc.stdout.fileno(), 65536)
            if not data:
                return None
            self.buf += data
        line, self.buf = self.buf.split(b"\n", 1)
        return line

    def block(self):
        """The next answer: its text, "" for an error, None when the client ended or
        TIMEOUT passed."""
        end = time.monotonic() + TIMEOUT
        while (line := self.line(end)) is not None:
            if line.startswith(b"%begin "):
                tag, out = line.split(b" ")[1:3], []
                while (line := self.line(end)) is not None:
                    words = line.split(b" ")
                    if words[0] in (b"%end", b"%error") and words[1:3] == tag:
                        if words[0] == b"%error":
                            return ""
                        return b"".join(l + b"\n" for l in out).decode(self.encoding)
                    out.append(line)
                return None
        return None

    def run(self, args):
        """The command's text, as a tmux process would print it; None on a failure."""
        try:
            self.proc.stdin.write((" ".join(quote(a) for a in args) + "\n").encode())
            self.proc.stdin.flush()
        except OSError:
            return None
        return self.block()

    def close(self, at_once=False):
        """Ends the client (its session goes with it, destroy-unattached): by the end of
        its input, or at_once (it failed) by SIGKILL."""
        if at_once:
            self.proc.kill()
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=2)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()


_control = None
# Whether the server is known to run, and whether a control client was tried on it.
_server_up = False
_control_tried = False


def _close_control(at_once=False):
    global _control
    if _control is not None:
        _control.close(at_once)
        _control = None


def _by_process(args):
    """The command in a tmux process of its own. tmux takes an argument ending in ';' as
    the end of a command unless the ';' is escaped: escaped, every argument arrives as it
    is, as it does through the control client."""
    STATS["process"] += 1
    argv = [a[:-1] + "\\;" if a.endswith(";") else a for a in args]
    r = subprocess.run(["tmux", "-S", SOCKET, "-f", "/dev/null", *argv], env=ENV,
                       capture_output=True, text=True, timeout=TIMEOUT)
    return r.returncode, r.stdout


def tmux(*args):
    """Runs a tmux command on the private server and returns what it prints."""
    global _control, _server_up, _control_tried
    if _control is not None and _control.socket != SOCKET:
        _close_control()
    if args and args[0] == "kill-server":
        _close_control()
        _server_up = _control_tried = False
    elif args and args[0] not in BY_PROCESS and _server_up:
        if _control is None and not _control_tried:
            _control_tried = True
            try:
                _control = _Control()
            except OSError:
                _control = None
        if _control is not None:
            out = _control.run(args)
            if out is not None:
                STATS["control"] += 1
                return out
            # The client died or did not answer in time: it could answer late, out of
            # turn, so it is ended, and the server's commands go by process.
            _close_control(at_once=True)
    code, out = _by_process(args)
    if code == 0 and args and args[0] != "kill-server":
        _server_up = True
        if args[0] in ("new-session", "new") and _control is None:
            # Perhaps a new server: its control client is tried afresh.
            _control_tried = False
    return out


def screen():
    return tmux("capture-pane", "-p", "-t", "e2e").split("\n")


def pane(fmt):
    return tmux("display", "-p", "-t", "e2e", fmt).strip()


def wait_for(test, what, seconds=5.0):
    """Polls the screen until test(lines) holds and returns those lines."""
    end = time.monotonic() + seconds
    while True:
        lines = screen()
        if test(lines):
            return lines
        if time.monotonic() > end:
            raise Failed(f"{what}; the screen shows:\n" + "\n".join(lines))
        time.sleep(0.05)


def has(text):
    return lambda lines: any(text in line for line in lines)


def main_menu_shown(lines):
    """Whether q3m's main menu is on the screen."""
    return any("F9 Param Menu" in l for l in lines) and any("F1 Vconf" in l for l in lines)


def base_menu_shown(lines):
    """the codec base board menu"""
    return row(lines, 2).startswith("  <Sp> Detect HW") and row(lines, 20).startswith("  <W>")


def q4m_menu_shown(lines):
    """the host board test menu"""
    return row(lines, 1).rstrip() == "Test Q4M" and row(lines, 18).startswith(" <?> Chk PC/HPS Dpr8K")


def run_cases(cases, prefix="q3m-e2e-"):
    """Runs each (name, case) in a temporary folder of its own with a private tmux server,
    calling case(folder), and prints a line per case. Returns the exit code of the test:
    77 (skipped) without tmux, 1 when a case failed, else 0."""
    if not shutil.which("tmux"):
        print("tmux is not installed: skipped")
        return 77
    global SOCKET
    failed = 0
    for name, case in cases:
        with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
            SOCKET = os.path.join(tmp, "tmux")
            try:
                case(tmp)
                print(f"ok   {name}")
            except (Failed, subprocess.TimeoutExpired, OSError, ValueError) as e:
                failed += 1
                print(f"FAIL {name}: {e}")
            finally:
                tmux("kill-server")
    if len(cases) > 1:
        print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


# A screen that stays the same this long without the main menu waits for an answer.
QUESTION_SECONDS = 1.0
# The start-up hint waits up to 1.5 s for a key, which ends it at once: it is answered as
# soon as it shows.
START_HINT = "<F9> for Param Menu"


def answer_start(lines, state):
    """One look at the screen during start-up: Enter for the start-up hint at once (once),
    and for a screen that stayed the same QUESTION_SECONDS. state holds what the last
    looks saw: a dict, empty at first. Enter is no key of the main menu."""
    now = time.monotonic()
    if not state.get("hinted") and any(START_HINT in l for l in lines):
        state["hinted"] = True
        keys("Enter")
        state["last"], state["since"] = lines, now
    elif lines != state.get("last"):
        state["last"], state["since"] = lines, now
    elif now - state["since"] >= QUESTION_SECONDS:
        keys("Enter")
        state["since"] = now


def keys(*k):
    tmux("send-keys", "-t", "e2e", *k)


def row(lines, n):
    return lines[n - 1] if len(lines) >= n else ""


def to_main_menu(q3m, tmp, sim_arg="/SIM", codec_dir=".\\Codec"):
    """Starts q3m on a fresh drive C: in the pane and answers each question of the start-up
    with Enter until the main menu shows."""
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "Q3MConfig"))
    with open(os.path.join(drive, "Q3MConfig", "Q3MCfg.cfg"), "wb") as f:
        f.write(f"@CODECSUBDIR:Sz:{codec_dir}\r\n".encode())
    open(os.path.join(drive, "Q3MConfig", "Q3MParam.prm"), "w").close()
    ENV["Q3M_DRIVE_C"] = drive
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25",
         "sh", "-c", f"'{q3m}' {sim_arg}; echo EXIT $?; exec sleep 600")
    end = time.monotonic() + 60
    state = {}
    while not main_menu_shown(lines := screen()):
        if time.monotonic() > end:
            raise Failed("the main menu did not come; the screen shows:\n" + "\n".join(lines))
        if any("EXIT" in l for l in lines):
            raise Failed("the program ended during start-up:\n" + "\n".join(lines))
        answer_start(lines, state)
        time.sleep(0.05)


# A capture's pieces: an SGR code (its parameters), a run of text, an escape of no code.
SGR_TOKENS = re.compile(r"\x1b\[([0-9;:]*)m|[^\x1b]+|\x1b")


def sgr(params, fg, bg):
    """The foreground and background after an SGR code of these parameters, each as the
    code that sets it ("31", "38;5;196", "48;2;230;0;0"; "39" and "49" the defaults)."""
    ps = params.replace(":", ";").split(";") if params else ["0"]
    j = 0
    while j < len(ps):
        p = int(ps[j] or 0)
        if p == 0:
            fg, bg = "39", "49"
        elif p in (38, 48) and j + 1 < len(ps) and ps[j + 1] in ("5", "2"):
            n = 1 if ps[j + 1] == "5" else 3
            if j + 1 + n < len(ps):
                code = ";".join([str(p), ps[j + 1]] + [str(int(x or 0)) for x in ps[j + 2:j + 2 + n]])
                fg, bg = (code, bg) if p == 38 else (fg, code)
            j += 1 + n
        elif 30 <= p <= 39 or 90 <= p <= 97:
            fg = str(p)
        elif 40 <= p <= 49 or 100 <= p <= 107:
            bg = str(p)
        j += 1
    return fg, bg


def coloured_line(line, fg="39", bg="49"):
    """A captured line as (character, fg, bg) cells, and the colours at its end."""
    row = []
    for m in SGR_TOKENS.finditer(line):
        if m.group(1) is None:
            row.extend((ch, fg, bg) for ch in m.group(0))
        else:
            fg, bg = sgr(m.group(1), fg, bg)
    return row, fg, bg


def capture_coloured():
    """The pane's rows with their colours' escape codes."""
    return tmux("capture-pane", "-e", "-p", "-t", "e2e")


def coloured_rows(captured=None):
    """The pane (or a capture_coloured() of it) as 25 rows of 80 (character, fg, bg) cells;
    tmux carries the colours from one line to the next and leaves out the blanks at a
    line's end, not their colours."""
    out, fg, bg = [], "39", "49"
    for line in (capture_coloured() if captured is None else captured).split("\n")[:25]:
        row, fg, bg = coloured_line(line, fg, bg)
        out.append(row + [(" ", fg, bg)] * (80 - len(row)))
    while len(out) < 25:
        out.append([(" ", "39", "49")] * 80)
    return out


def foregrounds():
    """The pane's rows as lists of foreground SGR codes, one per cell."""
    return [[fg for _, fg, _ in row] for row in coloured_rows()]


def nearest256(r, g, b):
    """The 256-colour index the program picks for a palette colour: the closest of the
    6x6x6 cube and the grey ramp."""
    levels = [0, 95, 135, 175, 215, 255]
    near = [min(range(6), key=lambda i: ((levels[i] - v) ** 2, i)) for v in (r, g, b)]
    best = 16 + 36 * near[0] + 6 * near[1] + near[2]
    dist = sum((levels[n] - v) ** 2 for n, v in zip(near, (r, g, b)))
    for i in range(24):
        grey = 8 + 10 * i
        d = sum((grey - v) ** 2 for v in (r, g, b))
        if d < dist:
            dist, best = d, 232 + i
    return best


def row_foreground(r):
    """The last foreground SGR given before the first character of the pane's row r."""
    row, fg, _ = coloured_line(capture_coloured().split("\n")[r - 1])
    return row[0][1] if row else fg
