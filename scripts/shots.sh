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
# A trade with the collection those stages won: the bot throws cards this time
"$bin" --headless --bot --seed 2 --scene TradeScene --seconds 12 --data-dir "$data/run" \
  --screenshots "$out/trade" --log-level warn
# The merge screen, left alone
"$bin" --headless --fresh --seed 1 --scene MergeScene --seconds 3 --data-dir "$data/merge" \
  --screenshots "$out/merge" --log-level warn
# The first run's trade ends with nothing thrown: the trade run's pictures stand for the trade
rm -f "$out"/run/*-TradeScene.png "$out"/run/*-trade-*.png
/usr/bin/python3 scripts/contact_sheet.py "out/contact-sheet$suffix.png" "$out/run" "$out/trade" "$out/merge"
