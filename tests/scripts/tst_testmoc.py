#!/usr/bin/env python3
"""The test programs' moc (cmake/test-moc.in, made into the build folder): given the project's
folders and Qt's macros only, it writes what moc writes with the whole include path of a test,
reading none of Qt's modules; and where that is not enough, it falls back to the whole path.

Arguments: the build folder, the real moc, Qt's include folders of a test (a comma-separated list)."""
import os
import subprocess
import sys
import tempfile
import unittest

BUILD, MOC, QT_DIRS = sys.argv[1:4]
del sys.argv[1:4]
WRAPPER = os.path.join(BUILD, "cmake", "test-moc")
QT_INCLUDES = ["-I" + d for d in QT_DIRS.split(",") if d]

HEADER = """#pragma once
#include <QObject>
#include <QString>
class Watched : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString name READ name NOTIFY nameChanged)
 public:
  QString name() const { return {}; }
 signals:
  void nameChanged(QT_PREPEND_NAMESPACE(QString) name);
};
"""

# A test unit as the suite's are: Qt Test, widgets, a class of its own folder, test slots,
# one of them there only where Qt was built with a feature.
TEST_UNIT = """#include <QPlainTextEdit>
#include <QPrinter>
#include <QtTest>
#include "Watched.h"
class TestSomething : public QObject {
  Q_OBJECT
 private slots:
  void typesAName();
  void signalsAChange_data();
  void signalsAChange();
#if QT_CONFIG(printer)
  void printsThePage();
#endif
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
  void onlyOnQt5();
#endif
 signals:
  void picked(QT_PREPEND_NAMESPACE(QString) text, int row);
};
QTEST_MAIN(TestSomething)
#include "tst_something.moc"
"""


class TestMoc(unittest.TestCase):
    def setUp(self):
        # The wrapper keeps the include folders below the checkout and the build folder.
        self.dir = tempfile.TemporaryDirectory(dir=BUILD, prefix="tst_testmoc.")
        self.root = self.dir.name
        with open(os.path.join(self.root, "Watched.h"), "w") as f:
            f.write(HEADER)

    def tearDown(self):
        self.dir.cleanup()

    def moc(self, program, source, text):
        path = os.path.join(self.root, source)
        with open(path, "w") as f:
            f.write(text)
        out = path + "." + os.path.basename(program) + ".out"
        deps = out + ".d"
        args = [program, "-I" + self.root] + QT_INCLUDES + [
            "-DQT_CORE_LIB", "-DQT_GUI_LIB", "-DQT_WIDGETS_LIB", "-DQT_TESTLIB_LIB",
            "--output-dep-file", "--dep-file-path", deps, "-o", out, path]
        result = subprocess.run(args, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(out, "rb") as f:
            written = f.read()
        with open(deps) as f:
            read = f.read()
        return written, read, result.stderr

    def test_writes_what_moc_writes_without_reading_qts_modules(self):
        cases = [("tst_something.cpp", TEST_UNIT), ("Watched.h", HEADER)]
        for source, text in cases:
            with self.subTest(source=source):
                lean, lean_read, messages = self.moc(WRAPPER, source, text)
                whole, whole_read, _ = self.moc(MOC, source, text)
                self.assertEqual(lean, whole)
                self.assertEqual(messages, "")
                self.assertIn("qobject.h", whole_read)
                self.assertNotIn("qobject.h", lean_read)
        lean, _, _ = self.moc(WRAPPER, "tst_something.cpp", TEST_UNIT)
        self.assertIn(b"printsThePage", lean)
        self.assertNotIn(b"onlyOnQt5", lean)

    def test_falls_back_to_the_whole_path_when_moc_needs_a_module(self):
        # Qt Test's version is defined in a header of its module, not among Qt's macros.
        needs_module = TEST_UNIT.replace(
            "  Q_OBJECT\n private slots:",
            '  Q_OBJECT\n  Q_CLASSINFO("built with", QTTEST_VERSION_STR)\n private slots:')
        lean, lean_read, messages = self.moc(WRAPPER, "tst_something.cpp", needs_module)
        whole, _, _ = self.moc(MOC, "tst_something.cpp", needs_module)
        self.assertEqual(lean, whole)
        self.assertIn(b"built with", lean)
        self.assertIn("qtest.h", lean_read)
        self.assertEqual(messages, "")


if __name__ == "__main__":
    unittest.main()
