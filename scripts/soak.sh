#!/usr/bin/env bash
# Long bot runs under the address and undefined-behaviour sanitizers, with the ads misbehaving, the
# network coming and going and now and then a frame as long as a stalled device gives, and the
# game's invariants checked after every stage; then one long
# run of the optimised build whose peak memory after 10 and after all its stages must agree.
#
# Before those, a table of short runs of the optimised build: seeds x network drops x consent
# answers, a few stages each, every one of which must end with exit 0.
#
#   scripts/soak.sh [STAGES_PER_SEED] [SEEDS] [RSS_STAGES]
#     defaults: 200 stages on each of 5 seeds (1,000 stages), the memory run 1,000 stages
#   JOBS=N runs N seeds at once (default 3). SEEDS=N (the environment, or `make soak SEEDS=N`) when
#   no second argument is given; 0 skips the sanitizer runs. RSS_STAGES=0 skips the memory run.
#   TABLE_STAGES=N stages per run of the table (default 4; 0 skips it).
set -uo pipefail
cd "$(dirname "$0")/.."

STAGES=${1:-200}
SEEDS=${2:-${SEEDS:-5}}
RSS_STAGES=${3:-1000}
JOBS=${JOBS:-3}
for arg in "STAGES_PER_SEED=$STAGES" "SEEDS=$SEEDS" "RSS_STAGES=$RSS_STAGES" "JOBS=$JOBS" "TABLE_STAGES=${TABLE_STAGES:-4}"; do
  if ! [[ ${arg#*=} =~ ^[0-9]+$ ]]; then
    echo "soak: ${arg%%=*} \"${arg#*=}\" is not a whole number (scripts/soak.sh [STAGES_PER_SEED] [SEEDS] [RSS_STAGES])" >&2
    exit 2
  fi
done
[ "$JOBS" -gt 0 ] || JOBS=1
SANITIZED=build/asan/app/velmoro
PLAIN=build/default/app/velmoro
OUT=out/soak
rm -rf "$OUT"
mkdir -p "$OUT"

# Every seed its own ad network: fill, latency, open failures and the viewer drawn from the seed
ads_for() {
  local seed=$1
  local fills=(0.3 0.6 0.9 1 0.5) fails=(0.1 0.3 0 0.2 0.5) lat=(0.2 1.5 0.5 3 0.8)
  local i=$((seed % 5))
  echo "fill=${fills[$i]},latency=${lat[$i]},fail-open=${fails[$i]},duration=2,viewer=random"
}

run_seed() {
  local seed=$1 exe=$2 stages=$3 tag=$4
  local dir="$OUT/$tag-$seed"
  mkdir -p "$dir/data"
  # The watchdog inside names a stage that never ends; this one catches a run that stops checking
  timeout 3h "$exe" --headless --bot --fresh --seed "$seed" --stages "$stages" --data-dir "$dir/data" \
    --ads "$(ads_for "$seed")" --net-flaps 120 --long-frames 60 --check-invariants --log-level info --log-file "$dir/log" \
    >"$dir/stdout" 2>"$dir/stderr"
  echo $? >"$dir/status"
}

export -f run_seed ads_for
export OUT

# One run of the table: its exit status and summary in one line
table_run() {
  local seed=$1 flaps=$2 consent=$3 stages=$4
  local dir="$OUT/table-$seed-$flaps-$consent"
  mkdir -p "$dir/data"
  timeout 10m "$PLAIN" --headless --bot --fresh --seed "$seed" --stages "$stages" --data-dir "$dir/data" \
    --net-flaps "$flaps" --consent "$consent" --check-invariants --log-level info --log-file "$dir/log" \
    >"$dir/stdout" 2>"$dir/stderr"
  local code=$?
  local summary
  summary=$(grep -h "velmoro: stages" "$dir/stdout" | head -1 | sed 's/, start-up.*//')
  printf '%-5s %-6s %-13s exit %-3s %s %s\n' "$seed" "$flaps" "$consent" "$code" "${summary:-no summary}" \
    "$(grep -h "invariant:" "$dir/log" | head -1)"
}
export -f table_run
export PLAIN

status=0
TABLE_STAGES=${TABLE_STAGES:-4}
if [ "$TABLE_STAGES" -gt 0 ]; then
  echo "soak: seeds x --net-flaps x --consent, $TABLE_STAGES stages each ($PLAIN)"
  echo "seed  flaps  consent       result"
  for seed in 3 11 22; do
    for flaps in off 4 30; do
      for consent in required obtained not-required error; do
        echo "$seed $flaps $consent"
      done
    done
  done | xargs -P "$JOBS" -L 1 bash -c 'table_run "$0" "$1" "$2" '"$TABLE_STAGES" | sort -n -k1,1 -k2,2 >"$OUT/table.txt"
  cat "$OUT/table.txt"
  failed=$(grep -vc " exit 0 " "$OUT/table.txt")
  echo "soak: table: $(wc -l <"$OUT/table.txt") runs, $failed not ending with exit 0"
  [ "$failed" = 0 ] || status=1
fi

if [ "$SEEDS" -gt 0 ]; then
  echo "soak: $SEEDS seeds x $STAGES stages under the sanitizers ($SANITIZED)"
  seq 1 "$SEEDS" | xargs -P "$JOBS" -I{} bash -c "run_seed {} $SANITIZED $STAGES asan"
else
  echo "soak: SEEDS is 0: no runs under the sanitizers"
fi
for dir in "$OUT"/asan-*; do
  [ -d "$dir" ] || continue
  seed=${dir##*-}
  code=$(cat "$dir/status")
  reports=$(grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$dir/stderr" "$dir/log" | awk -F: '{s+=$NF} END {print s+0}')
  violations=$(grep -c "invariant:" "$dir/log")
  summary=$(grep "velmoro: stages" "$dir/stdout" | head -1)
  stages=$(echo "$summary" | sed -n 's/.*stages \([0-9]*\),.*/\1/p')
  echo "seed $seed: exit $code, stages ${stages:-?}, sanitizer reports $reports, invariant violations $violations"
  grep -h "invariant:" "$dir/log" | head -3
  grep -hE -A3 "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$dir/stderr" | head -12
  if [ "$code" != 0 ] || [ "$reports" != 0 ] || [ "$violations" != 0 ] || [ "${stages:-0}" != "$STAGES" ]; then
    status=1
  fi
done

if [ "$RSS_STAGES" -gt 10 ]; then
  echo "soak: peak memory over $RSS_STAGES stages ($PLAIN)"
  run_seed 1 "$PLAIN" "$RSS_STAGES" rss
  dir="$OUT/rss-1"
  at10=$(sed -n 's/.*peak RSS \([0-9]*\) kB after 10 stages.*/\1/p' "$dir/log" | head -1)
  atEnd=$(sed -n "s/.*peak RSS \\([0-9]*\\) kB at exit after .*/\\1/p" "$dir/log" | head -1)
  echo "peak RSS: ${at10:-?} kB after 10 stages, ${atEnd:-?} kB after $RSS_STAGES (exit $(cat "$dir/status"))"
  if [ -z "$at10" ] || [ -z "$atEnd" ] || [ "$(cat "$dir/status")" != 0 ] || [ $((atEnd * 10)) -gt $((at10 * 11)) ]; then
    echo "soak: peak memory grew by more than 10 %, or the run failed"
    status=1
  fi
fi
[ $status = 0 ] && echo "soak: passed" || echo "soak: FAILED (logs in $OUT)"
exit $status
