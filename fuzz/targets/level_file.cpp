// Level files, read from the assets as the game reads them: a refused file says which file and
// leaves the level held as it was; an accepted one keeps its walls, glass figures and chest in order
// front to back, and the generator's written form (four decimals) reads back within its rounding.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "game/LevelResource.h"

namespace {
bool Near(float a, float b) {
    return std::fabs(double(a) - double(b)) <= 1e-4 * std::max(1.0, std::fabs(double(a)));
}
bool NearPoints(const std::vector<engine::Vector3>& a, const std::vector<engine::Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Near(a[i].x, b[i].x) || !Near(a[i].y, b[i].y) || !Near(a[i].z, b[i].z)) return false;
    return true;
}
bool NearLevels(const LevelFile& a, const LevelFile& b) {
    if (a.name != b.name || a.seed != b.seed || !Near(a.propGap, b.propGap) ||
        a.timeGap.size() != b.timeGap.size() || !Near(a.wallWidth, b.wallWidth) ||
        !Near(a.wallHeight, b.wallHeight) || !Near(a.wallThickness, b.wallThickness) ||
        a.walls.size() != b.walls.size() || a.glass.size() != b.glass.size() || !Near(a.chestZ, b.chestZ) ||
        !NearPoints(a.gems, b.gems) || !NearPoints(a.breakers, b.breakers))
        return false;
    for (size_t i = 0; i < a.timeGap.size(); ++i)
        if (!Near(a.timeGap[i], b.timeGap[i])) return false;
    for (size_t i = 0; i < a.glass.size(); ++i)
        if (!Near(a.glass[i], b.glass[i])) return false;
    for (size_t i = 0; i < a.walls.size(); ++i) {
        const WallData &x = a.walls[i], &y = b.walls[i];
        if (!Near(x.z, y.z) || !Near(x.pose, y.pose) || !Near(x.margin, y.margin) ||
            x.solids.size() != y.solids.size())
            return false;
        for (size_t k = 0; k < x.solids.size(); ++k)
            if (!Near(x.solids[k].x0, y.solids[k].x0) || !Near(x.solids[k].y0, y.solids[k].y0) ||
                !Near(x.solids[k].x1, y.solids[k].x1) || !Near(x.solids[k].y1, y.solids[k].y1))
                return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    fuzz::WriteAsset(std::filesystem::path("Level") / "fuzz.json", fuzz::Text(data, size));

    LevelFile level;
    level.name = "held";
    const std::string error = LevelResource::Load("fuzz", level);
    if (!error.empty()) {
        fuzz::Require(error.rfind("Level/fuzz", 0) == 0, "the error names the file");
        fuzz::Require(level.name == "held" && level.walls.empty(), "a refused file leaves the level held");
        return 0;
    }
    fuzz::Require(!level.walls.empty() && !level.timeGap.empty(), "a level has walls and time gaps");
    for (size_t i = 1; i < level.walls.size(); ++i)
        fuzz::Require(level.walls[i].z > level.walls[i - 1].z, "walls stand front to back");
    for (const WallData& w : level.walls) {
        fuzz::Require(!w.solids.empty(), "every wall has a solid box");
        for (const WallBox& b : w.solids) fuzz::Require(b.x0 < b.x1 && b.y0 < b.y1, "boxes are not empty");
    }
    fuzz::Require(level.glass.size() == 10 && level.glass.front() > level.walls.back().z &&
                      level.chestZ > level.glass.back(),
                  "glass figures, then the chest, stand behind the walls");

    // The written form rounds to four decimals, which may merge two values a hair apart; when it
    // still reads, it reads as the same level within that rounding.
    LevelFile back;
    const std::string again = LevelResource::Parse(LevelResource::ToJson(level), "Level/fuzz", back);
    if (again.empty())
        fuzz::Require(NearLevels(back, level), "the written level reads back within its rounding");
    else
        // Rounding moves numbers, never the name or the seed.
        fuzz::Require(again.find(": name") == std::string::npos && again.find(": seed") == std::string::npos,
                      "the written name and seed read back");
    return 0;
}
