#!/usr/bin/env bash
# Runs every fuzz target of a `make fuzz` build for SECONDS each (or RUNS inputs, whichever ends
# first), from the seed corpus in fuzz/corpus/<target>; new inputs are kept under BUILD/corpus,
# crashes under BUILD/crashes. Prints one line per target with the number of inputs it ran.
# Usage: scripts/fuzz.sh BUILD SECONDS [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2 runs=${3:--1}
failed=0
mkdir -p "$build/crashes"
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  target=${name#fuzz_}
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/$name.log"
  if "$bin" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz: $name: ${inputs:-?} inputs, no crash"
  else
    echo "fuzz: $name: FAILED (see $log and $build/crashes/)"
    grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5 || true
    failed=1
  fi
done
exit $failed
