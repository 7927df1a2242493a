#!/usr/bin/env python3
"""The sorting of a library's units into unity batches (cmake/unity-batches): units that keep
a name of the same spelling to themselves never share a batch, names that cannot meet do not
keep units apart, and a batch file is rewritten only when its list changes."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = os.path.join(sys.argv.pop(1), "cmake", "unity-batches")


def run(root, units, size=8, count=None):
    out = os.path.join(root, "out")
    args = [sys.executable, SCRIPT, "--root", root, "--out", out, "--target", "t",
            "--size", str(size)]
    if count is not None:
        args += ["--count", str(count)]
    result = subprocess.run(args + units, capture_output=True, text=True)
    batches = []
    index = 0
    while os.path.exists(os.path.join(out, f"batch_{index}.cpp")):
        with open(os.path.join(out, f"batch_{index}.cpp")) as f:
            batches.append([line.split('"')[1] for line in f if line.startswith("#include")])
        index += 1
    return result, batches


class UnityBatches(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def units(self, **texts):
        names = []
        for name, text in texts.items():
            with open(os.path.join(self.root, name + ".cpp"), "w") as f:
                f.write(text)
            names.append(name + ".cpp")
        return names

    def together(self, text_a, text_b):
        shutil.rmtree(os.path.join(self.root, "out"), ignore_errors=True)
        result, batches = run(self.root, self.units(a=text_a, b=text_b))
        self.assertEqual(result.returncode, 0, result.stderr)
        return len(batches) == 1

    def test_names_kept_to_a_unit_keep_units_apart(self):
        cases = [
            ("a statement in each anonymous namespace",
             'namespace x {\nnamespace {\nconst char kListSQL[] = R"(select 1; { )";\n}\n}\n',
             'namespace {\nconst char kListSQL[] = "select 2";\n}\n'),
            ("a name after a statement with braces and quotes in it",
             'namespace {\nconst char kSQL[] = R"(select "a{" from t; )";\nconst int kNext = 1;\n}\n',
             'namespace {\nconst int kNext = 2;\n}\n'),
            ("a static function and a helper of another signature",
             "static QString fmt(int v) { return {}; }\n",
             "namespace {\nQString fmt(double v) { if (v) { return {}; } return {}; }\n}\n"),
            ("a class defined in each unit",
             "namespace x {\nclass Private : public QObject {\n int a;\n};\n}\n",
             "struct Private {\n};\n"),
            ("an enumerator of an unscoped enumeration",
             "namespace {\nenum Column { kName, kCode };\n}\n",
             "namespace {\nconstexpr int kCode = 2;\n}\n"),
            ("a macro",
             "#define CHECK(x) \\\n  do { } while (0)\n",
             "#define CHECK(x) assert(x)\n"),
            ("a template helper",
             "namespace {\ntemplate <typename T = int>\nT valueOf(const QVariant& v) { return {}; }\n}\n",
             "namespace {\nint valueOf(const QString&) { return 0; }\n}\n"),
            ("a function that returns a template",
             "namespace {\nstd::unique_ptr<Query>& instance() { static std::unique_ptr<Query> q; return q; }\n}\n",
             "static std::mutex& instance();\n"),
        ]
        for what, a, b in cases:
            with self.subTest(what):
                self.assertFalse(self.together(a, b))

    def test_names_that_cannot_meet_share_a_batch(self):
        cases = [
            ("locals, members and parameters",
             "namespace x {\nvoid TA::run(int kListSQL) { const int n = 1; }\nint TA::n() const { return n_; }\n}\n",
             "namespace x {\nvoid TB::run() { const int n = 2; QString kListSQL; }\n}\n"),
            ("forward declarations and using-declarations",
             "class QMenu;\nnamespace {\nusing ora::TField;\n}\n",
             "class QMenu;\nnamespace {\nusing ora::TField;\n}\n"),
            ("functions of the library's own classes",
             "QString TA::caption() const { return {}; }\n",
             "QString TB::caption() const { return {}; }\n"),
            ("names in comments and texts",
             '// namespace { const char kListSQL[] = ""; }\nconst char* t = "namespace { int kListSQL; }";\n',
             "namespace {\nconst char kListSQL[] = \"x\";\n}\n"),
        ]
        for what, a, b in cases:
            with self.subTest(what):
                self.assertTrue(self.together(a, b))

    def test_batches_hold_at_most_their_size_in_the_order_given(self):
        units = self.units(a="", b="", c="", d="", e="")
        result, batches = run(self.root, units, size=2)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "3")
        self.assertEqual(batches, [["a.cpp", "b.cpp"], ["c.cpp", "d.cpp"], ["e.cpp"]])

    def test_a_fixed_count_takes_a_clash_elsewhere_or_says_what_to_do(self):
        clash = "namespace {\nint kTreeSQL;\n}\n"
        units = self.units(a=clash, b="", c=clash)
        result, batches = run(self.root, units, size=2, count=2)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(batches, [["a.cpp", "b.cpp"], ["c.cpp"]])
        units += self.units(d=clash)
        result, _ = run(self.root, units, size=2, count=2)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("d.cpp", result.stderr)
        self.assertIn("kTreeSQL", result.stderr)
        self.assertIn("cmake", result.stderr)

    def test_a_batch_is_written_only_when_its_list_changes(self):
        units = self.units(a="", b="")
        run(self.root, units)
        path = os.path.join(self.root, "out", "batch_0.cpp")
        before = os.stat(path).st_mtime_ns
        time.sleep(0.05)
        run(self.root, units, count=1)
        self.assertEqual(os.stat(path).st_mtime_ns, before)
        units += self.units(c="")
        run(self.root, units, count=1)
        self.assertNotEqual(os.stat(path).st_mtime_ns, before)


if __name__ == "__main__":
    unittest.main()
