#pragma once
// Runs one hook of a component; a hook that throws is logged with its name and the object's, and
// the caller goes on with the next one: one faulty component costs its own hook, never the rest of
// the frame, and it is not disabled for it (its update runs again next frame).
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

template <class F>
void GuardHook(const char* hook, const Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + hook + " of '" + c->name() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + hook + " of '" + c->name() + "'");
    }
}

}  // namespace engine
