#!/usr/bin/env python3
"""Cases of scripts/check_layers.py on small made-up source trees."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # leave no cache beside the script
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402  (the script under test, found through the path above)


def make_tree(root, folders):
    """folders: game folder -> (DEPS text, {file name: text})"""
    os.makedirs(os.path.join(root, "engine", "core"))
    open(os.path.join(root, "engine", "core", "CMakeLists.txt"), "w").close()
    for folder, (deps, files) in folders.items():
        d = os.path.join(root, "game", folder)
        os.makedirs(d)
        with open(os.path.join(d, "CMakeLists.txt"), "w") as f:
            f.write(f"velmoro_library(velmoro_game_{folder} DEPS {deps})\n")
        for name, text in files.items():
            with open(os.path.join(d, name), "w") as f:
                f.write(text)


def faults_of(folders):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, folders)
        return check_layers.check(root)


UTIL = ("velmoro_core", {"A.h": '#include "engine/core/GameObject.h"\n'})


class CheckLayers(unittest.TestCase):
    def test_a_chain_that_declares_what_it_includes_passes(self):
        self.assertEqual(faults_of({
            "util": UTIL,
            "core": ("velmoro_game_util\n  velmoro_core nlohmann_json::nlohmann_json",
                     {"B.cpp": '#include "game/util/A.h"\n#include "game/core/B.h"\n#include "engine/core/Scene.h"\n'
                               "#include <nlohmann/json.hpp>\n"}),
        }), [])

    def test_each_fault_is_named(self):
        cases = [
            ("an include of a game target that is not declared",
             {"util": UTIL, "core": ("velmoro_core", {"B.cpp": '#include "game/util/A.h"\n'})},
             "velmoro_game_util is not declared"),
            ("a declared game target that nothing includes",
             {"util": UTIL, "core": ("velmoro_game_util", {"B.cpp": ""})},
             "velmoro_game_util is declared, but nothing"),
            ("an engine module that is not declared",
             {"util": ("", {"A.h": '#include "engine/core/GameObject.h"\n'})},
             "velmoro_core is not declared"),
            ("a third-party header game code may not reach",
             {"util": ("", {"A.cpp": "#include <spdlog/spdlog.h>\n"})},
             "game code reaches third-party headers"),
            ("a dependency on a higher layer",
             {"util": ("velmoro_game_core", {"A.h": '#include "game/core/B.h"\n'}), "core": ("", {})},
             "game/util depends on game/core, which is not in a lower layer"),
            ("two targets that depend on each other",
             {"run": ("velmoro_game_trade", {"A.h": '#include "game/trade/B.h"\n'}),
              "trade": ("velmoro_game_run", {"B.h": '#include "game/run/A.h"\n'})},
             "depend on each other: run -> trade -> run"),
            ("a folder without a layer",
             {"extras": ("", {})},
             "game/extras: not in the layer list"),
        ]
        for what, folders, expected in cases:
            with self.subTest(what):
                faults = faults_of(folders)
                self.assertTrue(any(expected in f for f in faults), faults)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
