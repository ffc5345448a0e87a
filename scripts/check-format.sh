#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (the repository's .clang-format) writes it,
# and names each such file; `scripts/check-format.sh --fix` rewrites them in place instead.
# Only files git knows are judged, so build trees and downloaded packages never count.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages clang-format
fix=0
[ "${1:-}" = "--fix" ] && fix=1
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.inl')
bad=()
for f in "${files[@]}"; do
    if [ $fix -eq 1 ]; then
        clang-format -i "$f"
    elif ! clang-format "$f" | cmp -s - "$f"; then
        bad+=("$f")
    fi
done
if [ ${#bad[@]} -gt 0 ]; then
    printf '%s: not formatted (scripts/check-format.sh --fix)\n' "${bad[@]}" >&2
    exit 1
fi
