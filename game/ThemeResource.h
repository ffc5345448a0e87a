#pragma once
// Theme resources "Theme/{n}": the fog, sky and ground colours of a stage of the game, built into a
// theme object that carries an Env.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

struct ThemeFile {
    engine::Color fog = engine::Color::white();
    engine::Color sky = engine::Color::white();
    engine::Color ground = engine::Color::gray();
};

class ThemeResource {
public:
    // Empty on success; otherwise the error, naming the file and the field.
    static std::string Load(std::string_view path, ThemeFile& out);
    // The theme object under parent: an Env with the fog colour, a backdrop in the sky colour and a
    // ground plane in the ground colour.
    static engine::GameObject* Instantiate(const ThemeFile& theme, std::string name,
                                           engine::Transform* parent);
};
