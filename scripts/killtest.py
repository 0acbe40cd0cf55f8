#!/usr/bin/env python3
"""Crash-kill test: the headless bot is killed with SIGKILL at random moments, some of them inside
a grouped save (the store's VELMORO_KILL_IN_GROUP hook), and after every kill the store must open
with every key holding a value of its declared type, "StageNum" must not have gone back, no owned
card count may have dropped except across the trade, a group cut short must have left none
of its values behind, and the merge economy must hold (see check_merge).

Usage: killtest.py APP [KILLS] [SEED]
"""
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Every key the game stores, with its declared type, and each record type's fields: read from the
# game itself (`velmoro save keys --json`) by load_keys
DECLARED = {}
RECORD_FIELDS = {}
TRADE_AT = 1      # the one stage whose end may lower a card count (cards given in a trade)


def load_keys(app):
    """The game's key table: each key's type tag, and the fields of the records its lists hold"""
    table = json.loads(subprocess.run([app, "save", "keys", "--json"], check=True, capture_output=True,
                                      text=True).stdout)
    for entry in table:
        DECLARED[entry["key"]] = entry["type"]
        if "fields" in entry:
            RECORD_FIELDS[entry["type"][len("list:"):]] = entry["fields"]


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool) and -2**31 <= v < 2**31


def fits(kind, v):
    if kind == "int":
        return is_int(v)
    if kind == "float":
        return isinstance(v, (int, float)) and not isinstance(v, bool)
    if kind == "bool":
        return isinstance(v, bool)
    if kind == "string":
        return isinstance(v, str)
    if kind == "ints":
        return isinstance(v, list) and all(is_int(e) for e in v)
    if kind.startswith("list:"):
        element = kind[5:]
        if not isinstance(v, list):
            return False
        if element in ("int", "float"):
            return all(fits(element, e) for e in v)
        fields = RECORD_FIELDS.get(element)
        return all(isinstance(e, dict) and (fields is None or
                   (set(e) == set(fields) and all(fits(k, e[f]) for f, k in fields.items()))) for e in v)
    return False


def read_store(data):
    """Every key's stored text, read the way the game reads it (the log folded in)"""
    db = sqlite3.connect(os.path.join(data, "save.db"))
    try:
        if not db.execute("SELECT 1 FROM sqlite_schema WHERE name = 'save'").fetchone():
            return {}   # killed before the store's first commit
        return dict(db.execute("SELECT key, value FROM save"))
    finally:
        db.close()


def counts(rows):
    out = {}
    for key in ("CardDB", "OpponentCardDB"):
        if key in rows:
            for i, record in enumerate(json.loads(rows[key])["v"]):
                for level, n in enumerate(record["currentCardAmount"]):
                    out[(key, i, level)] = n
    return out


def merge_content():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "content", "merge.json")) as f:
        return set(json.load(f)["board"]["locked"])


LOCKED = merge_content()


def units(level):
    """A token's worth in level 1 tokens: two of one level merge into one of the next"""
    return 1 << (level - 1) if level > 0 else 0


def read_events(data):
    """This run's merge and stage events from the analytics file beside the store, in order; a
    line cut short by the kill was being written, so the save it comes before never happened"""
    path = os.path.join(data, "analytics.jsonl")
    events = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                try:
                    event = json.loads(line)
                except ValueError:
                    continue
                if event.get("name") in ("merge_buy", "merge_feed", "merge_merge", "stage_start"):
                    events.append(event)
        os.remove(path)
    return events


def apply(ledger, events, faults=None):
    out = {"bought": ledger["bought"], "fed": ledger["fed"], "favor": dict(ledger["favor"]), "gems": ledger["gems"]}
    for e in events:
        p = e.get("params", {})
        if e["name"] == "merge_buy":
            out["bought"] += 1
            if faults is not None and out["gems"] is not None and p["gems"] != out["gems"] - p["price"]:
                faults.append("merge: a purchase took %d gems, not its price %d" % (out["gems"] - p["gems"], p["price"]))
            out["gems"] = p["gems"]
        elif e["name"] == "merge_feed":
            out["fed"] += units(p["level"])
            out["favor"][p["character"]] = out["favor"].get(p["character"], 0) + p["favor"]
        elif e["name"] == "stage_start":
            out["gems"] = None   # gems are picked up from here on: the store alone knows them
    return out


def check_merge(rows, events, ledger, faults):
    """The merge economy, from the store and the game's own analytics events (each written just
    before the save it announces, so the kill may leave the last one without its save):
    no token in a locked slot; every token on the boards was bought and not yet fed; each
    character's affection is what was fed to it; right after a purchase, the gems stored are what
    that purchase left (no token without its price, no price without its token)."""
    boards = [b["slotStates"] for b in json.loads(rows["slotstatesList"])["v"]] if "slotstatesList" in rows else []
    favor = json.loads(rows["favorabilityList"])["v"] if "favorabilityList" in rows else []
    gems = json.loads(rows["gems"])["v"] if "gems" in rows else 0
    for c, board in enumerate(boards):
        for s in LOCKED:
            if s < len(board) and board[s] != 0:
                faults.append("merge: board %d holds a level %d token in locked slot %d" % (c, board[s], s))
    on_boards = sum(units(level) for board in boards for level in board)
    tries = [events] + ([events[:-1]] if events and events[-1]["name"].startswith("merge_") else [])
    for attempt in tries:
        after = apply(ledger, attempt)
        if on_boards != after["bought"] - after["fed"]:
            continue
        if any(abs(after["favor"].get(c, 0) - f) > 1e-3 for c, f in enumerate(favor)):
            continue
        if after["gems"] is not None and gems != after["gems"]:
            faults.append("merge: %d gems stored right after a purchase that left %d" % (gems, after["gems"]))
        apply(ledger, attempt, faults)
        return after
    after = apply(ledger, events)
    faults.append("merge: the boards hold %d level 1 tokens' worth and affection %s, but %d were bought, %d fed "
                  "and %s fed by character" % (on_boards, favor, after["bought"], after["fed"], after["favor"]))
    return after


def check(app, data, last, faults):
    if not os.path.exists(os.path.join(data, "save.db")):
        return last   # killed before the store was made
    aside = [f for f in os.listdir(data) if ".broken-" in f]
    if aside:
        faults.append("the store was moved aside: %s" % aside)
        return last
    tool = subprocess.run([app, "save", "dump", "--data-dir", data], capture_output=True, text=True)
    if tool.returncode != 0:
        faults.append("save dump failed: %s" % tool.stderr.strip())
        return last
    rows = read_store(data)
    for key, text in rows.items():
        stored = json.loads(text)
        if key not in DECLARED:
            faults.append("unknown key %s" % key)
        elif stored["t"] != DECLARED[key] and not (DECLARED[key] == "float" and stored["t"] == "int"):
            faults.append("%s holds %s, not %s" % (key, stored["t"], DECLARED[key]))
        elif not fits(DECLARED[key], stored["v"]):
            faults.append("%s does not decode as %s: %s" % (key, DECLARED[key], text[:80]))
    stage = json.loads(rows["StageNum"])["v"] if "StageNum" in rows else 0
    if stage < last["stage"]:
        faults.append("StageNum went back from %d to %d" % (last["stage"], stage))
    now = counts(rows)
    if last["stage"] > TRADE_AT or stage < TRADE_AT:
        for place, n in last["counts"].items():
            if now.get(place, 0) < n:
                faults.append("%s[%d] level %d went down from %d to %d" % (place + (n, now.get(place, 0))))
    cut = os.path.join(data, "group-kill.json")
    if os.path.exists(cut):
        with open(cut) as f:
            before = json.load(f)
        for key, text in before.items():
            if rows.get(key) != text:
                faults.append("a group cut short left %s behind" % key)
        os.remove(cut)
        last["groups"] += 1
    events = read_events(data)
    last["merge"]["gems"] = json.loads(rows["gems"])["v"] if "gems" in rows else None
    merge = check_merge(rows, events, last["merge"], faults)
    merge["visits_cut"] = last["merge"].get("visits_cut", 0) + (1 if events and events[-1]["name"].startswith("merge_") else 0)
    return {"stage": stage, "counts": now, "groups": last["groups"], "merge": merge}


def main():
    app = os.path.abspath(sys.argv[1])
    load_keys(app)
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    faults = []
    last = {"stage": 0, "counts": {}, "groups": 0, "merge": {"bought": 0, "fed": 0, "favor": {}, "gems": None}}
    with tempfile.TemporaryDirectory(prefix="velmoro-kill-") as data:
        for kill in range(kills):
            env = dict(os.environ)
            in_group = kill % 4 == 3
            if in_group:
                env["VELMORO_KILL_IN_GROUP"] = str(rng.randint(1, 4))
            command = [app, "--headless", "--bot", "--seed", str(seed * 1000 + kill), "--stages", "1000000",
                       "--data-dir", data, "--log-level", "off"] + (["--fresh"] if kill == 0 else [])
            game = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + (2.0 if in_group else rng.uniform(0.005, 0.25))
            while game.poll() is None and time.monotonic() < deadline:
                time.sleep(0.001)
            if game.poll() is None:
                game.send_signal(signal.SIGKILL)
            code = game.wait()
            if code != -signal.SIGKILL:
                faults.append("kill %d: the game ended by itself with %d" % (kill, code))
            before = len(faults)
            last = check(app, data, last, faults)
            for fault in faults[before:]:
                print("killtest: kill %d: %s" % (kill, fault))
    if kills >= 8 and last["groups"] == 0:
        faults.append("no kill landed inside a grouped save")
    print("killtest: %d kills (%d inside a grouped save, %d inside a merge visit), reached stage %d, "
          "%d tokens bought and %d fed, %d faults"
          % (kills, last["groups"], last["merge"].get("visits_cut", 0), last["stage"], last["merge"]["bought"],
             last["merge"]["fed"], len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
