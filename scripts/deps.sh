#!/usr/bin/env bash
# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs are present.
# As root it installs what is missing; otherwise it prints the exact apt-get line and stops.
POSEWALL_PACKAGES=(g++ cmake ninja-build pkg-config libsqlite3-dev nlohmann-json3-dev
                   libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libssl-dev zlib1g-dev
                   libcurl4-openssl-dev libcpp-httplib-dev
                   libsdl2-dev libsdl2-ttf-dev libasound2-dev libepoxy-dev libstb-dev fonts-dejavu-core
                   libegl1 libegl-mesa0 libgl1-mesa-dri
                   clang libclang-rt-14-dev)
# The browser build (the web preset) and its browser tests; installed only when that build is asked
# for (posewall_ensure_packages "${POSEWALL_WEB_PACKAGES[@]}"), never for the native one. Its JS
# optimiser finds acorn through NODE_PATH (see posewall_web_env).
POSEWALL_WEB_PACKAGES=(emscripten node-acorn nodejs libstb-dev fonts-dejavu-core chromium python3)

posewall_ensure_packages() {
    local missing=()
    local p
    for p in "${POSEWALL_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

# The environment emscripten's tools need here: Debian's node-acorn sits outside node's own path.
posewall_web_env() {
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

posewall_build() {
    local preset="$1"
    shift
    cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "$@"
}
