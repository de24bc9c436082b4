#!/usr/bin/python3
"""Prints the accessible tree of the application with the given process id,
one node a line: depth, role and name, tab-separated."""
import sys
import time

import pyatspi


def walk(node, depth):
    try:
        name = node.name.replace("\n", " ").replace("\t", " ")
        print(f"{depth}\t{node.getRoleName()}\t{name}", flush=True)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1)
    except Exception as error:  # a node that went away while we read it
        print(f"{depth}\terror\t{error}", flush=True)


def main():
    pid = int(sys.argv[1])
    # The application registers itself shortly after its first window shows.
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                walk(app, 0)
                return 0
        time.sleep(0.2)
    print("no accessible application with that process id", file=sys.stderr)
    return 1


sys.exit(main())
