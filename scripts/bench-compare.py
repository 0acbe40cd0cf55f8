#!/usr/bin/env python3
"""Side by side: an earlier commit against this tree, both built for release, key figures interleaved.

    scripts/bench-compare.py REV [--quick] [--rounds N] [--jobs J] [--no-window] [--new-cmake -DX=Y] [--clean]

Checks REV out into a git worktree under the temporary folder (kept there, so a second comparison
against the same commit builds nothing new; --clean removes it), builds it and this tree (as it
stands, uncommitted changes included) in Release, then measures both in rounds. Each round runs
every figure once per side, the two sides in turn, and the order flips from round to round, so a
machine shared with other work slows both alike. Figures (medians over the rounds):

  - the Google benchmarks both builds have (median of each benchmark's run);
  - headless: cost per frame of a bot stage, start-up to the first run frame (a new store, and
    again on the store the stage left), peak RSS;
  - window under a virtual display (xvfb-run) with software GL and two rasteriser threads: start-up
    to the first frame, frame median and p99 per view (run, result, pack, trade, merge; each on 300
    frames or more where the build's bot lingers on the result and pack screens), peak RSS;
  - the stripped binary's size.

One table: old, new, new/old, and "WORSE" where the new figure is more than 10 % worse (every
figure here is better lower but the frame counts, which say what a view's figures rest on).
--quick runs two rounds, briefer benchmarks and shorter window runs.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WORSE = 1.10


def sh(cmd, cwd=None, env=None, timeout=3600, check=True):
    p = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       timeout=timeout)
    if check and p.returncode != 0:
        sys.stderr.write(p.stdout[-4000:] + p.stderr[-4000:])
        raise SystemExit("bench-compare: %s failed (exit %d)" % (" ".join(cmd[:3]), p.returncode))
    return p


# [SECTION] The two builds

def old_tree(rev, clean):
    sha = sh(["git", "rev-parse", "--verify", rev + "^{commit}"], cwd=ROOT).stdout.strip()
    tree = os.path.join(tempfile.gettempdir(), "velmoro-compare", sha[:12])
    if clean and os.path.isdir(tree):
        sh(["git", "worktree", "remove", "--force", tree], cwd=ROOT, check=False)
        shutil.rmtree(tree, ignore_errors=True)
    if not os.path.isdir(os.path.join(tree, "engine")):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        sh(["git", "worktree", "prune"], cwd=ROOT, check=False)
        sh(["git", "worktree", "add", "--detach", "--force", tree, sha], cwd=ROOT)
    return sha, tree


def build(tree, jobs, extra=()):
    out = os.path.join(tree, "build", "compare-release" + ("-" + "-".join(a.lstrip("-D").split("=")[0].lower() for a in extra) if extra else ""))
    cmd = ["cmake", "-S", tree, "-B", out, "-DCMAKE_BUILD_TYPE=Release", "-DVELMORO_WERROR=OFF"] + list(extra)
    if shutil.which("ccache"):
        cmd.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    sh(cmd)
    sh(["cmake", "--build", out, "-j", str(jobs), "--target", "velmoro", "velmoro_bench", "--", "--no-print-directory"])
    return {"exe": os.path.join(out, "app", "velmoro"), "bench": os.path.join(out, "bench", "velmoro_bench")}


# [SECTION] Figures of one side in one round

def peak_rss_mb(text):
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    return int(m.group(1)) / 1024.0 if m else None


def frame_stats(text):
    """'frame-stats: run frames 240, median 4.10 ms, p99 6.20 ms, ..., first at 512 ms' -> {view: {key: value}}"""
    views = {}
    for line in text.splitlines():
        m = re.match(r"frame-stats: (\S+) (.*)$", line.strip())
        if m:
            views[m.group(1)] = {k.strip(): float(v) for k, v in re.findall(r"([a-z][a-z0-9 -]*?) (-?[\d.]+)", m.group(2))}
    return views


def bench_names(side):
    out = sh([side["bench"], "--benchmark_list_tests=true"]).stdout
    return {line.strip() for line in out.splitlines() if line.strip()}


def run_benchmarks(side, names, quick, work):
    raw = os.path.join(work, "bench.json")
    pattern = "^(" + "|".join(re.escape(n) for n in sorted(names)) + ")$"
    cmd = [side["bench"], "--benchmark_filter=" + pattern, "--benchmark_out_format=json", "--benchmark_out=" + raw,
           "--benchmark_min_time=%s" % ("0.05" if quick else "0.3")]
    sh(cmd, timeout=3600)
    with open(raw) as f:
        data = json.load(f)
    figures = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        name = re.sub(r"/(iterations:\d+|repeats:\d+|manual_time|real_time)", "", b.get("run_name", b["name"]))
        unit = b.get("time_unit", "ns")
        figures["%s (%s)" % (name, unit)] = b["real_time"]
    return figures


def headless(side, work, tag):
    data = os.path.join(work, "headless-" + tag)
    shutil.rmtree(data, ignore_errors=True)
    p = sh(["/usr/bin/time", "-v", side["exe"], "--headless", "--bot", "--stages", "1", "--fresh", "--frame-stats",
            "--data-dir", data, "--log-level", "warn"], check=False)
    figures = {}
    m = re.search(r"stage 1 done .* ([\d.]+) s of game time in ([\d.]+) s", p.stdout)
    if p.returncode == 0 and m and float(m.group(1)) > 0:
        # Frames at the headless host's 60 a second of game time
        figures["headless cost per frame, bot stage (us)"] = float(m.group(2)) / (float(m.group(1)) * 60.0) * 1e6
    views = frame_stats(p.stdout)
    if "run" in views and "first at" in views["run"]:
        figures["headless start-up to first run frame (ms)"] = views["run"]["first at"]
    rss = peak_rss_mb(p.stderr)
    if rss:
        figures["headless peak RSS, one stage (MB)"] = rss
    # Started again on the store the stage left: a first start makes the store (its file, log and
    # folder synced to the disk), every later one opens it and syncs nothing before the first frame
    p = sh([side["exe"], "--headless", "--bot", "--frames", "1500", "--frame-stats", "--data-dir", data,
            "--log-level", "warn"], check=False)
    views = frame_stats(p.stdout)
    if p.returncode == 0 and "run" in views and "first at" in views["run"]:
        figures["headless start-up, store made (ms)"] = views["run"]["first at"]
    return figures


def lingers(side):
    """Whether the bot of this build can be held on the result and pack screens (--bot-linger)"""
    if "lingers" not in side:
        side["lingers"] = "--bot-linger" in sh([side["exe"], "--help"], check=False).stdout
    return side["lingers"]


def window(side, work, tag, args, store=None):
    env = dict(os.environ, LP_NUM_THREADS="2", LIBGL_ALWAYS_SOFTWARE="1")
    env.pop("CI", None)
    data = os.path.join(work, "window-" + tag)
    shutil.rmtree(data, ignore_errors=True)
    start = ["--fresh"]
    # A store set up with the game's own command: the merge view with gems, so the bot plays the
    # board instead of leaving it; the pack view at a stage that offers the heads-up card pack
    for key, value in (store or {}).items():
        sh([side["exe"], "save", "set", key, str(value), "--data-dir", data])
        start = []
    # The bot looks at each stage result and pack step for 8 real seconds: 300 frames and more
    linger = ["--bot-linger", "8"] if lingers(side) else []
    p = sh(["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", "/usr/bin/time", "-v", side["exe"], "--bot",
            "--frame-stats", "--data-dir", data, "--log-level", "warn"] + linger + start + args, env=env, check=False,
           timeout=900)
    return p


def window_figures(side, work, tag, quick):
    figures = {}
    views = {}
    stages = "1" if quick else "3"
    p = window(side, work, tag + "-stages", ["--stages", stages])
    if p.returncode == 0:
        m = re.search(r"window start-up (\d+) ms to the first frame", p.stdout)
        if m:
            figures["window start-up to first frame (ms)"] = float(m.group(1))
        rss = peak_rss_mb(p.stderr)
        if rss:
            figures["window peak RSS, %s stage%s (MB)" % (stages, "" if stages == "1" else "s")] = rss
        views = frame_stats(p.stdout)
    seconds = "5" if quick else "8"
    for scene, store, wanted in (("TradeScene", None, None), ("MergeScene", {"gems": 5000}, None),
                                 ("GameScene", {"StageNum": 3}, "pack")):
        args = ["--scene", scene, "--seconds", seconds if wanted is None else "20"]
        p = window(side, work, tag + "-" + scene, args, store)
        # Each view from the run that saw the most of it
        for label, stats in frame_stats(p.stdout).items():
            if (wanted is None or label == wanted) and stats.get("frames", 0) > views.get(label, {}).get("frames", 0):
                views[label] = stats
    for label, stats in views.items():
        if stats.get("frames", 0) < 30:
            continue   # a view passed through on the way elsewhere says nothing of its cost
        figures["window %s frames measured" % label] = stats.get("frames")
        figures["window %s frame median (ms)" % label] = stats.get("median")
        figures["window %s frame p99 (ms)" % label] = stats.get("p99")
    return figures


def binary_size(side, work, tag):
    stripped = os.path.join(work, "velmoro-%s.stripped" % tag)
    sh(["strip", "-o", stripped, side["exe"]])
    return {"stripped binary (MB)": os.path.getsize(stripped) / (1024.0 * 1024.0)}


# [SECTION] The table

def show(v):
    if v is None:
        return "-"
    if abs(v) >= 100:
        return "%.0f" % v
    if abs(v) >= 10:
        return "%.1f" % v
    return "%.3g" % v


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("rev", help="the earlier commit (anything git rev-parse takes)")
    ap.add_argument("--quick", action="store_true", help="two rounds, brief benchmarks, one window stage")
    ap.add_argument("--rounds", type=int, default=0, help="rounds (default 2 with --quick, else 3)")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--no-window", action="store_true", help="leave out the window figures")
    ap.add_argument("--clean", action="store_true", help="check the earlier commit out afresh")
    ap.add_argument("--new-cmake", action="append", default=[], metavar="-DNAME=VALUE",
                    help="a CMake setting for this tree's build only (to measure a build option; repeatable)")
    ap.add_argument("--out", default=os.path.join(ROOT, "out", "bench-compare.json"))
    args = ap.parse_args()
    rounds = args.rounds or (2 if args.quick else 3)
    use_window = not args.no_window and shutil.which("xvfb-run") is not None

    sha, tree = old_tree(args.rev, args.clean)
    print("bench-compare: building %s (%s) and this tree, release" % (args.rev, sha[:12]), flush=True)
    sides = {"old": build(tree, args.jobs), "new": build(ROOT, args.jobs, args.new_cmake)}
    shared = bench_names(sides["old"]) & bench_names(sides["new"])

    work = tempfile.mkdtemp(prefix="velmoro-compare-")
    samples = {"old": {}, "new": {}}
    try:
        for r in range(rounds):
            order = ["old", "new"] if r % 2 == 0 else ["new", "old"]
            print("bench-compare: round %d of %d (%s first)" % (r + 1, rounds, order[0]), flush=True)
            steps = [lambda s, t: run_benchmarks(sides[s], shared, args.quick, work),
                     lambda s, t: headless(sides[s], work, t)]
            if use_window:
                steps.append(lambda s, t: window_figures(sides[s], work, t, args.quick))
            # Interleaved step by step, not side by side, so the two sides meet the same load
            for step in steps:
                for s in order:
                    for k, v in step(s, "%s-%d" % (s, r)).items():
                        if v is not None:
                            samples[s].setdefault(k, []).append(v)
        for s in ("old", "new"):
            for k, v in binary_size(sides[s], work, s).items():
                samples[s][k] = [v]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    names = list(samples["new"].keys())
    names += [k for k in samples["old"] if k not in samples["new"]]
    rows = []
    for name in names:
        old = statistics.median(samples["old"][name]) if name in samples["old"] else None
        new = statistics.median(samples["new"][name]) if name in samples["new"] else None
        ratio = new / old if old and new is not None else None
        rows.append({"figure": name, "old": old, "new": new, "ratio": ratio,
                     "worse": ratio is not None and ratio > WORSE and not name.endswith("frames measured")})

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w") as f:
        json.dump({"old": sha, "rounds": rounds, "quick": args.quick, "rows": rows, "samples": samples}, f, indent=2)
    width = max(len(r["figure"]) for r in rows)
    print("%-*s  %10s  %10s  %7s" % (width, "figure (old = %s)" % sha[:7], "old", "new", "new/old"))
    for r in rows:
        print("%-*s  %10s  %10s  %7s  %s" % (width, r["figure"], show(r["old"]), show(r["new"]),
                                             "-" if r["ratio"] is None else "%.2f" % r["ratio"],
                                             "WORSE" if r["worse"] else ""))
    worse = sum(r["worse"] for r in rows)
    print("bench-compare: %d rounds, %d figures, %d more than 10 %% worse; %s" % (rounds, len(rows), worse, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
