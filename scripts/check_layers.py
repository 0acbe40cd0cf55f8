#!/usr/bin/env python3
"""Checks the build graph of the whole tree against its sources.

Every engine/<module>/ and game/<folder>/ with a CMakeLists.txt is one library: velmoro_<module>,
velmoro_game_<folder>; the executable is app/. Every source file (.h, .hpp, .cpp, .inc, in the
folder and every folder below it) counts, and a quoted include is read as the compiler reads it:
beside the including file first ("Foo.h", "../run/Foo.h"), else from the root ("game/run/Foo.h").

  - Arrows point down: engine never includes game/ or app/; game never includes app/.
  - A game folder's DEPS are exactly what its files include: velmoro_game_<x> for every game
    folder it includes, velmoro_<x> for every engine module, nlohmann_json::nlohmann_json for
    <nlohmann/...>, glm::glm for <glm/...>. The game targets form no cycle and each depends only on
    targets of a lower layer (LAYERS below; a new game folder gets a line there).
  - An engine module includes only modules its DEPS reach (directly or through theirs), names no
    game target, and the engine modules form no cycle.
  - The executable includes only game and engine libraries its link line reaches.
  - Engine code (comments aside) names none of the game's scenes and nothing of its art book.
  - Third-party headers stay where they are wrapped: SDL only in engine/render, SQLite only in
    engine/save, spdlog only in engine/platform, CLI11 only in app/.

Exit status 0 when all holds; otherwise 1, with one line per fault.
Usage: scripts/check_layers.py [source root]   (default: the folder above scripts/)
"""
import os
import re
import sys

# Lower layers first; a target may depend only on targets of a lower layer
LAYERS = [
    ["util", "art"],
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
# Third-party headers and the one place that may include each
WRAPPED = [
    (re.compile(r"SDL"), "engine/render"),
    (re.compile(r"sqlite3"), "engine/save"),
    (re.compile(r"spdlog/"), "engine/platform"),
    (re.compile(r"CLI/"), "app"),
]

# What only the game may name: its scenes and its art book (engine code, comments aside, never does)
GAME_NAMES = re.compile(r'\b(GameScene|TradeScene|MergeScene|BootScene|IntroScene|art::)')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
LIBRARY = re.compile(r'velmoro_library\(\s*(\S+)((?:\s+DEPS)?[^)]*)\)', re.S)
APP_LINKS = re.compile(r'target_link_libraries\(\s*\S+\s+(?:PRIVATE|PUBLIC)?([^)]*)\)', re.S)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".inc")


def cmake_text(path):
    with open(path, encoding="utf-8") as f:
        return re.sub(r'#.*', '', f.read())


def read_deps(cmake_path):
    m = LIBRARY.search(cmake_text(cmake_path))
    if not m:
        return None, []
    words = m.group(2).split()
    if words and words[0] == "DEPS":
        words = words[1:]
    return m.group(1), words


def read_app_links(cmake_path):
    return [w for m in APP_LINKS.finditer(cmake_text(cmake_path)) for w in m.group(1).split()]


def sources(folder):
    """Every source file under folder, subfolders included, in a stable order"""
    for here, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(here, name)


def resolve(root, path, inc):
    """The root-relative path a quoted include names: beside the file first, else from the root"""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), inc))
    if inc.startswith(".") or os.path.exists(beside):
        return os.path.relpath(beside, root).replace(os.sep, "/")
    return os.path.normpath(inc).replace(os.sep, "/")


def game_names(folder):
    """(file, name) for each file under folder whose code, comments left out, names the game"""
    found = []
    for path in sources(folder):
        with open(path, encoding="utf-8") as f:
            m = GAME_NAMES.search(COMMENT.sub("", f.read()))
        if m:
            found.append((path, m.group(1)))
    return found


def read_includes(root, folder):
    """(includes, angled): root-relative quoted includes and <...> includes, each with the first
    file that has it"""
    quoted, angled = {}, {}
    for path in sources(folder):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for kind, inc in INCLUDE.findall(text):
            if kind == "<":
                angled.setdefault(inc, path)
            else:
                quoted.setdefault(resolve(root, path, inc), path)
    return quoted, angled


def target_of(inc, engine, game):
    """The library a root-relative include belongs to, or None"""
    parts = inc.split("/")
    if len(parts) < 3:
        return "app" if len(parts) == 2 and parts[0] == "app" else None
    if parts[0] == "engine" and parts[1] in engine:
        return "velmoro_" + parts[1]
    if parts[0] == "game" and parts[1] in game:
        return "velmoro_game_" + parts[1]
    if parts[0] == "app":
        return "app"
    return None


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


def reach(graph, start):
    """Every node start's edges lead to, start left out unless on a cycle"""
    seen, todo = set(), list(graph.get(start, ()))
    while todo:
        node = todo.pop()
        if node not in seen:
            seen.add(node)
            todo.extend(graph.get(node, ()))
    return seen


def folders_with_cmake(root, area):
    base = os.path.join(root, area)
    if not os.path.isdir(base):
        return []
    return sorted(d for d in os.listdir(base) if os.path.isfile(os.path.join(base, d, "CMakeLists.txt")))


class Checker:
    def __init__(self, root):
        self.root = root
        self.faults = []
        self.engine = folders_with_cmake(root, "engine")
        self.game = folders_with_cmake(root, "game")
        self.deps = {}       # library -> its declared dependencies
        self.includes = {}   # library -> (quoted, angled)

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def fault(self, line):
        self.faults.append(line)

    # [SECTION] Reading the tree

    def read_libraries(self):
        for area, prefix, names in (("engine", "velmoro_", self.engine), ("game", "velmoro_game_", self.game)):
            for name in names:
                cmake = os.path.join(self.root, area, name, "CMakeLists.txt")
                target, deps = read_deps(cmake)
                if target != prefix + name:
                    self.fault(f"{self.rel(cmake)}: declares {target or 'no velmoro_library'}, expected {prefix}{name}")
                    continue
                self.deps[target] = deps
                self.includes[target] = read_includes(self.root, os.path.join(self.root, area, name))
        app_cmake = os.path.join(self.root, "app", "CMakeLists.txt")
        if os.path.isfile(app_cmake):
            self.deps["app"] = read_app_links(app_cmake)
            self.includes["app"] = read_includes(self.root, os.path.join(self.root, "app"))

    def graph(self):
        return {lib: {d for d in deps if d in self.deps} for lib, deps in self.deps.items()}

    # [SECTION] What every library keeps to

    def check_arrows_and_wrapped_headers(self):
        for lib, (quoted, angled) in self.includes.items():
            area = "app" if lib == "app" else "game" if lib.startswith("velmoro_game_") else "engine"
            for inc, path in quoted.items():
                top = inc.split("/")[0]
                if area == "engine" and top in ("game", "app"):
                    self.fault(f"{self.rel(path)}: includes {inc}: engine/ never includes {top}/")
                elif area == "game" and top == "app":
                    self.fault(f"{self.rel(path)}: includes {inc}: game/ never includes app/")
            place = self.rel(os.path.join(self.root, *lib_folder(lib)))
            for inc, path in angled.items():
                for header, home in WRAPPED:
                    if header.match(inc) and place != home:
                        self.fault(f"{self.rel(path)}: includes <{inc}>, which only {home}/ may include")

    # [SECTION] Game folders: exact DEPS, a chain of layers

    def check_game(self):
        layer_of = {name: i for i, names in enumerate(LAYERS) for name in names}
        graph = {}
        for folder in self.game:
            lib = "velmoro_game_" + folder
            if lib not in self.deps:
                continue
            quoted, angled = self.includes[lib]
            cmake = f"game/{folder}/CMakeLists.txt"
            needed = {}   # what the includes need, each with the first file that needs it
            for inc, path in quoted.items():
                target = target_of(inc, self.engine, self.game)
                if target and target not in (lib, "app"):
                    needed.setdefault(target, (path, inc))
            for inc, path in angled.items():
                for dep, prefix in THIRD_PARTY.items():
                    if inc.startswith(prefix):
                        needed.setdefault(dep, (path, "<" + inc + ">"))
            declared = set(self.deps[lib])
            for dep in sorted(set(needed) - declared):
                path, inc = needed[dep]
                self.fault(f"{cmake}: {dep} is not declared, but {self.rel(path)} includes {inc}")
            for dep in sorted(declared - set(needed)):
                self.fault(f"{cmake}: {dep} is declared, but nothing in game/{folder}/ includes it")
            graph[folder] = {d[len("velmoro_game_"):] for d in declared if d.startswith("velmoro_game_")}

        for folder in self.game:
            if folder not in layer_of:
                self.fault(f"game/{folder}: not in the layer list of scripts/check_layers.py; give it a layer")
                continue
            for dep in sorted(graph.get(folder, ())):
                if dep in layer_of and layer_of[dep] >= layer_of[folder]:
                    self.fault(f"game/{folder} depends on game/{dep}, which is not in a lower layer")
        cycle = find_cycle(graph)
        if cycle:
            self.fault("game targets depend on each other: " + " -> ".join(cycle))

    # [SECTION] Engine modules and the executable: includes follow declared arrows

    def check_reached(self, lib, what):
        reached = reach(self.graph(), lib)
        quoted, _ = self.includes[lib]
        for inc, path in sorted(quoted.items()):
            target = target_of(inc, self.engine, self.game)
            if target and target not in (lib, "app") and target not in reached:
                self.fault(f"{self.rel(path)}: includes {inc}, but {target} is not reached by {what}")

    def check_engine(self):
        for module in self.engine:
            lib = "velmoro_" + module
            if lib not in self.deps:
                continue
            for dep in self.deps[lib]:
                if dep.startswith("velmoro_game_"):
                    self.fault(f"engine/{module}/CMakeLists.txt: depends on {dep}: the engine never depends on the game")
            self.check_reached(lib, f"engine/{module}'s DEPS")
            for path, name in game_names(os.path.join(self.root, "engine", module)):
                self.fault(f"{self.rel(path)}: names {name}, which belongs to the game")
        engine_graph = {lib: deps for lib, deps in self.graph().items() if lib.startswith("velmoro_") and
                        not lib.startswith("velmoro_game_")}
        cycle = find_cycle(engine_graph)
        if cycle:
            self.fault("engine modules depend on each other: " + " -> ".join(cycle))

    def check_app(self):
        if "app" in self.deps:
            self.check_reached("app", "app/CMakeLists.txt's link line")

    def run(self):
        self.read_libraries()
        self.check_arrows_and_wrapped_headers()
        self.check_game()
        self.check_engine()
        self.check_app()
        return self.faults


def lib_folder(lib):
    if lib == "app":
        return ["app"]
    if lib.startswith("velmoro_game_"):
        return ["game", lib[len("velmoro_game_"):]]
    return ["engine", lib[len("velmoro_"):]]


def check(root):
    return Checker(root).run()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for f in faults:
        print("layers: " + f, file=sys.stderr)
    if faults:
        print(f"layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("layers: engine, game and app include only what their declared arrows reach, and the game forms a chain")
    return 0


if __name__ == "__main__":
    sys.exit(main())
