#!/usr/bin/env bash
# Builds the web preset and runs the browser tests under web/tests in headless chromium.
# Installs what that needs (emscripten, acorn, chromium; puppeteer-core from the lock file).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages "${POSEWALL_WEB_PACKAGES[@]}"
posewall_web_env
posewall_build web -j "${POSEWALL_JOBS:-6}"
cd web/tests
npm ci --no-audit --no-fund --loglevel=error
node --test
