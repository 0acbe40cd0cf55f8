#!/usr/bin/env bash
# Long bot runs under the address and undefined-behaviour sanitizers, with the ads misbehaving and
# the network coming and going, and the game's invariants checked after every stage; then one long
# run of the optimised build whose peak memory after 10 and after all its stages must agree.
#
#   scripts/soak.sh [STAGES_PER_SEED] [SEEDS] [RSS_STAGES]
#     defaults: 200 stages on each of 5 seeds (1,000 stages), the memory run 1,000 stages
#   JOBS=N runs N seeds at once (default 3). RSS_STAGES=0 skips the memory run.
set -uo pipefail
cd "$(dirname "$0")/.."

STAGES=${1:-200}
SEEDS=${2:-5}
RSS_STAGES=${3:-1000}
JOBS=${JOBS:-3}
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
    --ads "$(ads_for "$seed")" --net-flaps 120 --check-invariants --log-level info --log-file "$dir/log" \
    >"$dir/stdout" 2>"$dir/stderr"
  echo $? >"$dir/status"
}

export -f run_seed ads_for
export OUT

status=0
echo "soak: $SEEDS seeds x $STAGES stages under the sanitizers ($SANITIZED)"
seq 1 "$SEEDS" | xargs -P "$JOBS" -I{} bash -c "run_seed {} $SANITIZED $STAGES asan"
for dir in "$OUT"/asan-*; do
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
