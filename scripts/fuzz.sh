#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each: first over its kept regression inputs (fuzz/regressions/<target>/),
# then for the given seconds from its seed corpus (fuzz/corpus/<target>/). New inputs a run finds go
# to build/fuzz/work/<target>/, never into the committed corpus; a fault is saved there as crash-*.
#
#   scripts/fuzz.sh [seconds] [target...]      (default 10 seconds each, every target)
#
# Prints one line per target: executions, CPU seconds and the result. Exits 1 when any target
# found a fault or failed a regression input.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages
seconds="${1:-10}"
[ $# -gt 0 ] && shift
posewall_build fuzz --target fuzz_all -j4 >/dev/null

bin=build/fuzz/fuzz
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(find fuzz/targets -name '*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
fi

failed=0
for t in "${targets[@]}"; do
    exe="$bin/fuzz_$t"
    [ -x "$exe" ] || { echo "fuzz $t: no such target"; failed=1; continue; }
    work="build/fuzz/work/$t"
    mkdir -p "$work/found"
    logfile="$work/last-run.log"
    if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
        if ! "$exe" fuzz/regressions/"$t"/* >"$work/regressions.log" 2>&1; then
            echo "fuzz $t: a regression input fails again (see $work/regressions.log)"
            failed=1
            continue
        fi
    fi
    corpus=()
    [ -d "fuzz/corpus/$t" ] && corpus=("fuzz/corpus/$t")
    # CPU time of the run (user + system), which is what a busy machine leaves of the seconds given.
    start=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
    set +e
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/found" "${corpus[@]}" >"$logfile" 2>&1
    rc=$?
    set -e
    end=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
    ticks=$(getconf CLK_TCK)
    cpu=$(awk -v a="$start" -v b="$end" -v t="$ticks" 'BEGIN { printf "%.1f", (b - a) / t }')
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logfile" | tail -1)
    if [ $rc -eq 0 ]; then
        echo "fuzz $t: ${execs:-?} executions, ${cpu} CPU s, no fault"
    else
        echo "fuzz $t: FAULT after ${execs:-?} executions (see $logfile; the input is $work/crash-* or similar)"
        failed=1
    fi
done
exit $failed
