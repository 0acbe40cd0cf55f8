#!/usr/bin/env bash
# `make test`: runs every test through ctest and prints one line per test binary, the output of
# each failed test in full, ctest's own summary lines, and last a line "N passed, N failed".
# Exits non-zero when any test failed or did not run. TEST_LABELS=REGEX runs only the tests whose
# label (their binary's name) matches.
set -uo pipefail
build="${1:-build/default}"
jobs="${2:-2}"
select=()
if [ -n "${TEST_LABELS:-}" ]; then select=(-L "$TEST_LABELS"); fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Which binary each test belongs to: ctest's listing names the command of every test
ctest --test-dir "$build" "${select[@]}" --show-only=json-v1 >"$work/list.json" 2>"$work/list.err" || {
  cat "$work/list.err" >&2
  echo "test: ctest could not list the tests in $build" >&2
  exit 1
}
# (a cross build runs its tests under an emulator: the binary is then the first word of the command
# that lies in the build tree)
awk -v tree="$(cd "$build" && pwd)/" '
  /"command" : *$/ { want = 1; first = ""; next }
  want && /^ *"/   {
    gsub(/^ *"|",? *$/, "")
    if (first == "") first = $0
    if (index($0, tree) != 1) next
    n = split($0, p, "/"); exe = p[n]; want = 0; next
  }
  want && /^ *\]/  { n = split(first, p, "/"); exe = p[n]; want = 0; next }
  /"name" : "/ && exe != "" {
    line = $0; sub(/^ *"name" : "/, "", line); sub(/",? *$/, "", line)
    print exe "\t" line; exe = ""
  }' "$work/list.json" >"$work/binaries.tsv"

ctest --test-dir "$build" "${select[@]}" -j "$jobs" --output-junit "$work/junit.xml" >"$work/ctest.log" 2>&1
ctest_status=$?

if [ ! -s "$work/junit.xml" ]; then
  cat "$work/ctest.log"
  echo "0 passed, 0 failed"
  echo "test: ctest wrote no results" >&2
  exit 1
fi

# One line per binary, then every failure's output (XML entities undone), then the totals
awk -v binaries="$work/binaries.tsv" '
  BEGIN {
    FS = "\t"
    while ((getline l < binaries) > 0) { split(l, f, "\t"); owner[f[2]] = f[1] }
    FS = " "
  }
  function attr(s, name,   r) {
    r = s; if (!sub(".*" name "=\"", "", r)) return ""; sub(/".*/, "", r); return r
  }
  function unxml(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
    return s
  }
  /<testcase / {
    name = unxml(attr($0, "name")); status = attr($0, "status"); t = attr($0, "time") + 0
    bin = (name in owner) ? owner[name] : "(unknown binary)"
    if (!(bin in seen)) { seen[bin] = 1; order[++nbins] = bin }
    time[bin] += t
    if (status == "run") { pass[bin]++; passed++ }
    else if (status == "skipped" || status == "disabled") { skip[bin]++ }
    else { fail[bin]++; failed++; failing = 1; report = report "\n=== FAILED: " name " (" bin ", " status ")\n" }
    next
  }
  /<system-out>/ && failing { capture = 1; sub(/.*<system-out>/, "") }
  capture {
    line = $0
    if (line ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", line); capture = 0; failing = 0 }
    report = report unxml(line) "\n"
    next
  }
  /<\/testcase>/ { failing = 0 }
  END {
    for (i = 1; i <= nbins; i++) {
      b = order[i]
      extra = skip[b] ? sprintf(", %d skipped", skip[b]) : ""
      printf "%-28s %5d passed, %d failed%s  (%.1f s)\n", b, pass[b], fail[b], extra, time[b]
    }
    if (report != "") printf "%s", report
    summary = sprintf("%d passed, %d failed", passed, failed)
    print summary > "/dev/stderr"
  }' "$work/junit.xml" 2>"$work/totals"

# ctest's own summary lines (the percentage, the failed list, the total time)
grep -E "tests passed|tests failed|Total Test time|^The following tests|^[[:space:]]+[0-9]+ - " "$work/ctest.log" || true
totals="$(cat "$work/totals")"
echo "$totals"
case "$totals" in
  "0 passed, 0 failed") exit 1 ;;
  *" 0 failed") [ "$ctest_status" -eq 0 ] || exit 1 ;;
  *) exit 1 ;;
esac
