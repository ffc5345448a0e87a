#include "app/web/Probe.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GamePlay.h"
#include "game/PlayerContral.h"
#include "model/Game.h"
#include "sdk/adsim/TestAdScreen.h"
#include "ui/UIManager.h"

namespace {

// clang-format off
EM_JS(void, posewall_install_probe, (), {
    Module.posewallProbe = function() { return JSON.parse(UTF8ToString(Module["_posewall_probe"]())); };
});
// clang-format on

std::string g_text;

}  // namespace

// {"screen": [w, h] (device pixels), "state": the flow's state (0 hall, 1 in play, 2 result),
//  "level", "coins", "pose" (the figure's pose value, 0 to 1), "paused" (the application),
//  "ad": a test ad on screen, "screens": the names of the screens up, top layer last,
//  "buttons": {name: [x, y, w, h]} of every active, interactable button, in device pixels from the
//  bottom left}. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* posewall_probe() {
    nlohmann::json j;
    j["screen"] = {engine::Screen::width(), engine::Screen::height()};
    engine::World* world = engine::World::CurrentOrNull();
    j["paused"] = world && world->applicationPaused();
    if (const GamePlay* gp = GamePlay::Instance.get()) {
        j["state"] = static_cast<int>(gp->GameState);
        j["level"] = gp->CurrentLevel;
        if (const PlayerContral* player = gp->player.get()) j["pose"] = player->Sp();
    }
    j["coins"] = GGame::Game::User().Coins.Value();
    const adsim::TestAdScreen* ad = adsim::TestAdScreen::Find();
    j["ad"] = ad && ad->showing();
    j["screens"] = nlohmann::json::array();
    if (const UIManager* ui = UIManager::Instance.get())
        for (engine::RectTransform* layer : {ui->Top.get(), ui->Popup.get()})
            if (layer)
                for (engine::Transform* child : layer->children())
                    if (child->gameObject->activeInHierarchy())
                        j["screens"].push_back(child->gameObject->name);
    j["buttons"] = nlohmann::json::object();
    if (world)
        for (engine::Button* b : world->FindObjectsOfType<engine::Button>())
            if (b->interactable && b->gameObject->activeInHierarchy())
                if (auto* rect = dynamic_cast<engine::RectTransform*>(b->transform)) {
                    const engine::Rect r = rect->worldRect();
                    j["buttons"][b->gameObject->name] = {r.x, r.y, r.width, r.height};
                }
    g_text = j.dump();
    return g_text.c_str();
}

namespace app::web {

void InstallProbe() {
    posewall_install_probe();
}

}  // namespace app::web
