#!/usr/bin/env bash
# Runs scripts/check-layers.sh on small trees: each case is one file with one include, and whether
# the check must report it.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# file | include line | fails (1) or passes (0)
cases=(
    'engine/core/World.cpp|#include "engine/math/Vector.h"|0'
    'engine/ui/EventSystem.cpp|#include "engine/input/Input.h"|0'
    'engine/core/World.cpp|#include "sdk/admob/Ads.h"|1'
    'engine/core/World.h|#include "game/GamePlay.h"|1'
    'engine/ui/Button.cpp|#include "ui/Hud.h"|1'
    'engine/math/Vector.h|#include "layout/MainScene.h"|1'
    'engine/core/World.cpp|#include "app/Options.h"|1'
    'engine/core/World.cpp|#include "tests/support/WorldFixture.h"|1'
    'engine/core/World.cpp|#include "bench/AllocationCounter.h"|1'
    'engine/core/World.cpp|  #  include <game/GamePlay.h>|1'
    'engine/core/World.cpp|#include "../../game/GamePlay.h"|1'
    'engine/core/World.cpp|#include "engine/../game/Game.h"|1'
    'ui/Hud.cpp|#include <ads/../app/Options.h>|1'
    'engine/core/World.cpp|#include "engine/core/../math/Vector.h"|0'
    'engine/core/World.cpp|#include GAME_HEADER|1'
    'ads/Ads.cpp|  # include  HEADER(Ads)|1'
    'bench/AdsBench.cpp|#include FIXTURE|1'
    'tests/game/GamePlayTest.cpp|#include FIXTURE|0'
    'engine/core/World.cpp|#include_next <vector>|0'
    'engine/core/World.cpp|#include "fuzz/FuzzSupport.h"|1'
    'shop/ShopData.cpp|#include "tools/ShopMaker.h"|1'
    'app/main.cpp|#include <fuzz/FuzzSupport.h>|1'
    'tests/shop/ShopDataTest.cpp|#include "fuzz/FuzzSupport.h"|0'
    'engine/core/World.cpp|#include "Transform.h"|0'
    'engine/core/World.cpp|// #include "game/GamePlay.h"|0'
    'engine/core/World.cpp|/* #include "game/GamePlay.h" */|0'
    'engine/core/World.cpp|#include <vector>|0'
    'sdk/admob/Ads.cpp|#include "engine/core/World.h"|0'
    'sdk/admob/Ads.cpp|#include "sdk/adsim/Sim.h"|0'
    'sdk/admob/Ads.cpp|#include "ads/AdManager.h"|1'
    'sdk/admob/Ads.cpp|#include "foundation/Settings.h"|1'
    'sdk/admob/Ads.cpp|#include "app/Options.h"|1'
    'sdk/admob/Ads.cpp|#include "tests/sdk/Fake.h"|1'
    'ads/AdManager.cpp|#include "sdk/admob/Ads.h"|0'
    'ads/AdManager.cpp|#include "game/GamePlay.h"|0'
    'game/GamePlay.cpp|#include "ui/UIManager.h"|1'
    'game/LevelCheck.cpp|#include "layout/MainScene.h"|1'
    'game/GamePlay.cpp|#include "ads/Ads.h"|1'
    'model/Game.cpp|#include "shop/ShopCatalogues.h"|1'
    'model/Game.h|#include "game/GamePlay.h"|1'
    'foundation/AttrValue.h|#include "model/User.h"|1'
    'shop/ShopData.cpp|#include "analytics/GAWrapper.h"|1'
    'analytics/Analysis.cpp|#include "services/Vibrator.h"|1'
    'services/Vibrator.cpp|#include "game/GamePlay.h"|1'
    'ui/GameScreen.cpp|#include "layout/MainScene.h"|1'
    'ui/GameScreen.cpp|#include "game/GamePlay.h"|0'
    'game/GamePlay.cpp|#include "services/AudioManager.h"|0'
    'services/Vibrator.cpp|#include "model/User.h"|0'
    'shop/ShopData.cpp|#include "model/Game.h"|0'
    'model/Game.h|#include "foundation/EventManager.h"|0'
    'layout/MainScene.cpp|#include "ui/Hud.h"|0'
    'game/GamePlay.cpp|#include "app/Options.h"|1'
    'services/Service.cpp|#include "tests/support/WorldFixture.h"|1'
    'shop/Shop.cpp|#include "bench/AllocationCounter.h"|1'
    'app/Options.cpp|#include "game/GamePlay.h"|0'
    'app/Options.cpp|#include "tests/support/WorldFixture.h"|1'
    'bench/PhysicsBench.cpp|#include "engine/physics/Collider.h"|0'
    'bench/PhysicsBench.cpp|#include "app/Options.h"|0'
    'bench/AdsBench.cpp|#include "tests/ads/FaultRun.h"|1'
    'bench/AdsBench.cpp|#include "harness/ads/FaultRun.h"|0'
    'tests/ads/AdsFaultRunTest.cpp|#include "harness/ads/FaultRun.h"|0'
    'harness/ads/FaultRun.cpp|#include "ads/Ads.h"|0'
    'harness/ads/FaultRun.cpp|#include "tests/ads/AdsFixture.h"|1'
    'ads/Ads.cpp|#include "harness/ads/FaultRun.h"|1'
    'app/Options.cpp|#include "harness/ads/FaultRun.h"|1'
    'tests/engine/core/WorldTest.cpp|#include "tests/support/WorldFixture.h"|0'
    'tests/game/GamePlayTest.cpp|#include "app/Options.h"|0'
)

failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r file include fails <<<"$c"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")" "$tree/engine/core" "$tree/game"
    # What the relative includes point at.
    touch "$tree/engine/core/Transform.h" "$tree/game/GamePlay.h"
    printf '// first line\n%s\nint x;\n' "$include" >"$tree/$file"
    set +e
    out="$(bash "$check" "$tree" 2>&1)"
    rc=$?
    set -e
    if [ "$fails" = 1 ]; then
        if [ $rc -ne 1 ] || ! grep -qF "$file:2: " <<<"$out"; then
            echo "FAIL: $file with '$include' should be reported at line 2 (exit $rc): $out"
            failures=$((failures + 1))
        fi
    elif [ $rc -ne 0 ]; then
        echo "FAIL: $file with '$include' should pass (exit $rc): $out"
        failures=$((failures + 1))
    fi
done

# A comment block opened on one line and closed on a later one hides the includes inside it only.
tree="$work/tree"
rm -rf "$tree"
mkdir -p "$tree/engine/core"
printf '/*\n#include "game/A.h"\n*/ #include "engine/core/B.h"\n#include "sdk/C.h"\n' >"$tree/engine/core/World.cpp"
set +e
out="$(bash "$check" "$tree" 2>&1)"
rc=$?
set -e
if [ $rc -ne 1 ] || [ "$(grep -c ': #include' <<<"$out")" -ne 1 ] || ! grep -qF 'World.cpp:4: #include "sdk/C.h"' <<<"$out"; then
    echo "FAIL: multi-line comment: expected one report at line 4 (exit $rc): $out"
    failures=$((failures + 1))
fi

if [ $failures -gt 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all ${#cases[@]} include cases and the comment case behave"
