#!/usr/bin/env python3
"""scripts/check-layers on small trees that this test writes out: one that keeps to its table,
and variants with an include planted against it. The trees are made in a scratch folder, so
their headers are never compiled, formatted or seen by the check of the real tree.

    check_layers_test.py <path of check-layers>
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = None  # set from the command line

TABLE = """\
# A fixture table: the same format as scripts/layers.txt.
src/core/support:
src/core/protocol:  src/core/support
src/core/store:     src/core/protocol src/core/support
src/core/rules:     src/core/protocol src/core/support
src/main.cpp:       src/core
fuzz:               src/core
"""

# Every include here keeps to TABLE.
CLEAN_TREE = {
    "src/core/support/s.h": "#pragma once\n",
    "src/core/protocol/x.h": '#pragma once\n\n#include "core/support/s.h"\n',
    "src/core/store/y.h": '#pragma once\n\n#include "core/protocol/x.h"\n#include "y_rows.h"\n',
    "src/core/store/y_rows.h": "#pragma once\n",
    "src/core/rules/r.h": '#pragma once\n\n#include "core/protocol/x.h"\n',
    # A subfolder without a row of its own is part of its parent's layer.
    "src/core/rules/wireless/w.h": '#pragma once\n\n#include "core/rules/r.h"\n',
    "src/main.cpp": '#include "core/store/y.h"\n',
    "fuzz/fuzz_local.h": "#pragma once\n",
    "fuzz/f.cpp": '#include "core/store/y.h"\n#include "fuzz_local.h"\n',
    # Tests are not checked: they may include anything.
    "tests/unit/fakes.h": '#include "core/store/y.h"\n#include "../../fuzz/fuzz_local.h"\n',
    # A folder without code needs no row.
    "tools/skin/make_skin.py": "",
}

# Each case changes or adds files of the clean tree and names every line the check must print.
FAILING_CASES = [
    (
        "upward includes, by path from src/ and beside the file",
        {
            "src/core/protocol/x.h": '#pragma once\n\n#include "core/support/s.h"\n'
                                     '#include "core/store/y.h"\n#include "../store/y_rows.h"\n',
        },
        [
            "src/core/protocol/x.h:4: src/core/protocol may not include core/store/y.h"
            " (src/core/store)",
            "src/core/protocol/x.h:5: src/core/protocol may not include ../store/y_rows.h"
            " (src/core/store)",
        ],
    ),
    (
        "a subfolder is held to its parent's row",
        {"src/core/rules/wireless/w.h": '#pragma once\n\n#include "core/store/y.h"\n'},
        [
            "src/core/rules/wireless/w.h:3: src/core/rules may not include core/store/y.h"
            " (src/core/store)",
        ],
    ),
    (
        "fuzz includes a test file",
        {"fuzz/f.cpp": '#include "core/store/y.h"\n#include "../tests/unit/fakes.h"\n'},
        ["fuzz/f.cpp:2: fuzz may not include ../tests/unit/fakes.h (tests/unit)"],
    ),
    (
        "a folder that holds code has no row",
        {"src/core/extra/e.h": '#pragma once\n\n#include "core/support/s.h"\n'},
        ["src/core/extra: holds code but has no row in layers.txt"],
    ),
]


def write_tree(root, files):
    for path, text in files.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text, encoding="utf-8")


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, table=TABLE):
        with tempfile.TemporaryDirectory(prefix="check-layers-") as scratch:
            root = Path(scratch)
            write_tree(root, files)
            (root / "layers.txt").write_text(table, encoding="utf-8")
            return subprocess.run(
                [sys.executable, CHECK, "--root", str(root), "--table", str(root / "layers.txt")],
                capture_output=True, text=True, check=False)

    def test_a_tree_that_keeps_to_its_table_passes(self):
        result = self.run_check(CLEAN_TREE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, r"^check-layers: \d+ includes in \d+ files keep to "
                                        r"layers.txt\n$")

    def test_an_include_against_the_table_fails_naming_file_and_line(self):
        for name, changes, expected in FAILING_CASES:
            with self.subTest(name):
                result = self.run_check({**CLEAN_TREE, **changes})
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(result.stdout.splitlines(), expected)

    def test_a_row_naming_no_folder_is_a_table_error(self):
        result = self.run_check(CLEAN_TREE, TABLE + "src/cli:  src/core/stroe\n")
        self.assertEqual(result.returncode, 2)
        self.assertIn("src/core/stroe", result.stderr)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main(verbosity=2)
