#!/usr/bin/python3
"""Runs Debian's screen reader for a test, with every file it writes
line-buffered, so that a test can follow its debug file as it speaks.
Arguments go to it.

It is the only reader of the test's session, and other readers of the same
user (the user's own, another test run's) are none of its business: left to
itself it would refuse to start beside them, or with --replace kill them
all, and they would find it under its name."""
import builtins
import sys
import types

_open = builtins.open


def _line_buffered(file, mode="r", *args, **kwargs):
    if "w" in mode and "b" not in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered
launcher = "/usr/bin/orca"
sys.argv[0] = launcher
with _open(launcher) as source:
    code = compile(source.read(), launcher, "exec")
reader = types.ModuleType("orca_launcher")
reader.__file__ = launcher
exec(code, reader.__dict__)
reader.otherOrcas = lambda: []
reader.setProcessName = lambda name: None
sys.exit(reader.main())
