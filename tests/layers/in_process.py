"""Runs a check script's main in the test's own process, as its command line would run it.

The checks' tests run a check many times on small trees; each start of a Python loads
its site and modules afresh (no bytecode is cached), which costs more than most of these
checks. So a test imports the script and calls its main; one run of the script as a
program per test keeps its command line and exit status pinned."""
import contextlib
import importlib
import io
import os
import subprocess
import sys

SCRIPTS = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))


def load(name):
    """The module of scripts/<name>.py."""
    if SCRIPTS not in sys.path:
        sys.path.insert(0, SCRIPTS)
    return importlib.import_module(name)


def run_main(main, argv):
    """(exit status, standard output, standard error) of main(argv), argv[0] being the
    script's name: what `python3 script argv[1:]` would give (a SystemExit with a message
    prints it and exits with 1, as Python itself does)."""
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            code = main(argv)
        except SystemExit as e:
            code = e.code
        if code is None:
            code = 0
        elif not isinstance(code, int):
            print(code, file=sys.stderr)
            code = 1
    return code, out.getvalue(), err.getvalue()


def run_script(script, argv):
    """The same, from a separate run of the script as a program."""
    r = subprocess.run([sys.executable, script, *argv[1:]], capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


def run(main, script, argv, as_program=False):
    """run_main's answer, or with as_program run_script's (a test runs its script as a
    program once, for its command line and exit status)."""
    return run_script(script, argv) if as_program else run_main(main, argv)
