#pragma once
// What a game run does when the preference store cannot keep the player's progress. The store
// says what goes wrong in its own lines; the run stops when nothing more can be kept (its file is
// gone), and the bot stops as soon as saving fails at all, rather than play on keeping nothing.
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace app {

class SaveWatch {
public:
    SaveWatch(engine::PrefsStore* store, bool stopWhenFailing)
        : m_store(store), m_stopWhenFailing(stopWhenFailing) {}

    // Once after every frame: the store polls its file, and this gives why the run must end now
    // (the store has said why in its own line); empty while it goes on.
    std::string AfterFrame();
    // What the person at a window is to be told, once each time saving starts to fail and once when
    // nothing more can be kept; empty when nothing new is to be said.
    std::string TakeMessage();

private:
    engine::PrefsStore* m_store;
    bool m_stopWhenFailing;
    engine::PrefsHealth m_seen = engine::PrefsHealth::Stored;
    std::string m_message;
};

}  // namespace app
