#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds the release program and runs it.
# Arguments go to the program: scripts/run.sh --frames 300
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages
posewall_build release --target posewall
exec ./build/release/posewall "$@"
