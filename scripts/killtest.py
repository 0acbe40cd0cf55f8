#!/usr/bin/env python3
"""Crash-kill test: the headless bot is killed with SIGKILL at random moments, some of them inside
a grouped save (the store's VELMORO_KILL_IN_GROUP hook), and after every kill the store must open
with every key holding a value of its declared type, "StageNum" must not have gone back, no owned
card count may have dropped except across the trade, and a group cut short must have left none
of its values behind.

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

# Every key the game stores, with its declared type
DECLARED = {
    "StageNum": "int", "TmpStageNum": "int", "CardDB": "list:CardDB", "OpponentCardDB": "list:OpponentCardDB",
    "IsTradeUI": "int", "gems": "int", "isCardPackOpened": "bool", "Percentage": "float",
    "currentCharNo": "int", "favorGradetList": "list:int", "favorabilityList": "list:float",
    "slotStateList": "list:int", "slotstatesList": "list:SlotState", "isIllustTutorial": "bool", "buyCount": "int",
    "soundOn": "bool", "hapticsOn": "bool", "language": "string", "reducedMotion": "bool", "largerText": "bool", "ConsentDecision": "string",
}
RECORD_FIELDS = {
    "CardDB": {"currentCardLevel": "int", "currentCardPower": "ints", "currentCardAmount": "ints"},
    "OpponentCardDB": {"currentCardPower": "ints", "currentCardAmount": "ints"},
}
MERGE_EVERY = 5   # the merge scene's stages, a dead end until that scene lands: stepped over
TRADE_AT = 1      # the one stage whose end may lower a card count (cards given in a trade)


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
    return {"stage": stage, "counts": now, "groups": last["groups"]}


def main():
    app = os.path.abspath(sys.argv[1])
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    faults = []
    last = {"stage": 0, "counts": {}, "groups": 0}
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
            # The merge scene's stages are a dead end for now: step over them as a player cannot
            if last["stage"] > 0 and last["stage"] % MERGE_EVERY == 0:
                subprocess.run([app, "save", "set", "StageNum", str(last["stage"] + 1), "--data-dir", data],
                               check=True, capture_output=True)
    if kills >= 8 and last["groups"] == 0:
        faults.append("no kill landed inside a grouped save")
    print("killtest: %d kills (%d inside a grouped save), reached stage %d, %d faults"
          % (kills, last["groups"], last["stage"], len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
