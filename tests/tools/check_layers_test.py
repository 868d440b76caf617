#!/usr/bin/env python3
"""tools/check_layers on small trees of its own: the module links of CMakeLists.txt must match
what the modules' files include, both ways."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers")

# engine (platform) < core < data < screens/economy (one game layer).
CMAKE = """
function(lettrovex_module name)
endfunction()
lettrovex_module(engine DIRS platform/engine PUBLIC Threads::Threads)
lettrovex_module(core DIRS core PUBLIC engine)
lettrovex_module(data DIRS data FILES match/DataBoard.h PUBLIC core)
lettrovex_module(screens DIRS screens PUBLIC core {screens_links})
lettrovex_module(economy DIRS economy PUBLIC screens PRIVATE data)
list(APPEND LETTROVEX_CLAIMED_FILES app/main.cpp)  # the executable's
"""

FILES = {
    "platform/engine/Element.h": "",
    "core/Global.h": '#include "platform/engine/Element.h"\n',
    "data/Record.h": '#include "core/Global.h"\n',
    "match/DataBoard.h": '#include "core/Global.h"\n',  # built in data
    "screens/Popup.cpp": '#include "core/Global.h"\n{screens_include}',
    "economy/Shop.cpp": '#include "screens/Popup.h"\n#include "match/DataBoard.h"\n',
    "screens/Popup.h": "",
    "app/main.cpp": '#include "economy/Shop.h"\n',  # no module: not compared
    "economy/Shop.h": "",
}


def run(screens_links="", screens_include=""):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(CMAKE.format(screens_links=screens_links))
        for rel, text in FILES.items():
            path = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.format(screens_include=screens_include))
        r = subprocess.run([sys.executable, TOOL, "--root", root], capture_output=True, text=True)
        return r.returncode, r.stderr


class LinkDrift(unittest.TestCase):
    def test_links_matching_the_includes_pass(self):
        code, err = run()
        self.assertEqual(code, 0, err)
        # An include and its link added together.
        code, err = run("PRIVATE data", '#include "data/Record.h"\n')
        self.assertEqual(code, 0, err)

    def test_a_drift_either_way_is_refused(self):
        cases = [
            # (links of screens, include added to screens/Popup.cpp, what is named)
            ("", '#include "data/Record.h"\n', "src/screens/Popup.cpp:2: module screens includes a file of data but does not link it"),
            ("", '#include "match/DataBoard.h"\n', "module screens includes a file of data but does not link it"),
            ("PRIVATE data", "", "module screens links data but none of its files includes one of data"),
            ("PRIVATE nothing", "", "module screens links nothing, which is no module"),
        ]
        for links, include, named in cases:
            with self.subTest(links=links, include=include):
                code, err = run(links, include)
                self.assertEqual(code, 1, err)
                self.assertIn(named, err)


if __name__ == "__main__":
    unittest.main()
