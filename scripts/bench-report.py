#!/usr/bin/env python3
"""The performance report: every benchmark and the whole-process figures, each beside its goal.

    scripts/bench-report.py BUILD [--smoke] [--out out/bench.json]

Runs BUILD/bench/velmoro_bench, then the game itself: a headless bot stage (speed against real
time, peak RSS), and, where xvfb-run is found, each scene in a window on a virtual display with
software GL (first frame, frame median and p99, draw calls, blended pixels, peak RSS). Writes every
figure to the JSON file and prints one table. Each view's figures rest on 300 frames or more: the
bot looks at each stage result and card pack step for LINGER_SECONDS before it answers, the merge
view's store starts with gems, so the bot plays the board the whole run, and a view seen for fewer
frames shows as a MISS of its frame count. --smoke runs each benchmark briefly and the stage
only, to show they still run (no figure is judged then). A missed goal shows as "MISS" in the
table, for a person to look at, and does not fail; a figure that could not be measured does (exit 1).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# name -> (how to read the figure, unit, goal, "le" at most / "ge" at least)
BENCH_GOALS = {
    "BM_UiRaycast/500": ("p50_us", "us", 10.0, "le"),
    "BM_UiLayout/500": ("p50_us", "us", 2.0, "le"),
    "BM_RoutineResume": ("ns_per_resume", "ns", 10.0, "le"),
    "BM_FrameOverhead/1000": ("ns_per_behaviour", "ns", 60.0, "le"),
    "BM_SaveInt": ("p999_us", "us", 500.0, "le"),
}
# Window runs: a bot playing from start-up (one stage: the run and its result; three with --full),
# then scenes reached straight with --scene, each with the store it needs and the view it is for
# (None: every view it shows)
WINDOW_SCENES = [("TradeScene", None, None),
                 # Gems the merge view's store starts with: the bot buys, merges and feeds with
                 # them the whole time instead of leaving the board after a few frames
                 ("MergeScene", {"gems": "5000"}, None),
                 # A stage that offers the heads-up card pack, which the bot takes: the pack view
                 ("GameScene", {"StageNum": "3"}, "pack")]
PLAY_VIEWS = ["run", "result", "pack", "trade", "merge"]
# Every view alike: software GL with two rasteriser threads, a 540x960 window
VIEW_MEDIAN_GOAL_MS = 5.0
VIEW_P99_GOAL_MS = 9.0
VIEW_FRAMES_GOAL = 300
WINDOW_RSS_GOAL_MB = 150.0
HEADLESS_RSS_GOAL_MB = 20.0
HEADLESS_SPEED_GOAL = 600.0


def run(cmd, env=None, timeout=600):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def peak_rss_mb(time_stderr):
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", time_stderr)
    return int(m.group(1)) / 1024.0 if m else None


def bench_figures(build, smoke, raw_path):
    exe = os.path.join(build, "bench", "velmoro_bench")
    cmd = [exe, "--benchmark_format=console", "--benchmark_out_format=json", "--benchmark_out=" + raw_path]
    if smoke:
        cmd.append("--benchmark_min_time=0.01")
    rc, out, err = run(cmd, timeout=1800)
    if rc != 0:
        sys.stderr.write(out + err)
        raise SystemExit("bench-report: velmoro_bench failed (exit %d)" % rc)
    with open(raw_path) as f:
        raw = json.load(f)
    figures = []
    for b in raw.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        # "BM_UiLayout/500/iterations:20000/manual_time" -> "BM_UiLayout/500"
        name = re.sub(r"/(iterations:\d+|repeats:\d+|manual_time|real_time)", "", b.get("run_name", b["name"]))
        unit = b.get("time_unit", "ns")
        fig = {"name": name, "value": b.get("real_time"), "unit": unit, "goal": None}
        if b.get("error_occurred"):
            fig["error"] = b.get("error_message", "error")
        if name in BENCH_GOALS:
            key, gunit, goal, sense = BENCH_GOALS[name]
            if key == "ns_per_behaviour":
                value = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[unit] / 1000.0
            else:
                value = b.get(key)
            fig.update(value=value, unit=gunit, goal=goal, sense=sense)
        figures.append(fig)
    return figures


def headless_stage(build, work):
    exe = os.path.join(build, "app", "velmoro")
    cmd = ["/usr/bin/time", "-v", exe, "--headless", "--bot", "--stages", "1", "--fresh",
           "--data-dir", os.path.join(work, "headless"), "--log-level", "warn"]
    rc, out, err = run(cmd)
    figures = []
    # The stage's own line: "stage 1 done (...): ...; 33.4 s of game time in 0.017 s (1943x)"
    m = re.search(r"stage 1 done .* of game time in [\d.]+ s \((\d+)x\)", out)
    if rc == 0 and m:
        figures.append({"name": "headless stage speed", "value": float(m.group(1)),
                        "unit": "x real time", "goal": HEADLESS_SPEED_GOAL, "sense": "ge"})
    else:
        figures.append({"name": "headless stage speed", "value": None, "unit": "x real time", "error": "exit %d" % rc})
    figures.append({"name": "headless peak RSS", "value": peak_rss_mb(err), "unit": "MB",
                    "goal": HEADLESS_RSS_GOAL_MB, "sense": "le"})
    return figures


def parse_frame_stats(text):
    """The app's --frame-stats lines: 'frame-stats: run frames 240, median 4.10 ms, p99 6.2 ms, ...'"""
    scenes = {}
    for line in text.splitlines():
        m = re.match(r"frame-stats: (\S+) (.*)$", line.strip())
        if not m:
            continue
        fields = {}
        for k, v in re.findall(r"([a-z][a-z0-9 -]*?) (-?[\d.]+)", m.group(2)):
            fields[k.strip()] = float(v)
        scenes[m.group(1)] = fields
    return scenes


# Seconds of each scene reached straight, and real seconds the bot looks at a stage result or a card
# pack step: at 60 frames a second (or 40 on a loaded machine), 300 frames and more per view
SCENE_SECONDS = "8"
LINGER_SECONDS = "8"
# Seconds of the game clock for the pack run: the runner sets out, the bot takes the pack and looks
# at each of its steps
PACK_SECONDS = "20"


def window_run(exe, work, name, args, store=None):
    env = dict(os.environ, LP_NUM_THREADS="2")
    env.pop("CI", None)
    data = os.path.join(work, "window-" + name)
    start = ["--fresh"]
    shutil.rmtree(data, ignore_errors=True)
    for key, value in (store or {}).items():
        # A store of its own with the value in it, made by the game's own store command
        rc, out, err = run([exe, "save", "set", key, value, "--data-dir", data])
        if rc != 0:
            return rc, out, err
        start = []
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", "/usr/bin/time", "-v", exe, "--bot", "--frame-stats",
           "--bot-linger", LINGER_SECONDS, "--data-dir", data, "--log-level", "warn"] + start + args
    return run(cmd, env=env)


def view_figures(views):
    figures = []
    for label, stats in views.items():
        # The views of play; the start-up screens pass in a few seconds of their own pace
        play = label in PLAY_VIEWS
        figures.append({"name": "window %s frames" % label, "value": stats.get("frames"), "unit": "frames",
                        "goal": VIEW_FRAMES_GOAL if play else None, "sense": "ge"})
        figures.append({"name": "window %s frame median" % label, "value": stats.get("median"), "unit": "ms",
                        "goal": VIEW_MEDIAN_GOAL_MS if play else None, "sense": "le"})
        figures.append({"name": "window %s frame p99" % label, "value": stats.get("p99"), "unit": "ms",
                        "goal": VIEW_P99_GOAL_MS if play else None, "sense": "le"})
        figures.append({"name": "window %s draw calls" % label, "value": stats.get("draw calls"), "unit": "per frame",
                        "goal": None})
        figures.append({"name": "window %s blended" % label, "value": stats.get("blended"), "unit": "screens",
                        "goal": None})
    return figures


def window_scenes(build, work, full):
    exe = os.path.join(build, "app", "velmoro")
    stages = "3" if full else "1"
    rc, out, err = window_run(exe, work, "stages", ["--stages", stages])
    views = parse_frame_stats(out)
    if rc != 0 or "run" not in views:
        return [{"name": "window stage", "value": None, "unit": "", "error": "exit %d, no frame-stats line" % rc}]
    figures = []
    m = re.search(r"window start-up (\d+) ms to the first frame", out)
    if m:
        figures.append({"name": "window first frame", "value": float(m.group(1)), "unit": "ms", "goal": None})
    figures.append({"name": "start-up to the first run-scene frame", "value": views["run"].get("first at"),
                    "unit": "ms", "goal": None})
    figures.append({"name": "window peak RSS (%s stage%s)" % (stages, "s" if full else ""), "value": peak_rss_mb(err),
                    "unit": "MB", "goal": WINDOW_RSS_GOAL_MB, "sense": "le"})
    for scene, store, wanted in WINDOW_SCENES:
        seconds = SCENE_SECONDS if wanted is None else PACK_SECONDS
        rc, out, err = window_run(exe, work, scene, ["--scene", scene, "--seconds", seconds], store)
        if rc == 2 and "not a scene of the game" in err:
            continue   # not in this build of the game
        more = parse_frame_stats(out)
        if rc != 0 or not more:
            figures.append({"name": "window " + scene, "value": None, "unit": "", "error": "exit %d" % rc})
            continue
        # Each view from the run that saw the most of it (a stage run ends a frame into the trade)
        for label, stats in more.items():
            if (wanted is None or label == wanted) and stats.get("frames", 0) > views.get(label, {}).get("frames", 0):
                views[label] = stats
    return figures + view_figures(views)


def binary_size(build, work):
    exe = os.path.join(build, "app", "velmoro")
    stripped = os.path.join(work, "velmoro.stripped")
    rc, _, _ = run(["strip", "-o", stripped, exe])
    value = os.path.getsize(stripped) / (1024.0 * 1024.0) if rc == 0 else None
    return [{"name": "stripped binary size", "value": value, "unit": "MB", "goal": None}]


def verdict(fig):
    if fig.get("error"):
        return "ERROR"
    if fig.get("goal") is None or fig.get("value") is None:
        return ""
    ok = fig["value"] <= fig["goal"] if fig.get("sense", "le") == "le" else fig["value"] >= fig["goal"]
    return "ok" if ok else "MISS"


def show(value):
    if value is None:
        return "-"
    if abs(value) >= 100:
        return "%.0f" % value
    if abs(value) >= 10:
        return "%.1f" % value
    return "%.3g" % value


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build")
    ap.add_argument("--smoke", action="store_true", help="each benchmark briefly and the headless stage only")
    ap.add_argument("--out", default="out/bench.json")
    ap.add_argument("--full", action="store_true", help="three window stages: a trade and a card pack too")
    args = ap.parse_args()

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    work = tempfile.mkdtemp(prefix="velmoro-bench-")
    try:
        figures = bench_figures(args.build, args.smoke, os.path.join(work, "benchmarks.json"))
        figures += headless_stage(args.build, work)
        if not args.smoke:
            if shutil.which("xvfb-run"):
                figures += window_scenes(args.build, work, args.full)
            else:
                figures.append({"name": "window figures", "value": None, "unit": "", "note": "skipped: no xvfb-run"})
            figures += binary_size(args.build, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for f in figures:
        f["verdict"] = verdict(f)
    with open(args.out, "w") as fh:
        json.dump({"smoke": args.smoke, "figures": figures}, fh, indent=2)

    width = max(len(f["name"]) for f in figures)
    print("%-*s  %10s  %-12s  %8s  %s" % (width, "figure", "value", "unit", "goal", ""))
    for f in figures:
        goal = "" if f.get("goal") is None else ("<= " if f.get("sense", "le") == "le" else ">= ") + show(f["goal"])
        mark = f["verdict"] if not args.smoke or f["verdict"] == "ERROR" else ""
        if f.get("error") or f.get("note"):
            mark += " " + (f.get("error") or f.get("note"))
        print("%-*s  %10s  %-12s  %8s  %s" % (width, f["name"], show(f["value"]), f["unit"], goal, mark))
    print("bench-report: %d figures in %s" % (len(figures), args.out))
    if any(f["verdict"] == "ERROR" for f in figures):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
