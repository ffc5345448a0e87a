#!/usr/bin/env bash
# The whole program's start as a returning player meets it, headless and then in a window on SDL's
# offscreen driver with Mesa's software renderer (540 x 960, as the render benchmarks draw): each run
# is --exit-on-play, timed from the exec to the moment the program says play began (its first frame
# of play wholly drawn), and to its exit (teardown included). Each figure is over RUNS starts
# (default 20): the median and the maximum in ms.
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

# "<median> <max>" in ms of a list of microsecond figures, one a line.
summary() {
    sort -n | awk '{ t[NR] = $1 } END {
        m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "%.1f %.1f\n", m / 1000, t[NR] / 1000 }'
}

failed() {
    echo "cold-start: the start failed: $*" >&2
    cat "$data/said" >&2
    exit 1
}

# One start read as it runs: appends the microseconds to its saying play began to the file play.
start_to_play() {
    local start shown="" line status
    start=$(date +%s%N)
    exec {out}< <("$@" 2>&1; echo "exit status $?")
    : >"$data/said"
    while IFS= read -r line <&"$out"; do
        if [ -z "$shown" ] && [[ $line == *"play began at frame"* ]]; then shown=$(date +%s%N); fi
        [[ $line == "exit status "* ]] && status=${line#exit status } && break
        printf '%s\n' "$line" >>"$data/said"
    done
    exec {out}<&-
    if [ "${status:-1}" != 0 ] || [ -z "$shown" ]; then failed "$@"; fi
    echo $(((shown - start) / 1000)) >>"$data/play"
}

# One start with its output thrown away: appends the microseconds to its exit to the file exit.
start_to_exit() {
    local start end
    start=$(date +%s%N)
    "$@" >"$data/said" 2>&1 || failed "$@"
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) >>"$data/exit"
}

report() {
    local name="$1" target="$2" play whole
    shift 2
    # One start not counted: it makes the data folder and its store, as only a first start does.
    "$@" >/dev/null 2>&1 || true
    : >"$data/play"
    : >"$data/exit"
    for ((i = 0; i < runs; i++)); do
        start_to_play "$@"
        start_to_exit "$@"
    done
    play=$(summary <"$data/play")
    whole=$(summary <"$data/exit")
    printf '%-8s to play: median %6.1f ms, max %6.1f ms; to exit: median %6.1f ms, max %6.1f ms (%d starts; target: to play <= %d ms)\n' \
        "$name" "${play% *}" "${play#* }" "${whole% *}" "${whole#* }" "$runs" "$target"
}

report headless 30 "$program" --headless --exit-on-play --seed 1 --data-dir "$data/headless"
SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    report window 250 "$program" --exit-on-play --seed 1 --screen 540x960 --data-dir "$data/window"
