#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. Every library is built with
# the repository root on its include path, so the compiler accepts any include; this check is what
# keeps the layers apart:
#   harness -> app -> game side -> sdk -> engine
# and, inside the game side, one way from the scenes down to the model and the helpers:
#   layout -> ui -> ads -> game -> services -> analytics -> shop -> model -> foundation
# (the screens read the flow and the flow reaches them only through game/GameView.h; the model is
# what shop, analytics and services read). A layer includes only itself and the layers below it. Shipped code (every layer but harness)
# never includes tests/, bench/, harness/, fuzz/ or tools/, and benchmarks do not include tests/:
# code both need lives in harness/, which includes neither. A path is judged by where it points
# ("engine/../game/x.h" is the game side), and an include named by a macro, which no script can
# follow, is refused outside tests/.
# scripts/check-layers.sh [root]: checks the tree at root (default: this repository). Prints
# file:line and the include for each offence and exits 1 when there is any.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

dirs=()
for d in engine sdk foundation model game shop ui ads analytics services layout app harness bench tests; do
    [ -d "$d" ] && dirs+=("$d")
done
[ ${#dirs[@]} -eq 0 ] && { echo "check-layers: no source folders under $(pwd)" >&2; exit 2; }

mapfile -d '' files < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' \
    -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z)
[ ${#files[@]} -eq 0 ] && exit 0
exec awk '
function layer(top) {
    if (top == "engine") return 0
    if (top == "sdk") return 1
    if (top ~ /^(foundation|model|game|shop|ui|ads|analytics|services|layout)$/) return 2
    if (top == "app") return 3
    if (top == "harness") return 4
    return -1
}
# Folders of the repository that no layer stands on.
function outside(top) {
    return top == "tests" || top == "bench" || top == "fuzz" || top == "tools"
}
# The order of the folders of the game side, lowest first.
function side(top) {
    return index(" foundation model shop analytics services game ads ui layout ", " " top " ")
}
function name(top) {
    if (layer(top) == 2) return "the game side"
    return top
}
# Folds "dir/./x" and "dir/../x" so that a relative include is judged by where it really points.
function normal(path,    parts, n, i, out, k, j) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = parts[i]
    }
    path = ""
    for (j = 1; j <= k; j++) path = path (j > 1 ? "/" : "") out[j]
    return path
}
function report(why) {
    printf "%s:%d: %s (%s)\n", FILENAME, FNR, text, why
    bad++
}
FNR == 1 { inComment = 0 }
{
    line = $0
    # Block comments: an include written inside one is no include.
    if (inComment) {
        if (index(line, "*/") == 0) next
        line = substr(line, index(line, "*/") + 2)
        inComment = 0
    }
    while (match(line, /\/\*/)) {
        rest = substr(line, RSTART + 2)
        if (index(rest, "*/") == 0) { line = substr(line, 1, RSTART - 1); inComment = 1; break }
        line = substr(line, 1, RSTART - 1) " " substr(rest, index(rest, "*/") + 2)
    }
    if (line !~ /^[ \t]*#[ \t]*include[ \t]*["<]/ && line !~ /^[ \t]*#[ \t]*include[ \t]+[A-Za-z_]/) next
    text = line
    sub(/^[ \t]*/, "", text)
    sub(/[ \t]*(\/\/.*)?$/, "", text)
    split(FILENAME, fromParts, "/")
    from = fromParts[1]
    if (line !~ /^[ \t]*#[ \t]*include[ \t]*["<]/) {
        if (from != "tests") report("an include named by a macro cannot be checked; write the path")
        next
    }
    inc = line
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", inc)
    quoted = substr(inc, 1, 1) == "\""
    inc = substr(inc, 2)
    sub(/[">].*$/, "", inc)
    split(inc, incParts, "/")
    top = incParts[1]
    if (layer(top) >= 0 || outside(top)) {
        # Written from the root: judged by the folder it ends in.
        split(normal(inc), incParts, "/")
        top = incParts[1]
    } else if (quoted) {
        # Not written from the root: resolve it against the including file.
        dir = FILENAME
        sub(/[^\/]*$/, "", dir)
        resolved = normal(dir inc)
        split(resolved, incParts, "/")
        if (system("test -e \"" resolved "\"") != 0) next  # a system or third-party header
        top = incParts[1]
    }
    if (from == "tests" || from == "bench") {
        if (from == "bench" && top == "tests") report("benchmarks may not include tests")
        next
    }
    if (outside(top)) { report(from " may not include " top); next }
    if (layer(top) > layer(from)) report(name(from) " may not include " name(top))
    else if (layer(top) == 2 && layer(from) == 2 && side(top) > side(from))
        report(from " may not include " top ", which stands above it on the game side")
}
END {
    if (bad > 0) {
        printf "check-layers: %d include(s) go up a layer\n", bad > "/dev/stderr"
        exit 1
    }
}
' "${files[@]}"
