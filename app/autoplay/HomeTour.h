#pragma once
// The autoplay bot's visit to the home screen, every few runs: while a run waits for its first press
// it taps the HUD's home button, opens the settings from the home screen and switches sound and then
// vibration off and on again, closes them, opens the level list and picks a level from it (on every
// other visit a level already passed, played again; otherwise the newest). The run it left had not
// begun, so it is not reported; the run the list starts says it came from there.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
class GameObject;
}
class GamePlay;

namespace app {

class HomeTour {
public:
    // What the tour asks of the bot: a tap on a UI element, and a pause of a person's reaction.
    struct Hands {
        std::function<void(engine::GameObject*)> tap;
        std::function<void(float minSeconds, float maxSeconds)> react;
    };

    // Every kEvery runs, from run kFirst on (counted from 0).
    static constexpr int kFirst = 3;
    static constexpr int kEvery = 5;
    // Seconds a screen may take to show before the tour gives up.
    static constexpr double kPatience = 5.0;

    explicit HomeTour(uint32_t seed) : m_rng(seed ^ 0x9e3779b9u) {}

    // A run begins with `reported` runs reported before it.
    void OnRunBegun(int reported);
    // A step of the tour while the run in play waits for its first press. False when there is
    // nothing to do, so the bot plays on; true when the tour acted or waits for a screen.
    bool Step(GamePlay& gp, const Hands& hands);
    // The tour has left the run in play for the home screen: that run is not reported.
    bool LeftRun() const { return m_state == State::Chosen; }
    // The tour has gone home and not yet begun the chosen level's run.
    bool Underway() const { return m_state != State::Idle && m_state != State::Due; }
    // Once the chosen level's run has begun: what the tour did, and it is over.
    std::string TakeSummary();
    // Why the tour could not go on (a screen that never showed); empty while all is well.
    const std::string& Failed() const { return m_failed; }
    int Tours() const { return m_tours; }

private:
    enum class State {
        Idle,
        Due,
        WaitHome,
        OpenSettings,
        WaitSettings,
        Switch,
        SwitchDone,
        CloseSettings,
        WaitClosed,
        OpenList,
        WaitList,
        Choose,
        Chosen
    };

    void Wait(State next);
    bool TimedOut(const char* what);

    engine::RandomGenerator m_rng;
    State m_state = State::Idle;
    int m_lastDueAt = -1;
    int m_tours = 0;
    // The switch taps made: sound twice, then vibration twice.
    int m_switchTaps = 0;
    bool m_reacted = false;
    double m_waitSince = 0.0;
    std::string m_summary, m_failed;
};

}  // namespace app
