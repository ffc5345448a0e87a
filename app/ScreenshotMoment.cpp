/*
 * Turns the first appearance of a named screen, scene or flow state into a frame countdown. Watch
 * hooks the world's enable and scene-load callbacks, which set m_framesLeft to the delay; for a
 * flow state nothing is hooked and FrameDone polls GamePlay instead. FrameDone counts down once
 * per call and returns true a single time. Both callbacks capture this, so Unwatch has to run on
 * the watched world before this object goes.
 */
#include "app/ScreenshotMoment.h"

#include <typeinfo>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/GamePlay.h"
#include "ui/ScreenVisits.h"

namespace app {
namespace {

std::optional<GameState> StateNamed(const std::string& name) {
    if (name == "Hall") return GameState::Hall;
    if (name == "Gaming") return GameState::Gaming;
    if (name == "Result") return GameState::Result;
    return std::nullopt;
}

}  // namespace

// A negative delay becomes 0, because a negative m_framesLeft means "not shown yet".
ScreenshotMoment::ScreenshotMoment(std::string screen, int delayFrames)
    : m_screen(std::move(screen)),
      m_delay(delayFrames < 0 ? 0 : delayFrames),
      m_state(StateNamed(m_screen)) {}

std::string ScreenshotMoment::ClassName(const std::type_info& type) {
    return ScreenVisits::ClassName(type);
}

void ScreenshotMoment::Watch(engine::World& world) {
    if (m_state) return;  // a state is read after each frame, not seen switched on
    world.SetEnableListener([this](engine::Component& c) { Enabled(c); });
    m_sceneListener = world.AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) {
        if (!shown() && scene.name == m_screen) {
            m_framesLeft = m_delay;
            m_byScene = true;
        }
    });
}

void ScreenshotMoment::Unwatch(engine::World& world) {
    if (m_state) return;
    world.SetEnableListener({});
    world.RemoveSceneListener(m_sceneListener);
}

void ScreenshotMoment::Enabled(const engine::Component& c) {
    if (shown()) return;
    const std::type_index type(typeid(c));
    auto it = m_matches.find(type);
    if (it == m_matches.end()) it = m_matches.emplace(type, ClassName(typeid(c)) == m_screen).first;
    if (!it->second) return;
    m_framesLeft = m_delay;
    m_screenShown = const_cast<engine::Component*>(&c);
}

bool ScreenshotMoment::FrameDone() {
    if (m_due) return false;
    if (!shown() && m_state) {
        const GamePlay* gp = GamePlay::Instance.get();
        if (gp && gp->GameState == *m_state) m_framesLeft = m_delay;
    }
    if (!shown()) return false;
    // Resetting to -1 lets Enabled start a new count. Scene and state counts have no component to
    // lose, so they skip this test.
    if (!m_state && !m_byScene) {
        const engine::Component* screen = m_screenShown.get();
        if (!screen || screen->IsDestroying() || !screen->gameObject->activeInHierarchy()) {
            m_framesLeft = -1;
            return false;
        }
    }
    // With a delay of 2, the call that finds the screen shown leaves 1, the next leaves 0 and the
    // third returns true; a delay of 0 returns true on the first.
    if (m_framesLeft > 0) {
        --m_framesLeft;
        return false;
    }
    m_due = true;
    return true;
}

}  // namespace app
