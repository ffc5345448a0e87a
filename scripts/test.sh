#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds every target and runs the tests.
# scripts/test.sh [debug|release|asan] (default debug); extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages
preset="${1:-debug}"
[ $# -gt 0 ] && shift
posewall_build "$preset"
ctest --preset "$preset" "$@"
