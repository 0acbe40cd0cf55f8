#!/usr/bin/env python3
"""The balance report: how the stages play for careless, average and skilled players.

Runs the headless bot over many seeds at each skill, with rewarded ads watched (the bot steers
into reward gates) and closed (it keeps out of them), reads the stats file of every game and
writes OUT/balance.json (the numbers) and OUT/balance.png (one figure, a column per track and a
row for the whole game's trade, packs and merge visits). The pacing of the full-screen ads per
skill and ads setting (per ten minutes of the app's time, from the game's analytics file) is in
the numbers and printed at the end.

Each game plays ten stages from a fresh store: every character once, from card level 0, every
track twice. So SEEDS games give 2 x SEEDS runs of each track per skill and ads setting.

    scripts/balance.py --exe build/default/app/velmoro --seeds 50 --out out
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SKILLS = ["careless", "average", "skilled"]
ADS = {"no-ads": "viewer=close", "ads": "viewer=watch"}
STAGES = 10
LEVELS = 4
METER_PER_LEVEL = 20
SKILL_COLOURS = {"careless": "#d62728", "average": "#ff7f0e", "skilled": "#2ca02c"}
LEVEL_COLOURS = ["#c6dbef", "#6baed6", "#2171b5", "#08306b"]


def config_name(skill, ads):
    return f"{skill}/{ads}"


def run_game(exe, work, skill, ads, seed):
    """One game of STAGES stages; its stats lines as dicts"""
    name = f"{skill}-{ads}-{seed}"
    data = os.path.join(work, "data-" + name)
    stats = os.path.join(work, name + ".jsonl")
    cmd = [exe, "--headless", "--bot", "--fresh", "--seed", str(seed), "--stages", str(STAGES),
           "--bot-skill", skill, "--bot-no-book", "--ads", ADS[ads], "--data-dir", data, "--stats-file", stats,
           "--log-level", "warn"]
    done = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    ads_seen = read_full_screen_ads(os.path.join(data, "analytics.jsonl"))
    shutil.rmtree(data, ignore_errors=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: exit {done.returncode}\n{done.stderr[-2000:]}")
    with open(stats) as f:
        lines = [json.loads(line) for line in f if line.strip()]
    stages = [line for line in lines if "stage" in line]
    if len(stages) != STAGES:
        raise RuntimeError(f"{name}: {len(stages)} stages in the stats file, expected {STAGES}")
    return {"skill": skill, "ads": ads, "seed": seed, "stages": stages,
            "merges": [line for line in lines if "merge" in line],
            "run": next(line["run"] for line in lines if "run" in line),
            "fullScreen": ads_seen}


def read_full_screen_ads(path):
    """The game's analytics: when each full-screen ad went on screen (format, app seconds) and how
    long the game ran (the last event is the last stage's end, where the run stops)"""
    shown, end = [], 0.0
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if not line.strip():
                    continue
                event = json.loads(line)
                end = max(end, event["t"])
                if event["name"] == "ad_shown":
                    shown.append((event["params"]["format"], event["t"]))
    return {"shown": shown, "seconds": end}


def ad_pacing(games):
    """Full-screen ads per ten minutes of the app's time (ads on screen included), all of them and
    those the player did not ask for (interstitial, app-open), and the closest two of those"""
    seconds = sum(g["fullScreen"]["seconds"] for g in games)
    unasked = [[t for f, t in g["fullScreen"]["shown"] if f in ("interstitial", "app_open")] for g in games]
    gaps = [b - a for times in unasked for a, b in zip(times, times[1:])]
    per_ten = (lambda n: round(600 * n / seconds, 2) if seconds else None)
    return {
        "fullScreenAdsPerTenMinutes": per_ten(sum(len(g["fullScreen"]["shown"]) for g in games)),
        "unaskedAdsPerTenMinutes": per_ten(sum(len(t) for t in unasked)),
        "interstitialsPerTenMinutes": per_ten(sum(f == "interstitial" for g in games for f, _ in g["fullScreen"]["shown"])),
        "closestUnaskedAdsSeconds": round(min(gaps), 1) if gaps else None,
    }


def score(level, meter):
    """The meter counted on from level 0: 20 a level"""
    return METER_PER_LEVEL * level + meter


def typical(runs):
    """The run whose finish is the median one (the lower median; the first seed on a tie)"""
    finals = sorted(score(r["level"], r["meter"][-1][2]) for r in runs)
    target = finals[(len(finals) - 1) // 2]
    return next(r for r in runs if score(r["level"], r["meter"][-1][2]) == target)


def mean(values):
    return round(statistics.fmean(values), 2) if values else None


def summarise(games, seeds):
    tracks = sorted({s["track"] for g in games for s in g["stages"]})
    report = {"seeds": seeds, "stagesPerGame": STAGES, "runsPerTrack": 2 * seeds,
              "note": "every stage starts from card level 0; 'ads' watches every rewarded ad and steers "
                      "into reward gates, 'no-ads' closes them and keeps out of reward gates",
              "tracks": [], "games": {}}
    for t in tracks:
        entry = {"track": t, "configs": {}}
        for skill in SKILLS:
            for ads in ADS:
                runs = [dict(s, seed=g["seed"]) for g in games if g["skill"] == skill and g["ads"] == ads
                        for s in g["stages"] if s["track"] == t]
                counts = [sum(1 for r in runs if r["level"] == k) for k in range(LEVELS)]
                gems = [r["gems"] for r in runs]
                pick = typical(runs)
                entry["configs"][config_name(skill, ads)] = {
                    "runs": len(runs),
                    "levels": counts,
                    "levelShare": [round(c / len(runs), 3) for c in counts],
                    "levelMean": mean([r["level"] for r in runs]),
                    "gemsMean": mean(gems),
                    "gemsMedian": statistics.median(gems),
                    "typicalRun": {"seed": pick["seed"], "stage": pick["stage"], "level": pick["level"],
                                   "meter": [[m[0], score(m[1], m[2])] for m in pick["meter"]]},
                }
        report["tracks"].append(entry)
    for skill in SKILLS:
        for ads in ADS:
            mine = [g for g in games if g["skill"] == skill and g["ads"] == ads]
            agreed = sum(g["run"]["tradesAgreed"] for g in mine)
            refused = sum(g["run"]["tradesRefused"] for g in mine)
            balances = [b for g in mine for b in g["run"]["dealBalances"]]
            stages = sum(g["run"]["stages"] for g in mine)
            visits = [v for g in mine for v in g["merges"]]
            spent = [v for v in visits if v["tokensBought"] > 0]
            report["games"][config_name(skill, ads)] = {
                "games": len(mine),
                "tradesAgreed": agreed,
                "tradesRefused": refused,
                "dealShare": round(agreed / (agreed + refused), 3) if agreed + refused else None,
                "dealBalances": {str(b): balances.count(b) for b in sorted(set(balances))},
                "dealBalanceMean": mean(balances),
                "packsPerTenStages": round(10 * sum(g["run"]["packsOpened"] for g in mine) / stages, 2),
                "adsShownPerGame": mean([g["run"]["adsShown"] for g in mine]),
                "mergeVisits": len(visits),
                "mergeVisitsWithNothingToSpend": len(visits) - len(spent),
                "gemsSpentPerVisit": mean([v["gemsSpent"] for v in spent]),
                "affectionPerVisit": mean([v["affectionGained"] for v in spent]),
                "gemsSpentPerVisitAll": [v["gemsSpent"] for v in spent],
                "affectionPerVisitAll": [v["affectionGained"] for v in spent],
                **ad_pacing(mine),
            }
    return report


def bar_positions():
    """x of each (skill, ads) bar: the skills side by side, no ads then ads within each"""
    return {(skill, ads): i * 3 + j for i, skill in enumerate(SKILLS) for j, ads in enumerate(ADS)}


def skill_ticks(ax):
    ax.set_xticks([i * 3 + 0.5 for i in range(len(SKILLS))])
    ax.set_xticklabels(SKILLS)


def plot(report, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch

    tracks = report["tracks"]
    cols = max(len(tracks), 5)
    fig, axes = plt.subplots(4, cols, figsize=(4.2 * cols, 17), squeeze=False)
    fig.suptitle(f"Balance: {report['seeds']} seeds x {report['stagesPerGame']} stages per skill and ad setting "
                 f"({report['runsPerTrack']} runs of each track); plain bars: ads closed, hatched: ads watched",
                 fontsize=14)
    xs = bar_positions()
    ads_hatch = {"no-ads": "", "ads": "//"}

    for c in range(cols):
        for r in range(3):
            if c >= len(tracks):
                axes[r][c].axis("off")
    for c, entry in enumerate(tracks):
        t = entry["track"]
        # Card level at the finish: the share of runs at each level, stacked
        ax = axes[0][c]
        for (skill, ads), x in xs.items():
            share = entry["configs"][config_name(skill, ads)]["levelShare"]
            bottom = 0.0
            for k in range(LEVELS):
                ax.bar(x, share[k], bottom=bottom, color=LEVEL_COLOURS[k], edgecolor="black", linewidth=0.5,
                       hatch=ads_hatch[ads])
                bottom += share[k]
        skill_ticks(ax)
        ax.set_ylim(0, 1)
        ax.set_title(f"track {t}: card level at the finish")
        ax.set_ylabel("share of runs")
        # The meter along the way, a typical run of each skill with ads closed
        ax = axes[1][c]
        for skill in SKILLS:
            run = entry["configs"][config_name(skill, "no-ads")]["typicalRun"]
            ax.plot([m[0] for m in run["meter"]], [m[1] for m in run["meter"]], color=SKILL_COLOURS[skill],
                    label=f"{skill} (seed {run['seed']}, level {run['level']})", linewidth=1.8)
        right = max(m[0] for skill in SKILLS for m in entry["configs"][config_name(skill, "no-ads")]["typicalRun"]["meter"])
        for k in range(1, LEVELS - 1):
            ax.axhline(k * METER_PER_LEVEL, color="grey", linestyle=":", linewidth=0.8)
            ax.text(right, k * METER_PER_LEVEL + 1, f"level {k} from here", color="grey", fontsize=8, ha="right")
        ax.set_title(f"track {t}: meter of a typical run, ads closed")
        ax.set_xlabel("distance along the track")
        ax.set_ylabel("meter + 20 per level")
        ax.set_ylim(bottom=min(-10, ax.get_ylim()[0]))
        ax.legend(fontsize=8, loc="lower left")
        # Gems per stage
        ax = axes[2][c]
        for (skill, ads), x in xs.items():
            cfg = entry["configs"][config_name(skill, ads)]
            ax.bar(x, cfg["gemsMean"], color=SKILL_COLOURS[skill], edgecolor="black", linewidth=0.5,
                   hatch=ads_hatch[ads])
        skill_ticks(ax)
        ax.set_title(f"track {t}: gems picked up per stage (mean)")
        ax.set_ylabel("gems")

    games = report["games"]
    # The whole game: trades, packs, merge visits
    ax = axes[3][0]
    for (skill, ads), x in xs.items():
        share = games[config_name(skill, ads)]["dealShare"] or 0
        ax.bar(x, share, color=SKILL_COLOURS[skill], edgecolor="black", linewidth=0.5, hatch=ads_hatch[ads])
    skill_ticks(ax)
    ax.set_ylim(0, 1.05)
    ax.set_title("trades that end in a deal")
    ax.set_ylabel("share of trades")

    ax = axes[3][1]
    values = sorted({int(b) for g in games.values() for b in g["dealBalances"]})
    width = 0.8 / len(SKILLS)
    for i, skill in enumerate(SKILLS):
        counts = [sum(games[config_name(skill, ads)]["dealBalances"].get(str(b), 0) for ads in ADS) for b in values]
        ax.bar([b + (i - 1) * width for b in values], counts, width=width, color=SKILL_COLOURS[skill], label=skill)
    ax.set_xticks(values)
    ax.set_title("balance at the deal, both ad settings")
    ax.set_xlabel("opponent's offer minus ours")
    ax.set_ylabel("deals")
    ax.legend(fontsize=8)

    ax = axes[3][2]
    for (skill, ads), x in xs.items():
        ax.bar(x, games[config_name(skill, ads)]["packsPerTenStages"], color=SKILL_COLOURS[skill],
               edgecolor="black", linewidth=0.5, hatch=ads_hatch[ads])
    skill_ticks(ax)
    ax.set_title("card packs opened per ten stages")
    ax.set_ylabel("packs")

    for ax, key, title, label in ((axes[3][3], "gemsSpentPerVisit", "gems spent per merge visit", "gems (mean)"),
                                  (axes[3][4], "affectionPerVisit", "affection gained per merge visit",
                                   "affection over all characters (mean)")):
        for (skill, ads), x in xs.items():
            ax.bar(x, games[config_name(skill, ads)][key] or 0, color=SKILL_COLOURS[skill], edgecolor="black",
                   linewidth=0.5, hatch=ads_hatch[ads])
        skill_ticks(ax)
        ax.set_title(title)
        ax.set_xlabel("visits that bought tokens")
        ax.set_ylabel(label)
    for c in range(5, cols):
        axes[3][c].axis("off")

    levels_legend = [Patch(facecolor=LEVEL_COLOURS[k], edgecolor="black", label=f"level {k}") for k in range(LEVELS)]
    ads_legend = [Patch(facecolor="white", edgecolor="black", hatch=ads_hatch[a],
                        label="ads closed" if a == "no-ads" else "ads watched") for a in ADS]
    fig.legend(handles=levels_legend + ads_legend, loc="upper center", ncol=6, bbox_to_anchor=(0.5, 0.965),
               fontsize=11)
    fig.tight_layout(rect=(0, 0, 1, 0.95))
    fig.savefig(path, dpi=80)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", default="build/default/app/velmoro")
    parser.add_argument("--seeds", type=int, default=50, help="games per skill and ad setting")
    parser.add_argument("--jobs", type=int, default=3, help="games played at once")
    parser.add_argument("--out", default="out")
    args = parser.parse_args()
    if args.seeds < 1:
        sys.exit("balance: --seeds must be 1 or more")
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="velmoro-balance-")
    jobs = [(skill, ads, seed) for skill in SKILLS for ads in ADS for seed in range(1, args.seeds + 1)]
    print(f"balance: {len(jobs)} games of {STAGES} stages, {args.jobs} at a time", flush=True)
    try:
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            games = list(pool.map(lambda j: run_game(args.exe, work, *j), jobs))
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        sys.exit(f"balance: a game failed: {e}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report = summarise(games, args.seeds)
    with open(os.path.join(args.out, "balance.json"), "w") as f:
        json.dump(report, f, indent=1)
    plot(report, os.path.join(args.out, "balance.png"))
    for entry in report["tracks"]:
        cells = []
        for skill in SKILLS:
            share = entry["configs"][config_name(skill, "no-ads")]["levelShare"]
            cells.append(f"{skill} " + "/".join(f"{round(100 * s)}" for s in share))
        print(f"balance: track {entry['track']} level 0/1/2/3 % without ads: " + ", ".join(cells))
    for skill in SKILLS:
        cells = []
        for ads in ADS:
            g = report["games"][config_name(skill, ads)]
            cells.append(f"{'watched' if ads == 'ads' else 'closed'} {g['fullScreenAdsPerTenMinutes']} "
                         f"({g['unaskedAdsPerTenMinutes']} unasked, closest two {g['closestUnaskedAdsSeconds']} s)")
        print(f"balance: {skill} full-screen ads per ten minutes, rewarded ads " + ", ".join(cells))
    print(f"balance: wrote {args.out}/balance.json and {args.out}/balance.png")


if __name__ == "__main__":
    main()
