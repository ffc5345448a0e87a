/*
 * Makes the game's 3D materials by name, each on its first request, and returns the same object on
 * later ones. A miss in the map creates a Standard material, applies the palette row of that name
 * and stores the result. Holders share one object, so recolouring it in one place shows everywhere
 * it is used. The map keeps its own reference, so a material outlives its renderers.
 */
#include "layout/Materials.h"

#include <map>
#include <string>

namespace layout {
namespace {

struct Entry {
    std::string_view name;
    engine::Color color;
    bool transparent;
};

constexpr Entry kPalette[] = {
    {"Figure", engine::Color::FromBytes(255, 150, 60), false},
    // The toy figure's trimmings.
    {"FigureSkin", engine::Color::FromBytes(255, 214, 178), false},
    {"FigureCap", engine::Color::FromBytes(225, 55, 70), false},
    {"FigureShorts", engine::Color::FromBytes(60, 110, 210), false},
    {"FigureShoe", engine::Color::FromBytes(250, 250, 245), false},
    {"FigureInk", engine::Color::FromBytes(40, 30, 40), false},
    {"Shadow", engine::Color::FromBytes(20, 24, 40, 150), true},
    {"Glass", engine::Color::FromBytes(230, 80, 70, 140), true},
    {"Wall", engine::Color::FromBytes(70, 150, 235), false},
    {"Gem", engine::Color::FromBytes(80, 230, 255), false},
    {"Breaker", engine::Color::FromBytes(200, 40, 60), false},
    {"Chest", engine::Color::FromBytes(150, 95, 45), false},
    {"Lid", engine::Color::FromBytes(190, 130, 60), false},
    {"Effect", engine::Color::FromBytes(255, 230, 120), true},
};

}  // namespace

std::shared_ptr<engine::Material> SharedMaterial(std::string_view name) {
    // std::less<> lets find take the string_view directly, without building a std::string for each
    // lookup.
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto m = std::make_shared<engine::Material>(std::string("Standard"));
    m->name = std::string(name);
    // A name without a row passes through unchanged and is still stored below.
    for (const Entry& e : kPalette)
        if (e.name == name) {
            m->SetColor(e.color);
            if (e.transparent) {
                m->shader = "Transparent";
                m->renderQueue = 3000;
            }
        }
    made.emplace(std::string(name), m);
    return m;
}

}  // namespace layout
