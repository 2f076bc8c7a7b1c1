#!/usr/bin/env python3
"""Prints a dpkg status file of a fresh Debian system: of the packages
installed here, those of priority "required" or marked essential, and what
they depend on. apt-get given it as its status (Dir::State::status) resolves a
package's dependencies as on a machine where nothing else was installed.

Usage: base_system.py [STATUS_FILE] > status
"""

import re
import sys


def field(paragraph, name):
    m = re.search(r"^%s: (.*(?:\n .*)*)" % re.escape(name), paragraph, re.M)
    return m.group(1).replace("\n", " ") if m else ""


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/var/lib/dpkg/status"
    with open(path, encoding="utf-8", errors="replace") as f:
        paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
    installed, provided_by = {}, {}
    for p in paragraphs:
        # The host's own architecture only: a foreign one (i386 for Wine) is
        # not part of a fresh system.
        if "install ok installed" not in field(p, "Status"):
            continue
        if field(p, "Architecture") not in ("amd64", "all"):
            continue
        name = field(p, "Package")
        installed[name] = p
        for provided in field(p, "Provides").split(","):
            if provided.strip():
                provided_by.setdefault(provided.split()[0], name)

    todo = [n for n, p in installed.items()
            if field(p, "Priority") == "required" or field(p, "Essential") == "yes"]
    base = set()
    while todo:
        name = todo.pop()
        if name in base:
            continue
        base.add(name)
        for kind in ("Depends", "Pre-Depends"):
            for dependency in field(installed[name], kind).split(","):
                # The first alternative that is installed here.
                for alternative in dependency.split("|"):
                    words = alternative.split()
                    if not words:
                        continue
                    wanted = words[0].split(":")[0]
                    if wanted in installed:
                        todo.append(wanted)
                        break
                    if wanted in provided_by:
                        todo.append(provided_by[wanted])
                        break
    sys.stdout.write("\n\n".join(installed[n] for n in sorted(base)) + "\n")
    sys.stderr.write("a fresh system of %d packages\n" % len(base))


if __name__ == "__main__":
    main()
