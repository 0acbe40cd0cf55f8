#!/usr/bin/env bash
# Every screen of the game on one sheet: headless bot runs with screenshots, then a contact sheet
# of them with a caption under each picture, in out/contact-sheet.png.
#   scripts/shots.sh BUILD_DIR
set -euo pipefail
build=${1:-build/default}
bin="$build/app/velmoro"
# SHOTS_LANG=de: the game starts in that language, as on a system that prefers it
lang=${SHOTS_LANG:-en}
export SDL_PREFERRED_LOCALES=$lang
suffix=$([ "$lang" = en ] || echo "-$lang")
out=out/shots$suffix
rm -rf "$out" && mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The first stages from a fresh start: boot, intro, the run (the bot holds its first drag so the
# hint shows), settings, results, a card pack, the book, the trade
"$bin" --headless --bot --bot-first-drag-delay 1 --fresh --seed 1 --stages 4 --data-dir "$data/run" --screenshots "$out/run" --log-level warn
cp -r "$data/run" "$data/give"
# A trade with the collection those stages won: the bot throws cards this time
"$bin" --headless --bot --seed 2 --scene TradeScene --seconds 12 --data-dir "$data/run" \
  --screenshots "$out/trade" --log-level warn
# The balance on the giving side: a trade from the same progress with only top cards in hand, so
# the bot's first card outweighs the opponent's
cards=$("$bin" save get CardDB --data-dir "$data/give" |
  /usr/bin/python3 -c 'import json, sys; c = json.load(sys.stdin); [r.update(currentCardAmount=[0, 0, 0, 1]) for r in c]; print(json.dumps(c))')
"$bin" save set CardDB "$cards" --data-dir "$data/give"
"$bin" --headless --bot --seed 2 --scene TradeScene --seconds 12 --data-dir "$data/give" --screenshots "$out/give" --log-level warn
# The merge screen, left alone
"$bin" --headless --fresh --seed 1 --scene MergeScene --seconds 3 --data-dir "$data/merge" \
  --screenshots "$out/merge" --log-level warn
# The merge screen played with gems to spend: a drag with its target lit, and a complete character
"$bin" save set gems 150 --new --data-dir "$data/merge-play" >/dev/null
"$bin" --headless --bot --seed 1 --scene MergeScene --seconds 40 --data-dir "$data/merge-play" \
  --screenshots "$out/merge-play" --log-level warn
rm -f "$out"/merge-play/*-MergeScene.png "$out"/merge-play/*-exit.png
# The first run's trade ends with nothing thrown: the trade run's pictures stand for the trade
rm -f "$out"/run/*-TradeScene.png "$out"/run/*-trade-*.png
/usr/bin/python3 scripts/contact_sheet.py "out/contact-sheet$suffix.png" "$out/run" "$out/trade" "$out/give" "$out/merge" "$out/merge-play"
