#!/usr/bin/python3
# Prints, as JSON, what a screen reader gets of one running program through the accessibility
# bus (AT-SPI): every accessible object of the application with the given process id, with its
# role, name, text and states, depth first.
#   a11y_tree.py PID [TIMEOUT-SECONDS]
# Exits with 1 when the application does not appear on the bus in time.
import json
import sys
import time

import pyatspi


def describe(acc, depth, out):
    text = ""
    try:
        t = acc.queryText()
        text = t.getText(0, t.characterCount)
    except NotImplementedError:
        pass
    except Exception:
        pass
    states = [pyatspi.stateToString(s) for s in acc.getState().getStates()]
    out.append({"depth": depth, "role": acc.getRoleName(), "name": acc.name or "", "text": text or "",
                "states": states})
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            describe(child, depth + 1, out)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 20)
    while True:
        app = application(pid)
        # The application registers before its window does: wait for a window too.
        if app is not None and app.childCount > 0:
            break
        if time.monotonic() > deadline:
            print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
            return 1
        time.sleep(0.2)
    out = []
    describe(app, 0, out)
    json.dump(out, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
