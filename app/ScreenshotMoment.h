#pragma once
// When --screenshot-on takes its picture: a number of frames after a screen of the named class is
// first shown, whichever way it came (made by the screen manager, switched on, or built by a scene
// loaded on top), so a screen added later needs nothing of its own. The name may also be a scene's
// (counted from its first load, "CoinReward"), or one of the flow's states ("Hall", "Gaming",
// "Result"): the picture then counts from the state's first start.
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Object.h"
#include "game/GameState.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace app {

class ScreenshotMoment {
public:
    ScreenshotMoment(std::string screen, int delayFrames);

    // Watches the world's components as they are switched on; Unwatch before the world goes.
    void Watch(engine::World& world);
    void Unwatch(engine::World& world);

    // After each frame of the world: true once, at the frame the picture is due.
    bool FrameDone();
    bool shown() const { return m_framesLeft >= 0; }
    const std::string& screen() const { return m_screen; }

    // A class's name as written in code, without namespaces ("SuccScreen").
    static std::string ClassName(const std::type_info& type);

private:
    void Enabled(const engine::Component& c);

    std::string m_screen;
    int m_delay;
    std::optional<GameState> m_state;
    // Whether each class met so far is the one named: a name is worked out once per class.
    std::unordered_map<std::type_index, bool> m_matches;
    // Frames still to run before the picture; -1 until the screen was shown.
    int m_framesLeft = -1;
    // The screen counted from: gone or hidden before its picture (the settings screen the game
    // makes and removes at its start), the count waits for the next one.
    engine::Ref<engine::Component> m_screenShown;
    // Counted from a scene's load: nothing to watch.
    bool m_byScene = false;
    bool m_due = false;
    int m_sceneListener = 0;
};

}  // namespace app
