#pragma once
// Proving levels sound before they ship. A wall is checked with the game's own colliders: the
// figure template posed by its animator, and the level built from its file. Because the figure
// reaches a wall's pass zone only after all of it has cleared the wall's solid boxes, a pose passes
// a wall exactly when no body part overlaps any solid box seen along the track (the boxes are
// taken through the whole depth of the figure).
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Shapes.h"
#include "game/FigureRig.h"
#include "game/LevelResource.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
}  // namespace engine

using FigureShapes = std::array<engine::physics::WorldShape, FigureRig::kPartCount>;

// A figure made from the "Player" template at the world origin (where the game stands it), whose
// body-part shapes can be read at any pose. Needs the templates registered and a current world.
class FigurePoser {
public:
    FigurePoser();
    ~FigurePoser();
    FigurePoser(const FigurePoser&) = delete;
    FigurePoser& operator=(const FigurePoser&) = delete;

    bool valid() const { return m_valid; }
    // The shapes of the parts tagged "Player", in the order of FigureRig::Parts().
    FigureShapes ShapesAt(float pose);

private:
    engine::Ref<engine::GameObject> m_figure;
    engine::Ref<engine::Animator> m_anim;
    std::array<engine::Ref<engine::Collider>, FigureRig::kPartCount> m_parts;
    bool m_valid = false;
};

// The world-space shapes of one wall's solid boxes, taken through the figure's depth.
std::vector<engine::physics::WorldShape> WallSolidShapes(engine::GameObject* wall);
// Whether any part overlaps any solid.
bool Touches(const FigureShapes& figure, const std::vector<engine::physics::WorldShape>& solids);

struct WallInterval {
    int wall = 0;  // from 1
    float target = 0.f;
    // The run of passing pose values around the target; empty (lo > hi) when the target fails.
    float lo = 1.f, hi = 0.f;
    float width() const { return hi >= lo ? hi - lo : 0.f; }
};

struct LevelReport {
    std::string name;
    int walls = 0;
    float narrowest = 0.f;
    // The run's length from the first press to the win with every glass figure matched.
    float seconds = 0.f;
    std::vector<WallInterval> intervals;
    std::vector<std::string> errors;
};

class LevelChecker {
public:
    // Pose values are tried in steps of this size.
    static constexpr int kSamples = 400;
    static constexpr float kStep = 1.f / kSamples;
    // A wall whose passing interval is narrower than this asks too much of a finger.
    static constexpr float kMinInterval = 0.02f;

    // Poses the figure at every sample once; needs the templates registered and a current world.
    LevelChecker();
    bool valid() const { return m_valid; }

    // Builds the level in the current world, measures every wall and removes the level again.
    LevelReport Check(const LevelFile& level, const std::string& label);
    // Seconds from the first press to the end of the run, with every glass figure matched.
    static float RunSeconds(const LevelFile& level);
    const FigureShapes& SampleShapes(int i) const { return m_samples[static_cast<size_t>(i)]; }

private:
    std::vector<FigureShapes> m_samples;
    bool m_valid = false;
};

// Loads both level tables under the assets folder and every record's resource, checks them and
// prints a table (level, walls, narrowest interval, seconds) to out and every failure, naming level
// and wall, to err. Returns 0 when everything is sound, 1 otherwise. registerTemplates fills the
// checking world with the game's templates (the figure, the levels' props); the scene layer above
// the game owns them, so the caller names it.
int CheckLevels(const std::filesystem::path& assets, std::ostream& out, std::ostream& err,
                void (*registerTemplates)());
