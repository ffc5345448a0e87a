#pragma once
// Tells whoever wants to know (the autoplay bot's report) which screens a player was shown, by the
// screen's class name. The screen manager reports every screen it makes or shows, and every screen
// of a scene loaded on top of the main one, so a new screen class is counted without code of its own.
#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/Multicast.h"

namespace engine {
class GameObject;
}

class ScreenVisits {
public:
    // One call per screen shown, with its class name ("FailScreen").
    static inline Multicast<std::string_view> onShown;

    static void Shown(const std::type_info& screenClass);
    // Every UIScreen component of the object and below it; objects without one are no screen.
    static void ShownScreensOf(const engine::GameObject& root);
    // The class name as written in its declaration, without the namespaces around it.
    static const std::string& ClassName(const std::type_info& type);
};
