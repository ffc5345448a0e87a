#include "ui/ScreenVisits.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "ui/UIScreen.h"

void ScreenVisits::Shown(const std::type_info& screenClass) {
    if (onShown.Empty()) return;
    onShown.Invoke(ClassName(screenClass));
}

void ScreenVisits::ShownScreensOf(const engine::GameObject& root) {
    if (onShown.Empty()) return;
    for (UIScreen* screen : root.GetComponentsInChildren<UIScreen>()) Shown(typeid(*screen));
}

const std::string& ScreenVisits::ClassName(const std::type_info& type) {
    // Demangled once per class: a handful of screen classes over a whole run.
    static std::map<std::type_index, std::string> names;
    auto [it, added] = names.try_emplace(std::type_index(type));
    if (added) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> plain(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && plain ? plain.get() : type.name();
        // The last part of a qualified name; a template's arguments keep their own colons.
        const size_t open = name.find('<');
        const size_t colons = name.rfind("::", open == std::string::npos ? std::string::npos : open);
        it->second = colons == std::string::npos ? name : name.substr(colons + 2);
    }
    return it->second;
}
