#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds every target and runs the tests.
# scripts/test.sh [debug|release|asan] (default debug); extra arguments go to ctest.
#
# Before CTest, which runs every test in a process of its own, the layer check runs on the tree and
# each test program runs once whole, its tests in one process in shuffled order, so a test that
# leaves state behind for another shows. The seed is printed; POSEWALL_TEST_SEED=N repeats an order.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages
preset="${1:-debug}"
[ $# -gt 0 ] && shift
posewall_build "$preset"

failed=()
if ! bash scripts/check-layers.sh; then
    failed+=("the layer check")
fi

tests_dir="build/$preset/tests"
seed="${POSEWALL_TEST_SEED:-$((RANDOM % 99999 + 1))}"
mapfile -t programs < <(find "$tests_dir" -maxdepth 1 -type f -name 'posewall_*_tests' -perm -u+x | sort)
[ ${#programs[@]} -gt 0 ] || { echo "no test programs under $tests_dir" >&2; exit 2; }
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
# The programs side by side, as CTest runs its tests; each in the folder CTest runs it from.
pids=()
for p in "${programs[@]}"; do
    name="$(basename "$p")"
    (cd "$tests_dir" && "./$name" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1) &
    pids+=($!)
done
for i in "${!programs[@]}"; do
    name="$(basename "${programs[$i]}")"
    if wait "${pids[$i]}"; then
        ran="$(sed -n 's/^\[==========\] \([0-9]* tests\?\) from .* ran.*/\1/p' "$logs/$name.log")"
        echo "$name, whole (seed $seed): ${ran:-no tests} passed"
    else
        echo "$name, whole (seed $seed): FAILED"
        grep -E '^\[  FAILED  \] [^ ]+ \(|: Failure$' "$logs/$name.log" | head -40 || tail -20 "$logs/$name.log"
        failed+=("$name run whole")
    fi
done

rc=0
ctest --preset "$preset" "$@" || rc=$?
if [ ${#failed[@]} -gt 0 ]; then
    echo "Besides CTest, failed: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')"
    echo "$((${#programs[@]} + 1 - ${#failed[@]})) passed, ${#failed[@]} failed"
    exit 1
fi
exit "$rc"
