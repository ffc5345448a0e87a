#!/usr/bin/env bash
# Builds the browser build (the web preset) and serves its page on this machine.
# scripts/web.sh [port] (default 8080). POSEWALL_WEB_HOST=0.0.0.0 serves it to the local network
# too (to open it on a phone); by default only this machine reaches it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages "${POSEWALL_WEB_PACKAGES[@]}"
posewall_web_env
posewall_build web
port="${1:-8080}"
host="${POSEWALL_WEB_HOST:-127.0.0.1}"
echo "Posewall in the browser: http://${host}:${port}/  (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind "$host" --directory build/web/page
