/*
 * Walks the bot through the home screen as a state machine that does at most one thing per Step.
 * OnRunBegun makes a tour due, and Step then leaves the waiting run and goes through settings,
 * switches and level list, adding to the summary on the way. In the Chosen state it waits until
 * TakeSummary collects that text and returns the tour to Idle. A screen that takes too long ends
 * the tour with a reason in m_failed, after which Step does nothing more.
 */
#include "app/autoplay/HomeTour.h"

#include <vector>

#include "app/autoplay/Lookups.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/GamePlay.h"
#include "game/PlayerContral.h"
#include "model/Game.h"
#include "ui/GameScreen.h"
#include "ui/LevelItem.h"
#include "ui/MainScreen.h"
#include "ui/SettingScreen.h"
#include "ui/UIManager.h"

namespace app {
namespace {

using autoplay::Child;
using autoplay::Shown;

// The settings screen open on the top layer, if any.
SettingScreen* OpenSettingScreen(UIManager& ui) {
    // A screen already being destroyed does not count as open, or the wait for it to close would
    // last longer than needed.
    engine::Transform* top = ui.Top.get();
    if (!top) return nullptr;
    for (engine::Transform* t : top->children())
        if (auto* s = t->gameObject->GetComponent<SettingScreen>(); s && !s->IsDestroying()) return s;
    return nullptr;
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

// Due at 3, 8, 13 and so on. The run a tour leaves is not reported, so the chosen level's run can
// begin with the same count; m_lastDueAt keeps that from starting a second tour at once.
void HomeTour::OnRunBegun(int reported) {
    if (m_state != State::Idle || reported == m_lastDueAt) return;
    if (reported < kFirst || (reported - kFirst) % kEvery != 0) return;
    m_lastDueAt = reported;
    m_state = State::Due;
    m_reacted = false;
}

std::string HomeTour::TakeSummary() {
    if (m_state != State::Chosen) return {};
    m_state = State::Idle;
    return std::move(m_summary);
}

// The patience clock restarts here and nowhere else. A state entered by plain assignment, such as
// Switch or Choose, still measures from the last Wait.
void HomeTour::Wait(State next) {
    m_state = next;
    m_reacted = false;
    m_waitSince = static_cast<double>(engine::Time::unscaledTime());
}

// Callers return the negation: true while there is patience left, so the bot holds still, and
// false once the tour is given up.
bool HomeTour::TimedOut(const char* what) {
    if (static_cast<double>(engine::Time::unscaledTime()) - m_waitSince < kPatience) return false;
    m_failed = std::string("the home screen's tour: ") + what + " did not show";
    m_state = State::Idle;
    return true;
}

bool HomeTour::Step(GamePlay& gp, const Hands& hands) {
    if (m_state == State::Idle || !m_failed.empty()) return false;
    UIManager* ui = UIManager::Instance.get();
    if (!ui) return false;
    MainScreen* home = ui->MainScreen.get();
    GameScreen* hud = ui->GameScreen.get();
    // Each act after a person's pause.
    auto paused = [&](float lo, float hi) {
        // The first call in a state asks for the pause and ends the step; the next one falls
        // through to the act. Each new state has to clear m_reacted, or its act would follow
        // without a pause.
        if (m_reacted) return false;
        hands.react(lo, hi);
        m_reacted = true;
        return true;
    };

    switch (m_state) {
        case State::Idle:
            return false;
        case State::Chosen:
            // Until the chosen level's run begins.
            return !TimedOut("the chosen level");
        case State::Due: {
            // Only a run that waits for its first press is left for the home screen.
            PlayerContral* figure = gp.player.get();
            engine::GameObject* back = Child(hud, "BtnBack");
            // When the moment does not fit, the tour stays due and the bot plays on. The test is
            // repeated after the pause, as the run may have begun meanwhile.
            if (gp.GameState != GameState::Gaming || gp.gamestart || !figure || !hud ||
                !Shown(hud->guide1.get()) || !Shown(back))
                return false;
            if (paused(0.4f, 0.9f)) return true;
            // Counted on leaving the run, so the first tour is number 1; Choose uses whether it is
            // odd or even.
            ++m_tours;
            m_summary = "home:";
            m_switchTaps = 0;
            hands.tap(back);
            Wait(State::WaitHome);
            return true;
        }
        case State::WaitHome:
            if (gp.GameState != GameState::Hall || !home || !Shown(home->gameObject))
                return !TimedOut("the home screen");
            // The view blends over to the home camera meanwhile.
            if (paused(0.8f, 1.2f)) return true;
            m_state = State::OpenSettings;
            m_reacted = false;
            return true;
        case State::OpenSettings:
            if (paused(0.3f, 0.6f)) return true;
            hands.tap(Child(home, "BtnSetting"));
            Wait(State::WaitSettings);
            return true;
        case State::WaitSettings:
            if (!OpenSettingScreen(*ui)) return !TimedOut("the settings screen");
            m_summary += " settings";
            m_state = State::Switch;
            m_reacted = false;
            return true;
        case State::Switch: {
            SettingScreen* settings = OpenSettingScreen(*ui);
            if (!settings) return !TimedOut("the settings screen");
            // Taps 0 and 1 go to sound, 2 and 3 to vibration. Two taps on each put the player's
            // setting back as it was.
            if (m_switchTaps == 4) {
                m_state = State::CloseSettings;
                m_reacted = false;
                return true;
            }
            if (paused(0.3f, 0.7f)) return true;
            engine::Animator* toggle =
                m_switchTaps < 2 ? settings->SoundAnim.get() : settings->VibratorAnim.get();
            if (!toggle) return !TimedOut("a settings switch");
            hands.tap(toggle->gameObject);
            ++m_switchTaps;
            m_state = State::SwitchDone;
            return true;
        }
        case State::SwitchDone: {
            // The tap's outcome, as the profile keeps it.
            User& user = GGame::Game::User();
            // The count has already gone up by one here, so 1 and 2 mean sound, 3 and 4 vibration.
            // With both on at the start the text grows to ", sound off/on, vibration off/on".
            const bool sound = m_switchTaps <= 2;
            const bool on = sound ? user.SoundEnable.Value() : user.VibratorEnable.Value();
            if (m_switchTaps % 2 == 1)
                m_summary += std::string(sound ? ", sound " : ", vibration ") + OnOff(on) + "/";
            else
                m_summary += OnOff(on);
            m_state = State::Switch;
            m_reacted = false;
            return true;
        }
        case State::CloseSettings: {
            SettingScreen* settings = OpenSettingScreen(*ui);
            if (paused(0.3f, 0.6f)) return true;
            hands.tap(Child(settings, "Panel/BtnClose"));
            Wait(State::WaitClosed);
            return true;
        }
        case State::WaitClosed:
            if (OpenSettingScreen(*ui)) return !TimedOut("the home screen under the settings");
            m_state = State::OpenList;
            m_reacted = false;
            return true;
        case State::OpenList:
            if (paused(0.3f, 0.6f)) return true;
            hands.tap(Child(home, "BtnLevels"));
            Wait(State::WaitList);
            return true;
        case State::WaitList:
            if (!home || !Shown(home->LevelList.get())) return !TimedOut("the level list");
            m_state = State::Choose;
            m_reacted = false;
            return true;
        case State::Choose: {
            if (paused(0.6f, 1.2f)) return true;
            // Every other visit plays a passed level again, when there is one on the page.
            std::vector<LevelItem*> passed;
            LevelItem* newest = nullptr;
            for (auto& ref : home->Items) {
                LevelItem* item = ref.get();
                if (!item) continue;
                if (Shown(item->UnlockStatus.get())) passed.push_back(item);
                if (Shown(item->NewStatus.get())) newest = item;
            }
            LevelItem* pick = newest;
            // Even tours take this branch; with no passed level on the page they fall back to the
            // newest. Range has to leave out its upper end for the index to stay inside the list.
            if (m_tours % 2 == 0 && !passed.empty())
                pick = passed[static_cast<size_t>(m_rng.Range(0, static_cast<int>(passed.size())))];
            if (!pick) return !TimedOut("a level to play");
            m_summary += "; list " + home->PageText->text + ", chose " + std::to_string(pick->level()) +
                         (pick == newest ? " (newest)" : " (passed, played again)");
            hands.tap(pick->gameObject);
            // From here LeftRun holds, and the patience clock now runs for the start of the chosen
            // level.
            Wait(State::Chosen);
            return true;
        }
    }
    return false;
}

}  // namespace app
