#!/usr/bin/env python3
"""tests/leftovers.py NAME=VALUE

Lists the processes still running whose environment holds NAME=VALUE, this one and its callers
aside, and fails naming them. ./test puts such a mark into its own environment, so that
everything the build and the tests start carries it: whatever still runs after the tests had
no business to outlive them. Other users' and other runs' processes carry no such mark.
A process that is just ending (killed by the last test's clean-up) is given a few seconds.
"""
import os
import sys
import time


def ancestors():
    ours, pid = set(), os.getpid()
    while pid > 1 and pid not in ours:
        ours.add(pid)
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            break
        # The parent is the second field after the name, which is in parentheses.
        pid = int(stat[stat.rindex(b")") + 2:].split()[1])
    return ours


def marked(entry, ours):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in ours:
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                environ = f.read().split(b"\0")  # empty for a zombie
            if entry not in environ:
                continue
            with open(f"/proc/{name}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        found.append((int(name), command))
    return found


def main():
    if len(sys.argv) != 2 or "=" not in sys.argv[1]:
        sys.exit(__doc__)
    entry, ours = sys.argv[1].encode(), ancestors()
    deadline = time.monotonic() + 5
    while (left := marked(entry, ours)) and time.monotonic() < deadline:
        time.sleep(0.1)
    if not left:
        print("no process of the run is left")
        return
    print(f"{len(left)} process(es) started by the run outlived it:")
    for pid, command in left:
        print(f"  {pid} {command}")
    sys.exit(1)


if __name__ == "__main__":
    main()
