#!/usr/bin/env bash
# The whole program's start, from exec to the end of its first frame of play (--exit-on-play), as a
# returning player meets it: headless, then in a window on SDL's offscreen driver with Mesa's software
# renderer. Each figure is over RUNS starts (default 20): the median and the maximum in ms.
#
#   scripts/cold-start.sh [PROGRAM]   (default: the release build's posewall; RUNS=N to change the count)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/release/posewall}"
runs="${RUNS:-20}"
if [ ! -x "$program" ]; then
    echo "cold-start: no program at $program (build the release preset first)" >&2
    exit 2
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# Prints "<median> <max>" in ms of RUNS starts of the command.
measure() {
    local times=() start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        if ! "$@" >/dev/null 2>"$data/err"; then
            echo "cold-start: the start failed: $*" >&2
            cat "$data/err" >&2
            exit 1
        fi
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
        m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "%.1f %.1f\n", m / 1000, t[NR] / 1000 }'
}

report() {
    local name="$1" target="$2" figures median max
    shift 2
    # One start not counted: it makes the data folder and its store, as only a first start does.
    "$@" >/dev/null 2>&1 || true
    figures=$(measure "$@")
    median=${figures% *}
    max=${figures#* }
    printf '%-8s median %6.1f ms, max %6.1f ms over %d starts (target: median <= %d ms)\n' \
        "$name" "$median" "$max" "$runs" "$target"
}

report headless 30 "$program" --headless --exit-on-play --seed 1 --data-dir "$data/headless"
SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    report window 250 "$program" --exit-on-play --seed 1 --data-dir "$data/window"
