#!/usr/bin/python3
"""What a screen reader sees of a running program, through the accessibility bus.

  accessible.py PID tree            every object: role, name and states, one a line
  accessible.py PID focused         the object that has the focus: role and name
  accessible.py PID do ROLE NAME    runs the first action of the first object of that role and name

Run with the system's python3: pyatspi comes with Debian's python3-pyatspi.
"""
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def states(node):
    names = []
    for state in node.getState().getStates():
        names.append(pyatspi.stateToString(state) if hasattr(pyatspi, "stateToString") else str(state))
    return ",".join(sorted(names))


def line(node):
    return "%s\t%s\t%s" % (node.getRoleName(), node.name, states(node))


def main():
    pid = int(sys.argv[1])
    command = sys.argv[2]
    app = application(pid)
    if app is None:
        print("no application with process %d on the bus" % pid, file=sys.stderr)
        return 2
    if command == "tree":
        for node in walk(app):
            print(line(node))
        return 0
    if command == "focused":
        for node in walk(app):
            if node.getState().contains(pyatspi.STATE_FOCUSED) and node.childCount == 0:
                print(line(node))
                return 0
        return 1
    if command == "do":
        role, name = sys.argv[3], sys.argv[4]
        for node in walk(app):
            if node.getRoleName() == role and node.name == name:
                node.queryAction().doAction(0)
                return 0
        print("no %s named %s" % (role, name), file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
