#!/usr/bin/env bash
# Remakes the pictures under docs/ with the release program, drawn offscreen (no display needed) on
# the android phone's screen halved, with a fixed seed, so a run gives the same pictures again.
# Each picture is one `shot` line: the file, how many levels the player has already won, then the
# program's options (--screenshot-on CLASS waits for a screen of that class, --screenshot-delay N
# frames after it appears). SCREEN=WxH before a line draws it on another screen (with the option
# --device naming the profile). Look at every picture before committing it.
#
#     scripts/screenshots.sh            # all of them
#     scripts/screenshots.sh succ       # only those whose file name contains "succ"
#     NO_BUILD=1 scripts/screenshots.sh # with the release program as it is already built
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
posewall_ensure_packages
[ -x build/release/posewall ] && [ -n "${NO_BUILD:-}" ] || posewall_build release --target posewall
program=./build/release/posewall
only="${1:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot FILE WON [OPTION...]: the picture FILE of a player who has won the first WON levels.
shot() {
    local file="$1" won="$2"
    shift 2
    [[ -z "$only" || "$file" == *"$only"* ]] || return 0
    local data="$work/$(basename "$file" .png)"
    if ((won > 0)); then
        "$program" --headless --data-dir "$data" --seed 7 --autoplay --levels "$won" --mistakes 0 --fast >/dev/null
    fi
    # Whatever display there is, the picture is drawn offscreen at the device's own size.
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
        "$program" --data-dir "$data" --seed 7 --screen "${SCREEN:-540x960}" --screenshot "$file" "$@" >/dev/null
    echo "wrote $file"
}

# The launch screen, its bar half full.
shot docs/launch.png 0 --screenshot-on Launch --screenshot-delay 15
# The third level waiting for its first press: the figure, the first wall, the HUD.
shot docs/level.png 2 --screenshot-on GameScreen --screenshot-delay 20
# The third level in play: the bot has posed the figure for the first wall, which is close.
shot docs/level-in-play.png 2 --autoplay --levels 1 --mistakes 0 --fast --screenshot-on GameScreen \
    --screenshot-delay 210
# The success screen of the third level, its opening over.
shot docs/succ-screen.png 2 --autoplay --levels 1 --mistakes 0 --fast --screenshot-on SuccScreen \
    --screenshot-delay 60
# The shop's tabs (docs/shop-*.png) need taps on the shop's own tabs, which no option makes yet; the
# shop on the bot's first visit: on the phone once it has chosen the video colour (its WATCH
# button above the banner), on the tablet, wider than 9:16, as it opens.
shot docs/shop-android.png 0 --autoplay --levels 5 --fast --screenshot-on ShopScreen --screenshot-delay 134
SCREEN=834x1194 shot docs/shop-ipad.png 0 --device ipad --autoplay --levels 5 --fast --screenshot-on ShopScreen \
    --screenshot-delay 40
SCREEN=834x1194 shot docs/home-ipad.png 0 --device ipad --autoplay --levels 6 --fast --screenshot-on MainScreen \
    --screenshot-delay 70
# The home screen, the settings opened from it, and the level list: the bot's first home visit.
shot docs/home.png 0 --autoplay --levels 6 --fast --screenshot-on MainScreen --screenshot-delay 70
shot docs/settings.png 0 --autoplay --levels 6 --fast --screenshot-on SettingScreen --screenshot-delay 25
shot docs/levels.png 0 --autoplay --levels 6 --fast --screenshot-on LevelItem --screenshot-delay 20
# The reward scenes and a revive countdown, as the bot meets them on its way through the levels.
shot docs/coin-reward.png 0 --autoplay --levels 8 --fast --screenshot-on CoinReward --screenshot-delay 40
shot docs/skin-reward.png 0 --autoplay --levels 16 --fast --screenshot-on SkinReward --screenshot-delay 40
shot docs/revive-countdown.png 10 --autoplay --levels 3 --fast --screenshot-on ReviveScreen2 --screenshot-delay 60
