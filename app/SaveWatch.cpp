/*
 * Polls the progress store after each frame, keeps a message for the player when its health
 * worsens, and gives a reason to end the run when saving is over.
 */
#include "app/SaveWatch.h"

#include <utility>

namespace app {

std::string SaveWatch::AfterFrame() {
    if (!m_store) return {};
    m_store->Poll();
    const engine::PrefsHealth health = m_store->Health();
    // Only a change sets a message, so a lasting failure is told once, while the stop test below
    // runs on every call.
    if (health != m_seen) {
        m_seen = health;
        // Another program's lock passes by itself and is only logged.
        if (health == engine::PrefsHealth::Failing)
            m_message = "Your progress cannot be saved right now:\n" + m_store->Trouble() +
                        "\n\nThe game keeps trying; what you do now is lost if it closes first.";
        else if (health == engine::PrefsHealth::Gone)
            m_message = "Your progress can no longer be saved:\n" + m_store->Trouble() +
                        "\n\nThe game will now close.";
    }
    if (health == engine::PrefsHealth::Gone || (health == engine::PrefsHealth::Failing && m_stopWhenFailing))
        return "progress can no longer be saved (the line above says why)";
    return {};
}

std::string SaveWatch::TakeMessage() {
    // Leaves m_message empty, so each message is handed out once.
    return std::exchange(m_message, {});
}

}  // namespace app
