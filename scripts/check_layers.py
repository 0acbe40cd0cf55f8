#!/usr/bin/env python3
"""Checks the game layer's build graph against its sources.

Every game/<folder>/ with a CMakeLists.txt is the target velmoro_game_<folder>. For each one, the
DEPS of its velmoro_library(...) line must be exactly what its files include:
  - velmoro_game_<x> for every #include "game/<x>/..." of another game folder,
  - velmoro_<x> for every #include "engine/<x>/...",
  - nlohmann_json::nlohmann_json for <nlohmann/...>, glm::glm for <glm/...>;
and no game file includes SDL, SQLite or spdlog headers (the engine wraps them).
The game targets must form no cycle, and each may depend only on targets of a lower layer
(LAYERS below). A new game folder gets a line in LAYERS.

Exit status 0 when all holds; otherwise 1, with one line per fault.
Usage: scripts/check_layers.py [source root]   (default: the folder above scripts/)
"""
import os
import re
import sys

# Lower layers first; a target may depend only on targets of a lower layer
LAYERS = [
    ["util"],
    ["core"],
    ["content"],
    ["ads"],
    ["run", "trade", "merge"],
    ["collection", "flow", "services"],
    ["rewards"],
    ["scenes"],
    ["launch", "bot"],
]

# Third-party targets a game folder may declare, by the include that needs them
THIRD_PARTY = {"nlohmann_json::nlohmann_json": "nlohmann/", "glm::glm": "glm/"}
FORBIDDEN = re.compile(r'#\s*include\s*<(SDL|sqlite3|spdlog/)')

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
LIBRARY = re.compile(r'velmoro_library\(\s*(\S+)((?:\s+DEPS)?[^)]*)\)', re.S)
SOURCE_ENDINGS = (".h", ".cpp", ".inc")


def read_deps(cmake_path):
    with open(cmake_path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'#.*', '', text)
    m = LIBRARY.search(text)
    if not m:
        return None, []
    words = m.group(2).split()
    if words and words[0] == "DEPS":
        words = words[1:]
    return m.group(1), words


def read_includes(folder):
    found = {}   # include path -> first file that has it
    forbidden = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(SOURCE_ENDINGS):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            found.setdefault(inc, path)
        for m in FORBIDDEN.finditer(text):
            forbidden.append((path, m.group(0)))
    return found, forbidden


def find_cycle(graph):
    state = {}   # node -> 1 on the current path, 2 done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for dep in sorted(graph.get(node, ())):
            if state.get(dep) == 1:
                return path[path.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def check(root):
    faults = []
    rel = lambda p: os.path.relpath(p, root)
    engine = {d for d in os.listdir(os.path.join(root, "engine"))
              if os.path.isfile(os.path.join(root, "engine", d, "CMakeLists.txt"))}
    game_root = os.path.join(root, "game")
    folders = sorted(d for d in os.listdir(game_root)
                     if os.path.isfile(os.path.join(game_root, d, "CMakeLists.txt")))
    layer_of = {name: i for i, names in enumerate(LAYERS) for name in names}
    graph = {}

    for folder in folders:
        cmake = os.path.join(game_root, folder, "CMakeLists.txt")
        target, deps = read_deps(cmake)
        if target != "velmoro_game_" + folder:
            faults.append(f"{rel(cmake)}: declares {target or 'no velmoro_library'}, expected velmoro_game_{folder}")
            continue
        includes, forbidden = read_includes(os.path.join(game_root, folder))
        for path, what in forbidden:
            faults.append(f"{rel(path)}: {what}...>: game code reaches third-party headers through engine/")

        # What the includes need, each with the first file that needs it
        needed = {}
        for inc, path in includes.items():
            parts = inc.split("/")
            if len(parts) > 2 and parts[0] == "game" and parts[1] != folder:
                needed.setdefault("velmoro_game_" + parts[1], (path, inc))
            elif len(parts) > 2 and parts[0] == "engine" and parts[1] in engine:
                needed.setdefault("velmoro_" + parts[1], (path, inc))
            for dep, prefix in THIRD_PARTY.items():
                if inc.startswith(prefix):
                    needed.setdefault(dep, (path, inc))

        declared = set(deps)
        for dep in sorted(set(needed) - declared):
            path, inc = needed[dep]
            faults.append(f"{rel(cmake)}: {dep} is not declared, but {rel(path)} includes {inc}")
        for dep in sorted(declared - set(needed)):
            faults.append(f"{rel(cmake)}: {dep} is declared, but nothing in game/{folder}/ includes it")

        graph[folder] = {d[len("velmoro_game_"):] for d in declared if d.startswith("velmoro_game_")}

    for folder in folders:
        if folder not in layer_of:
            faults.append(f"game/{folder}: not in the layer list of scripts/check_layers.py; give it a layer")
            continue
        for dep in sorted(graph.get(folder, ())):
            if dep in layer_of and layer_of[dep] >= layer_of[folder]:
                faults.append(f"game/{folder} depends on game/{dep}, which is not in a lower layer")

    cycle = find_cycle(graph)
    if cycle:
        faults.append("game targets depend on each other: " + " -> ".join(cycle))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for f in faults:
        print("layers: " + f, file=sys.stderr)
    if faults:
        print(f"layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("layers: the game targets form a chain and declare what they include")
    return 0


if __name__ == "__main__":
    sys.exit(main())
