#!/usr/bin/env bash
# The long soak: the autoplay plays RUNS runs (default 1000) with one wrong pose in five, printing the
# resident memory and the live objects after each. Passes when the resident memory after the last
# run is within 5% of that after run 100, and every run of a level began with the same count of live
# objects. The whole report is kept in OUT (default: a temporary file, named at the end).
#
#   scripts/soak.sh [PROGRAM]   (default: the release build's posewall; RUNS=N, OUT=FILE, SEED=S)
#
# Under the sanitizers (PROGRAM=build/asan/posewall) the memory figure means nothing, the allocator
# keeping freed blocks aside on purpose: there the soak passes when the run ends cleanly with no report.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/release/posewall}"
runs="${RUNS:-1000}"
out="${OUT:-$(mktemp --suffix=.soak.txt)}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
if [ ! -x "$program" ]; then
    echo "soak: no program at $program" >&2
    exit 2
fi

# A sanitizer build's allocator keeps freed blocks aside, so its resident memory only grows.
sanitized=0
if ldd "$program" 2>/dev/null | grep -q libasan; then sanitized=1; fi

start=$(date +%s)
status=0
"$program" --headless --autoplay --levels "$runs" --fast --mistakes 0.2 --seed "${SEED:-7}" \
    --report-memory --data-dir "$data" >"$out" 2>"$out.err" || status=$?
seconds=$(($(date +%s) - start))
echo "soak: $runs runs in ${seconds} s, exit status $status; report in $out, errors in $out.err"
if [ "$status" -ne 0 ] || grep -qE "ERROR: AddressSanitizer|runtime error:|LeakSanitizer" "$out.err"; then
    echo "soak: FAILED (the run did not end cleanly)"
    exit 1
fi

# memory: level N, record R, rss K KiB, objects M
# A level past the table's records is played on a record drawn at each load, so a level's runs may
# play several records: the figure is kept per level and record. A gem still flying to the counter
# from the run before counts at a first press, so each one is the lowest of its runs: every level
# played on one record must give the same, which a leak (a floor that rises) cannot.
awk -v runs="$runs" -v sanitized="$sanitized" '
    /^memory: / {
        n++
        level = $3; sub(",", "", level)
        record = $5; sub(",", "", record)
        rss[n] = $7
        objects = $NF
        if (objects == "-") next
        key = record SUBSEP level
        if (!(key in low) || objects + 0 < low[key]) low[key] = objects + 0
    }
    END {
        if (n < runs || n < 100) { print "soak: FAILED (only " n " runs reported)"; exit 1 }
        for (key in low) {
            split(key, part, SUBSEP)
            r = part[1]; level = part[2]
            if (!(r in first)) { first[r] = low[key]; firstLevel[r] = level; records++ }
            else if (low[key] != first[r]) {
                varied++
                if (varied <= 5) printf "soak: level %s (record %s) began with %d live objects, level %s with %d\n", level, r, low[key], firstLevel[r], first[r]
            }
            levels++
        }
        growth = (rss[n] - rss[100]) * 100.0 / rss[100]
        printf "soak: resident memory after run 100: %d KiB, after run %d: %d KiB (%+.1f%%)\n", rss[100], n, rss[n], growth
        printf "soak: live objects at the start of %d levels and records over %d records: %d unlike the other levels of their record\n", levels, records, varied
        if (sanitized) print "soak: (a sanitizer build: its memory figure is not judged)"
        if (varied > 0 || (!sanitized && (growth > 5.0 || growth < -5.0))) { print "soak: FAILED"; exit 1 }
        print "soak: passed"
    }' "$out"
