#!/usr/bin/env python3
"""Cases of scripts/check_layers.py on small made-up source trees."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # leave no cache beside the script
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402  (the script under test, found through the path above)


def lib(area, name, deps=""):
    """The CMakeLists.txt of one library: (path, text)"""
    target = ("velmoro_game_" if area == "game" else "velmoro_") + name
    return f"{area}/{name}/CMakeLists.txt", f"velmoro_library({target} DEPS {deps})\n"


def tree(*libs, **files):
    """A tree of libraries and files; file keys use __ for / (game__core__B_cpp is game/core/B.cpp)"""
    out = dict(libs)
    for key, text in files.items():
        path = key.replace("__", "/")
        stem, _, ending = path.rpartition("_")
        out[stem + "." + ending] = text
    return out


def faults_of(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return check_layers.check(root)


# The engine below every case: core on platform, and the game's lowest folder on core
ENGINE = (lib("engine", "platform"), lib("engine", "core", "velmoro_platform"))
UTIL = lib("game", "util", "velmoro_core")
UTIL_FILES = {"game__util__A_h": '#include "engine/core/GameObject.h"\n'}


def with_base(*libs, **files):
    return tree(*ENGINE, UTIL, *libs, **{**UTIL_FILES, **files})


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_follow_its_arrows_passes(self):
        app = ("app/CMakeLists.txt", "target_link_libraries(velmoro PRIVATE velmoro_game_core CLI11::CLI11)\n")
        self.assertEqual(faults_of(with_base(
            lib("game", "core", "velmoro_game_util\n  velmoro_core nlohmann_json::nlohmann_json"),
            app,
            game__core__B_cpp='#include "game/util/A.h"\n#include "game/core/B.h"\n#include "B.h"\n'
                              '#include "engine/core/Scene.h"\n#include <nlohmann/json.hpp>\n',
            game__core__B_h="",
            # core reaches platform through its DEPS; the app reaches engine/core through the game
            engine__core__Scene_cpp='#include "engine/platform/Log.h"\n#include "Scene.h"\n',
            engine__platform__Log_cpp="#include <spdlog/spdlog.h>\n",
            app__main_cpp='#include "Session.h"\n#include "engine/core/Scene.h"\n#include "game/core/B.h"\n'
                          "#include <CLI/CLI.hpp>\n",
            app__Session_h="",
        )), [])

    def test_each_fault_is_named(self):
        core = lib("game", "core", "velmoro_core")   # declares no game folder
        cases = [
            ("an include of a game target that is not declared",
             with_base(core, game__core__B_cpp='#include "game/util/A.h"\n'),
             "game/core/CMakeLists.txt: velmoro_game_util is not declared"),
            ("... from a header in a subfolder",
             with_base(core, game__core__deep__B_h='#include "game/util/A.h"\n'),
             "velmoro_game_util is not declared, but game/core/deep/B.h"),
            ("... from a .hpp",
             with_base(core, game__core__B_hpp='#include "game/util/A.h"\n'),
             "velmoro_game_util is not declared, but game/core/B.hpp"),
            ("... through a relative include",
             with_base(core, game__core__B_cpp='#include "../util/A.h"\n'),
             "velmoro_game_util is not declared, but game/core/B.cpp includes game/util/A.h"),
            ("a declared game target that nothing includes",
             with_base(lib("game", "core", "velmoro_game_util"), game__core__B_cpp=""),
             "velmoro_game_util is declared, but nothing"),
            ("an engine module that is not declared",
             with_base(lib("game", "core"), game__core__B_h='#include "engine/core/GameObject.h"\n'),
             "velmoro_core is not declared"),
            ("a third-party header game code may not reach",
             with_base(game__util__A_cpp="#include <spdlog/spdlog.h>\n"),
             "game/util/A.cpp: includes <spdlog/spdlog.h>, which only engine/platform/ may include"),
            ("SQLite outside the store",
             with_base(engine__core__Db_cpp="#include <sqlite3.h>\n"),
             "engine/core/Db.cpp: includes <sqlite3.h>, which only engine/save/ may include"),
            ("a dependency on a higher layer",
             with_base(lib("game", "util", "velmoro_game_core"), lib("game", "core"),
                       game__util__A_h='#include "game/core/B.h"\n'),
             "game/util depends on game/core, which is not in a lower layer"),
            ("two game targets that depend on each other",
             with_base(lib("game", "run", "velmoro_game_trade"), lib("game", "trade", "velmoro_game_run"),
                       game__run__A_h='#include "game/trade/B.h"\n', game__trade__B_h='#include "game/run/A.h"\n'),
             "game targets depend on each other: run -> trade -> run"),
            ("a game folder without a layer",
             with_base(lib("game", "extras")),
             "game/extras: not in the layer list"),
            ("an engine file that includes a game header",
             with_base(engine__core__Scene_cpp='#include "game/util/A.h"\n'),
             "engine/core/Scene.cpp: includes game/util/A.h: engine/ never includes game/"),
            ("... through a relative include",
             with_base(engine__core__Scene_cpp='#include "../../game/util/A.h"\n'),
             "engine/ never includes game/"),
            ("engine code that names a scene of the game",
             with_base(engine__core__Scene_cpp='// loads "GameScene" first\nconst char* first = "GameScene";\n'),
             "engine/core/Scene.cpp: names GameScene, which belongs to the game"),
            ("engine code that names the art book",
             with_base(engine__core__Scene_cpp="auto t = art::PlayerCard(0, 1);\n"),
             "names art::, which belongs to the game"),
            ("an engine module that names a game target",
             with_base(lib("engine", "core", "velmoro_platform velmoro_game_util")),
             "depends on velmoro_game_util: the engine never depends on the game"),
            ("an engine include its DEPS do not reach",
             with_base(engine__platform__Log_h='#include "engine/core/GameObject.h"\n'),
             "engine/platform/Log.h: includes engine/core/GameObject.h, but velmoro_core is not reached by engine/platform's DEPS"),
            ("two engine modules that depend on each other",
             with_base(lib("engine", "platform", "velmoro_core")),
             "engine modules depend on each other: velmoro_core -> velmoro_platform -> velmoro_core"),
            ("a game file that includes the executable's header",
             with_base(game__util__B_cpp='#include "app/Session.h"\n'),
             "game/ never includes app/"),
            ("an executable include its link line does not reach",
             with_base(("app/CMakeLists.txt", "target_link_libraries(velmoro PRIVATE velmoro_core)\n"),
                       app__main_cpp='#include "game/util/A.h"\n'),
             "app/main.cpp: includes game/util/A.h, but velmoro_game_util is not reached by app/CMakeLists.txt's link line"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                faults = faults_of(files)
                self.assertTrue(any(expected in f for f in faults), faults)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
