#!/usr/bin/env python3
"""The tests' waits end on what they wait for, not on a clock.

A test that waits for an outside program (LibreOffice, psql, python, the program itself and
its restarts) with a fixed limit fails on a loaded machine while nothing is wrong; the test's
own timeout (CTest's) bounds it instead. So, in every test source:
  - a QProcess wait with a number (waitForFinished(120000)) is allowed only as the poll of a
    loop (the line before is a `while`) or as the grace before a kill on the same line;
  - no QDeadlineTimer ends a wait;
and Qt Test's watchdog (5 minutes a test function by default) is turned off for every test
program by tests/support/TestMain.cpp.
Usage: tst_testwaits.py <checkout>
"""
import pathlib
import re
import sys

WAIT = re.compile(r"\bwaitFor(Finished|Started|ReadyRead|BytesWritten)\(\s*(\d+)\s*\)")


def faults(root: pathlib.Path):
    found = []
    for path in sorted((root / "tests").rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for i, line in enumerate(lines):
            where = f"{path.relative_to(root)}:{i + 1}"
            if "QDeadlineTimer" in line:
                found.append(f"{where}: a deadline ends a wait: {line.strip()}")
            for m in WAIT.finditer(line):
                before = lines[i - 1].strip() if i > 0 else ""
                if before.startswith("while") or "kill()" in line:
                    continue
                found.append(f"{where}: a wait with a fixed limit: {line.strip()}")
    main = (root / "tests/support/TestMain.cpp").read_text(encoding="utf-8")
    if "QTEST_FUNCTION_TIMEOUT" not in main:
        found.append("tests/support/TestMain.cpp: Qt Test's watchdog is left at its 5 minutes")
    return found


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = faults(root)
    for f in found:
        print(f)
    print(f"{0 if found else 1} passed, {1 if found else 0} failed")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
