#pragma once
// Level resources: the data file of one level under "Level/" (walls with their solid boxes, gems,
// combo breakers, the bonus stage and the chest), read with errors that name the file and the field,
// and built into the objects of a level under a parent.
//
// Geometry, in the level root's space (the root slides towards -z; the figure stands at z = 0):
// a wall's frame stands at z with its solid boxes filling z .. z + thickness and its pass zone just
// behind them, covering the whole wall; the figure reaches the zone only once every part of it has
// cleared the solid boxes. A glass figure stands at its z with its pass zone right behind it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

// One solid box of a wall, in the wall's plane (x across, y up from the ground).
struct WallBox {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
};

struct WallData {
    float z = 0.f;
    // The pose the cut-out was made for, and the margin it was widened by.
    float pose = 0.f;
    float margin = 0.f;
    std::vector<WallBox> solids;
};

struct LevelFile {
    std::string name;
    uint32_t seed = 0;
    float propGap = 3.9f;
    std::vector<float> timeGap;
    float wallWidth = 3.2f, wallHeight = 2.6f, wallThickness = 0.3f;
    std::vector<WallData> walls;
    std::vector<engine::Vector3> gems;
    std::vector<engine::Vector3> breakers;
    // z of each of the ten glass figures.
    std::vector<float> glass;
    float chestZ = 0.f;
};

class LevelResource {
public:
    static constexpr std::string_view kFolder = "Level/";
    // Gap between a wall's solid boxes and its pass zone, and the zone's depth.
    static constexpr float kZoneGap = 0.02f;
    static constexpr float kZoneDepth = 0.1f;
    // Distance from a glass figure to the front of its pass zone.
    static constexpr float kGlassZoneOffset = 0.2f;
    static constexpr float kGemRadius = 0.12f;
    static constexpr float kBreakerRadius = 0.13f;

    // Empty on success; otherwise the error, naming file and field. out is complete only on success.
    static std::string Parse(const nlohmann::json& doc, std::string_view file, LevelFile& out);
    // Reads "Level/" + name from the assets.
    static std::string Load(std::string_view name, LevelFile& out);
    static nlohmann::json ToJson(const LevelFile& level);

    // The level's objects under parent: the root carries the Level component. None, with error set,
    // when a template it needs is not registered.
    static engine::GameObject* Instantiate(const LevelFile& level, engine::Transform* parent,
                                           std::string* error = nullptr);
};
