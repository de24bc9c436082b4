#!/usr/bin/python3
"""Prints the accessible tree of the application with the given process id,
one node a line: depth, role, whether it takes input (sensitive: 1 or 0),
name and description, tab-separated. When it cannot, its last line on stderr says what is
missing, and it exits with 1.
With --roles instead, prints each of AT-SPI's roles as the running AT-SPI
names it to a reader, one a line: the role's constant and its name."""
import sys
import time

try:
    import pyatspi
except ImportError as error:
    sys.exit(f"python3-pyatspi is not installed: {error}")


def walk(node, depth):
    try:
        name = node.name.replace("\n", " ").replace("\t", " ")
        description = node.description.replace("\n", " ").replace("\t", " ")
        sensitive = int(node.getState().contains(pyatspi.STATE_SENSITIVE))
        print(f"{depth}\t{node.getRoleName()}\t{sensitive}\t{name}\t{description}", flush=True)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1)
    except Exception as error:  # a node that went away while we read it
        print(f"{depth}\terror\t0\t{error}\t", flush=True)


def roles():
    # The names changed between releases ("push button" became "button").
    for constant, role in sorted(pyatspi.Atspi.Role.__dict__.items()):
        if isinstance(role, pyatspi.Atspi.Role):
            print(f"{constant}\t{pyatspi.Atspi.role_get_name(role)}")
    return 0


def main():
    if sys.argv[1] == "--roles":
        return roles()
    pid = int(sys.argv[1])
    # The application registers itself shortly after its first window shows.
    for _ in range(100):
        try:
            apps = list(pyatspi.Registry.getDesktop(0))
        except Exception as error:
            sys.exit(f"the accessibility bus cannot be read: {error}".replace("\n", " "))
        for app in apps:
            if app is not None and app.get_process_id() == pid:
                walk(app, 0)
                return 0
        time.sleep(0.2)
    sys.exit(f"process {pid} did not register on the accessibility bus within 20 s")


sys.exit(main())
