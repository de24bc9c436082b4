#!/usr/bin/python3
"""Runs Debian's screen reader for a test, with every file it writes
line-buffered. With --speech-file FILE first, it writes there what it says,
one utterance a line as its debug file would, and nothing else: a debug file
makes it ask every application more, to name the objects in it, and each
question to a page whose process is held (in the page's prompt()) waits the
bus's timeout. Other arguments go to it.

It is the only reader of the test's session, and other readers of the same
user (the user's own, another test run's) are none of its business: left to
itself it would refuse to start beside them, or with --replace kill them
all, and they would find it under its name.

With --role-words instead, prints the word it says for each of AT-SPI's
roles, one a line: the role's constant and the word."""
import builtins
import os
import sys
import types

_open = builtins.open


def _line_buffered(file, mode="r", *args, **kwargs):
    if "w" in mode and "b" not in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


def role_words():
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    import orca

    if os.path.exists(os.path.join(orca.__path__[0], "ax_utilities.py")):
        # Its own naming (Orca 46 on); its main module loads the rest in the
        # order they need.
        from orca import orca  # noqa: F401
        from orca.ax_utilities import AXUtilities

        def word(role):
            return AXUtilities.get_localized_role_name(None, role)

    else:
        # Before, it said ATK's name of the role (orca/generator.py).
        gi.require_version("Atk", "1.0")
        from gi.repository import Atk

        def word(role):
            return Atk.role_get_localized_name(Atk.role_for_name(Atspi.role_get_name(role)))

    for constant, role in sorted(Atspi.Role.__dict__.items()):
        if isinstance(role, Atspi.Role):
            print(f"{constant}\t{word(role)}")
    return 0


def write_speech_to(path):
    from datetime import datetime

    from orca import debug

    said = _open(path, "w", buffering=1)
    # Its own name for the output changed in Orca 46.
    name = "print_message" if hasattr(debug, "print_message") else "println"
    original = getattr(debug, name)

    def heard(level, text="", *args, **kwargs):
        if isinstance(text, str) and text.startswith("SPEECH OUTPUT: "):
            said.write(f"{datetime.now():%H:%M:%S.%f} - {text}\n")
        return original(level, text, *args, **kwargs)

    setattr(debug, name, heard)


if sys.argv[1:] == ["--role-words"]:
    sys.exit(role_words())

builtins.open = _line_buffered
if sys.argv[1:2] == ["--speech-file"]:
    write_speech_to(sys.argv[2])
    del sys.argv[1:3]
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
