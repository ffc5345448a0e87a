/*
 * Proves offline that each wall of the level tables lets its own pose through. The figure is posed
 * once at evenly spaced samples and its collider shapes are kept; each level is then built, and
 * every wall's solid shapes are tested against those samples to find the range of poses that pass.
 * CheckLevels runs this over both tables, prints a row per record and turns the problems found
 * into an exit code. The samples must exist before a level can be judged, and the templates before
 * the samples.
 */
#include "game/LevelCheck.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/Level.h"
#include "game/LevelTable_LevelDatas.h"
#include "game/ObstaclProp.h"
#include "game/TemplateNames.h"

using engine::physics::WorldShape;

namespace {

// Deep enough to span the figure from front to back, wherever the wall stands on the track.
constexpr float kThroughDepth = 10.f;

// Compares bounds across the track only, leaving out z. Edges that just meet count as overlapping,
// so contact is left for the exact test to decide.
bool OverlapXY(const engine::physics::Aabb& a, const engine::physics::Aabb& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

std::string Fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

// Points the resources at another assets folder for a scope.
class AssetsRoot {
public:
    // The old root is read in the initialiser, before the body replaces it, so the destructor can
    // put it back on every way out.
    explicit AssetsRoot(const std::filesystem::path& root) : m_previous(engine::Resources::Root()) {
        engine::Resources::SetRoot(root);
    }
    ~AssetsRoot() { engine::Resources::SetRoot(m_previous); }

private:
    std::filesystem::path m_previous;
};

}  // namespace

// ---------------------------------------------------------------- figure

FigurePoser::FigurePoser() {
    // The poser is valid only with an animator and with a collider tagged "Player" on each part of
    // the rig. A missing part clears the flag but the loop goes on, leaving an empty reference
    // that ShapesAt skips.
    engine::GameObject* go = engine::Instantiate(TemplateNames::Player, nullptr);
    if (!go) return;
    m_figure = go;
    m_anim = go->GetComponent<engine::Animator>();
    const auto& parts = FigureRig::Parts();
    m_valid = static_cast<bool>(m_anim);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string path = std::string(FigureRig::kRootName) + "/" + std::string(parts[i].name);
        engine::Transform* t = go->transform->Find(path);
        engine::Collider* c = t ? t->gameObject->GetComponent<engine::Collider>() : nullptr;
        if (!c || !t->gameObject->CompareTag("Player")) m_valid = false;
        m_parts[i] = c;
    }
}

FigurePoser::~FigurePoser() {
    if (engine::GameObject* go = m_figure.get()) engine::Destroy(go);
}

FigureShapes FigurePoser::ShapesAt(float pose) {
    FigureShapes out{};
    engine::Animator* anim = m_anim.get();
    if (!anim) return out;
    anim->Play(FigureRig::kStateName, 0, pose);
    // A step of zero time applies the pose just chosen without moving past it, so the colliders
    // are read where this pose puts them.
    anim->Update(0.f);
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (engine::Collider* c = m_parts[i].get()) out[i] = engine::PhysicsSystem::ShapeOf(*c);
    return out;
}

std::vector<WorldShape> WallSolidShapes(engine::GameObject* wall) {
    std::vector<WorldShape> out;
    if (!wall) return out;
    // Inactive parts are included, so a part that is switched off still counts as solid.
    for (ObstaclProp* part : wall->GetComponentsInChildren<ObstaclProp>(true)) {
        auto* box = part->gameObject->GetComponent<engine::Collider>();
        if (!box) continue;
        WorldShape s = engine::PhysicsSystem::ShapeOf(*box);
        // Walls stand upright on the track: the box's third axis is the track's.
        if (s.type == engine::physics::ShapeType::Box && std::fabs(s.axes.col[2].z) > 0.999f) {
            // The box now spans z from -10 to 10, which reduces the test to the wall's outline
            // against the figure's. Other shapes and tilted boxes keep their real place and depth.
            s.center.z = 0.f;
            s.half.z = kThroughDepth;
        }
        out.push_back(s);
    }
    return out;
}

bool Touches(const FigureShapes& figure, const std::vector<WorldShape>& solids) {
    for (const WorldShape& part : figure) {
        // The cheap bounds test comes first, because this runs for many samples on every wall; the
        // exact overlap is computed only for pairs that pass it.
        engine::physics::Aabb pb = part.Bounds();
        for (const WorldShape& solid : solids)
            if (OverlapXY(pb, solid.Bounds()) && engine::physics::Overlap(part, solid)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- levels

LevelChecker::LevelChecker() {
    // The poser is needed only here: the samples hold copies of the shapes, so the figure can go
    // when the constructor ends. Index i holds pose i * kStep, both ends included.
    FigurePoser poser;
    m_valid = poser.valid();
    if (!m_valid) return;
    m_samples.reserve(kSamples + 1);
    for (int i = 0; i <= kSamples; ++i) m_samples.push_back(poser.ShapesAt(static_cast<float>(i) * kStep));
}

float LevelChecker::RunSeconds(const LevelFile& level) {
    const int walls = static_cast<int>(level.walls.size());
    const int gaps = static_cast<int>(level.timeGap.size());
    // Distances the track has travelled when each zone is passed, walls first and then glass, the
    // order in which Level counts them.
    std::vector<float> passAt;
    for (const WallData& w : level.walls)
        passAt.push_back(w.z + level.wallThickness + LevelResource::kZoneGap - FigureRig::kProbeBack);
    for (float z : level.glass) passAt.push_back(z + LevelResource::kGlassZoneOffset - FigureRig::kProbeBack);
    float seconds = 0.f, travelled = 0.f;
    for (size_t c = 0; c < passAt.size(); ++c) {
        // The zones already passed choose the speed of the next leg, as in play. With a prop gap
        // of 3.9 and a time gap of 2.8 the speed is about 1.39, so a leg of 3.9 takes 2.8 seconds.
        int k = Level::TimeGapIndex(static_cast<int>(c), walls, gaps);
        float speed = level.propGap / level.timeGap[static_cast<size_t>(k)];
        seconds += (passAt[c] - travelled) / speed;
        travelled = passAt[c];
    }
    // The finale's pause and the chest's opening.
    return seconds + 0.5f + 2.f;
}

LevelReport LevelChecker::Check(const LevelFile& level, const std::string& label) {
    LevelReport report;
    report.name = level.name;
    report.walls = static_cast<int>(level.walls.size());
    report.seconds = RunSeconds(level);
    if (!m_valid) {
        report.errors.push_back(label + ": the figure template has no posable body parts tagged \"Player\"");
        return report;
    }
    std::string error;
    engine::GameObject* root = LevelResource::Instantiate(level, nullptr, &error);
    if (!root) {
        report.errors.push_back(label + ": " + error);
        return report;
    }
    const Level* built = root->GetComponent<Level>();
    // Starts at the full pose range and is only lowered, so a level without walls reports 1.
    report.narrowest = 1.f;
    for (size_t i = 0; i < built->Props.size(); ++i) {
        engine::Transform* wall = built->Props[i].get();
        std::vector<WorldShape> solids = WallSolidShapes(wall ? wall->gameObject : nullptr);
        WallInterval iv;
        iv.wall = static_cast<int>(i) + 1;
        iv.target = level.walls[i].pose;
        // Rounded to the nearest sample, since a division landing just under a whole number would
        // otherwise pick the sample before.
        int t = static_cast<int>(std::lround(iv.target / kStep));
        std::string where = label + " wall " + std::to_string(iv.wall);
        if (Touches(m_samples[static_cast<size_t>(t)], solids)) {
            report.errors.push_back(where + ": the pose " + Fixed(iv.target, 3) +
                                    " it was cut for does not pass");
            report.narrowest = 0.f;
        } else {
            // Out from the target sample while the figure still passes.
            int lo = t, hi = t;
            while (lo > 0 && !Touches(m_samples[static_cast<size_t>(lo - 1)], solids)) --lo;
            while (hi < kSamples && !Touches(m_samples[static_cast<size_t>(hi + 1)], solids)) ++hi;
            // Each walk stops at the first sample that touches, so this is the unbroken range
            // around the target; passing poses beyond a blocked one do not widen it. If samples 40
            // to 46 pass and 39 and 47 touch, the range is 40 to 46 steps.
            iv.lo = static_cast<float>(lo) * kStep;
            iv.hi = static_cast<float>(hi) * kStep;
            // The small slack keeps a range of exactly the minimum width from failing through
            // float rounding.
            if (iv.width() + 1e-6f < kMinInterval)
                report.errors.push_back(where + ": the passing poses " + Fixed(iv.lo, 4) + " .. " +
                                        Fixed(iv.hi, 4) + " are narrower than " + Fixed(kMinInterval, 3));
            report.narrowest = std::min(report.narrowest, iv.width());
        }
        report.intervals.push_back(iv);
    }
    // Destroyed only after the last wall is read, as the walls belong to this root.
    engine::Destroy(root);
    return report;
}

int CheckLevels(const std::filesystem::path& assets, std::ostream& out, std::ostream& err,
                void (*registerTemplates)()) {
    // Order matters: the assets root is set before anything loads, and the templates are
    // registered before the checker, whose constructor instantiates the figure. Leaving the
    // function undoes it in reverse, so the former root returns last.
    AssetsRoot scope(assets);
    engine::World world;
    if (registerTemplates) registerTemplates();
    LevelChecker checker;
    int failures = 0;
    auto fail = [&](const std::string& text) {
        err << text << "\n";
        ++failures;
    };
    if (!checker.valid()) fail("the figure template \"Player\" has no posable body parts tagged \"Player\"");

    // Keyed by resource name, so a level used by several records is built once. Its errors are
    // printed and counted under the first label that met it; later rows reuse the report and show
    // FAILED without counting again.
    std::map<std::string, LevelReport> checked;
    out << "table  level  resource        walls  narrowest  seconds\n";
    const std::pair<const char*, std::string_view> tables[] = {
        {"A", GameTable::LevelTable_LevelDatas::PathA}, {"B", GameTable::LevelTable_LevelDatas::PathB}};
    for (const auto& [tableName, path] : tables) {
        GameTable::LevelTable_LevelDatas table;
        if (std::string error = GameTable::LevelTable_LevelDatas::Load(path, table); !error.empty()) {
            // A table that does not load counts as one problem, and the other table is still
            // checked.
            fail(error);
            continue;
        }
        if (table.LevelDatas.size() < 3)
            fail(std::string(path) + ": LevelDatas: holds " + std::to_string(table.LevelDatas.size()) +
                 " records; levels beyond the table draw from record 2 on, so it needs at least 3");
        for (size_t i = 0; i < table.LevelDatas.size(); ++i) {
            const GameTable::LevelData& record = table.LevelDatas[i];
            std::string label = std::string("table ") + tableName + " level " + std::to_string(i + 1) + " (" +
                                record.Name + ")";
            auto it = checked.find(record.Name);
            if (it == checked.end()) {
                LevelReport report;
                LevelFile file;
                if (std::string error = LevelResource::Load(record.Name, file); !error.empty()) {
                    report.errors.push_back(label + ": " + error);
                } else {
                    report = checker.Check(file, label);
                }
                for (const std::string& e : report.errors) fail(e);
                it = checked.emplace(record.Name, std::move(report)).first;
            }
            const LevelReport& r = it->second;
            char line[160];
            // The strings made by Fixed live until this whole call ends, so their c_str pointers
            // stay valid while the row is formatted.
            std::snprintf(line, sizeof line, "%-6s %-6zu %-15s %-6d %-10s %s\n", tableName, i + 1,
                          record.Name.c_str(), r.walls,
                          r.errors.empty() ? Fixed(r.narrowest, 4).c_str() : "FAILED",
                          Fixed(r.seconds, 1).c_str());
            out << line;
        }
    }
    if (failures) err << failures << " problem" << (failures == 1 ? "" : "s") << " found\n";
    return failures == 0 ? 0 : 1;
}
