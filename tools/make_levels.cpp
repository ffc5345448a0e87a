// Writes the game's level content from a seed: every level resource under Level/, the two level
// tables under Table/ and the themes under Theme/. Each wall is cut from the silhouette of the game's
// own figure (its template, posed by its clip) and every level is proven with the level checker
// before it is written.
//
//   posewall_make_levels [--out DIR] [--seed N] [--levels N]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Shapes.h"
#include "game/FigureRig.h"
#include "game/LevelCheck.h"
#include "game/LevelResource.h"
#include "game/LevelTable_LevelDatas.h"
#include "layout/MainScene.h"

namespace fs = std::filesystem;
using engine::Vector3;
using engine::physics::WorldShape;

namespace {

constexpr float kWallWidth = 3.2f;
constexpr float kWallHeight = 2.6f;
constexpr float kWallThickness = 0.3f;
constexpr float kPropGap = 3.9f;
constexpr float kFirstWallZ = 5.5f;
// The cut-out may open up to this much beyond the margin where that saves boxes.
constexpr float kSlack = 0.05f;
constexpr float kCell = 0.02f;
// Margins are never cut below this to tell poses apart.
constexpr float kTightestMargin = 0.06f;
const std::vector<float> kDefaultTimeGap = {2.8f,  2.28f, 2.08f, 1.88f, 1.68f, 1.48f,
                                            1.28f, 1.28f, 1.28f, 1.28f, 1.28f};

WorldShape BoxShape(float cx, float cy, float hx, float hy) {
    WorldShape s;
    s.type = engine::physics::ShapeType::Box;
    s.center = {cx, cy, 0.f};
    s.axes = engine::physics::Mat3::FromQuaternion(engine::Quaternion::identity());
    s.half = {hx, hy, 10.f};
    return s;
}

WorldShape Ball(Vector3 c, float r) {
    WorldShape s;
    s.type = engine::physics::ShapeType::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

bool Near(const FigureShapes& figure, const WorldShape& probe) {
    engine::physics::Aabb pb = probe.Bounds();
    for (const WorldShape& part : figure) {
        engine::physics::Aabb b = part.Bounds();
        if (b.min.x <= pb.max.x && b.max.x >= pb.min.x && b.min.y <= pb.max.y && b.max.y >= pb.min.y &&
            engine::physics::Overlap(part, probe))
            return true;
    }
    return false;
}

// The wall's cells: 0 must stay open (within the margin of the figure), 1 may go either way, 2 must
// be solid.
struct Grid {
    int nx = 0, ny = 0;
    std::vector<uint8_t> cls;
    uint8_t at(int x, int y) const { return cls[static_cast<size_t>(y * nx + x)]; }
};

Grid Classify(const FigureShapes& figure, float margin) {
    Grid g;
    g.nx = static_cast<int>(std::lround(kWallWidth / kCell));
    g.ny = static_cast<int>(std::lround(kWallHeight / kCell));
    g.cls.resize(static_cast<size_t>(g.nx * g.ny));
    for (int y = 0; y < g.ny; ++y)
        for (int x = 0; x < g.nx; ++x) {
            float cx = -kWallWidth * 0.5f + (static_cast<float>(x) + 0.5f) * kCell;
            float cy = (static_cast<float>(y) + 0.5f) * kCell;
            float h = kCell * 0.5f;
            uint8_t c = 2;
            if (Near(figure, BoxShape(cx, cy, h + margin, h + margin)))
                c = 0;
            else if (Near(figure, BoxShape(cx, cy, h + margin + kSlack, h + margin + kSlack)))
                c = 1;
            g.cls[static_cast<size_t>(y * g.nx + x)] = c;
        }
    return g;
}

struct CellRect {
    int x0, y0, x1, y1;  // inclusive
};

// Greedy cover of the required cells by rectangles of cells that need not stay open: from the
// lowest uncovered cell, the larger of the rectangle grown right-then-up and the one grown
// up-then-right (each widened left and down as far as allowed).
std::vector<WallBox> Cover(const Grid& g) {
    std::vector<uint8_t> covered(g.cls.size(), 0);
    auto free = [&](int x, int y) { return g.at(x, y) != 0; };
    auto rowFree = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (!free(x, y)) return false;
        return true;
    };
    auto colFree = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            if (!free(x, y)) return false;
        return true;
    };
    auto widen = [&](CellRect r) {
        while (r.x0 > 0 && colFree(r.x0 - 1, r.y0, r.y1)) --r.x0;
        while (r.y0 > 0 && rowFree(r.y0 - 1, r.x0, r.x1)) --r.y0;
        return r;
    };
    auto gain = [&](const CellRect& r) {
        int n = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                n += g.at(x, y) == 2 && !covered[static_cast<size_t>(y * g.nx + x)];
        return n;
    };
    std::vector<WallBox> boxes;
    for (int y = 0; y < g.ny; ++y)
        for (int x = 0; x < g.nx; ++x) {
            if (g.at(x, y) != 2 || covered[static_cast<size_t>(y * g.nx + x)]) continue;
            CellRect a{x, y, x, y};
            while (a.x1 + 1 < g.nx && free(a.x1 + 1, y)) ++a.x1;
            while (a.y1 + 1 < g.ny && rowFree(a.y1 + 1, a.x0, a.x1)) ++a.y1;
            CellRect b{x, y, x, y};
            while (b.y1 + 1 < g.ny && free(x, b.y1 + 1)) ++b.y1;
            while (b.x1 + 1 < g.nx && colFree(b.x1 + 1, b.y0, b.y1)) ++b.x1;
            a = widen(a);
            b = widen(b);
            CellRect r = gain(a) >= gain(b) ? a : b;
            for (int yy = r.y0; yy <= r.y1; ++yy)
                for (int xx = r.x0; xx <= r.x1; ++xx) covered[static_cast<size_t>(yy * g.nx + xx)] = 1;
            float left = -kWallWidth * 0.5f;
            boxes.push_back({left + static_cast<float>(r.x0) * kCell, static_cast<float>(r.y0) * kCell,
                             left + static_cast<float>(r.x1 + 1) * kCell,
                             static_cast<float>(r.y1 + 1) * kCell});
        }
    return boxes;
}

// Points where a pose's body reaches out: the hands, the feet and the head.
std::vector<Vector3> Reach(float pose) {
    auto placed = FigureRig::Place(FigureRig::PoseAt(pose));
    const auto& parts = FigureRig::Parts();
    std::vector<Vector3> out;
    for (const char* name : {"LowerArm.L", "LowerArm.R", "LowerLeg.L", "LowerLeg.R", "Head"}) {
        int i = FigureRig::PartIndex(name);
        const FigurePart& part = parts[static_cast<size_t>(i)];
        const PartPlacement& p = placed[static_cast<size_t>(i)];
        Vector3 end = part.shape == FigureShape::Sphere ? part.Center() : Vector3(0.f, -part.length, 0.f);
        out.push_back(p.position + p.rotation * end);
    }
    return out;
}

struct Plan {
    int level = 1;
    float progress = 0.f;  // 0 for the first level, 1 for the last
    int walls = 6;
    float margin = 0.17f;
    int breakers = 0;
    int maxJump = 1;
    float pace = 1.f;  // scales the time gaps
};

Plan PlanFor(int level, int count) {
    Plan p;
    p.level = level;
    p.progress = count > 1 ? static_cast<float>(level - 1) / static_cast<float>(count - 1) : 0.f;
    p.walls = 6 + static_cast<int>(std::lround(14.f * p.progress));
    p.margin = 0.17f - 0.09f * p.progress;
    p.breakers = level < 3 ? 0 : 1 + (level - 3) / 8;
    p.maxJump = 1 + static_cast<int>(std::lround(5.f * p.progress));
    p.pace = 1.f - 0.15f * p.progress;
    return p;
}

class Generator {
public:
    Generator() : m_checker() {}
    bool valid() { return m_checker.valid() && m_poser.valid(); }

    LevelFile Make(const Plan& plan, uint32_t seed, std::string name) {
        engine::RandomGenerator rng(seed);
        LevelFile l;
        l.name = std::move(name);
        l.seed = seed;
        l.propGap = kPropGap;
        for (float g : kDefaultTimeGap) l.timeGap.push_back(g * plan.pace);
        l.wallWidth = kWallWidth;
        l.wallHeight = kWallHeight;
        l.wallThickness = kWallThickness;

        // Poses: key poses, each a jump of up to maxJump keys from the one before; the figure starts
        // between the fourth and fifth key.
        int prev = rng.Range(3, 5);
        std::vector<int> keys;
        for (int i = 0; i < plan.walls; ++i) {
            int lo = std::max(1, plan.maxJump - 2), hi = plan.maxJump;
            int next = prev;
            for (int tries = 0; tries < 32 && (next == prev || next < 0 || next >= FigureRig::kKeyCount);
                 ++tries) {
                int jump = rng.Range(lo, hi + 1);
                next = prev + (rng.Range(0, 2) == 0 ? -jump : jump);
            }
            if (next == prev || next < 0 || next >= FigureRig::kKeyCount) next = prev == 0 ? 1 : prev - 1;
            keys.push_back(next);
            prev = next;
        }
        for (int i = 0; i < plan.walls; ++i) {
            WallData w;
            w.z = kFirstWallZ + static_cast<float>(i) * kPropGap;
            w.pose = FigureRig::kKeyTimes[static_cast<size_t>(keys[static_cast<size_t>(i)])];
            w.margin = plan.margin;
            w.solids = Solids(w.pose, w.margin);
            // A wall another key pose also slips through does not ask for its own pose: narrow it.
            while (OtherKeysPassing(w.solids, w.pose) > 0 && w.margin > kTightestMargin + 1e-4f) {
                w.margin = std::max(kTightestMargin, w.margin - 0.02f);
                w.solids = Solids(w.pose, w.margin);
            }
            l.walls.push_back(std::move(w));
        }

        // Gems where the coming wall's pose reaches out, a little before the wall.
        for (const WallData& w : l.walls) {
            std::vector<Vector3> reach = Reach(w.pose);
            int n = rng.Range(1, 4);
            for (int k = 0; k < n && !reach.empty(); ++k) {
                size_t pick = static_cast<size_t>(rng.Range(0, static_cast<int>(reach.size())));
                Vector3 p = reach[pick];
                reach.erase(reach.begin() + static_cast<std::ptrdiff_t>(pick));
                l.gems.push_back({p.x, std::max(p.y, 0.15f), w.z - 1.2f});
            }
        }

        // Combo breakers where the previous wall's pose reaches out but the coming one keeps well
        // clear: a player who changes pose in time slips past them.
        std::vector<int> order;
        for (int i = 1; i < plan.walls; ++i) order.push_back(i);
        for (size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
        int placed = 0;
        for (int i : order) {
            if (placed >= plan.breakers) break;
            const WallData& before = l.walls[static_cast<size_t>(i - 1)];
            const WallData& next = l.walls[static_cast<size_t>(i)];
            FigureShapes coming = m_poser.ShapesAt(next.pose);
            for (const Vector3& p : Reach(before.pose)) {
                Vector3 at{p.x, std::max(p.y, 0.2f), next.z - 1.7f};
                if (Near(coming, Ball({at.x, at.y, 0.f}, LevelResource::kBreakerRadius + 0.2f))) continue;
                l.breakers.push_back(at);
                ++placed;
                break;
            }
        }

        float z = l.walls.back().z;
        for (int k = 0; k < 10; ++k) l.glass.push_back(z += kPropGap);
        l.chestZ = z + kPropGap;
        return l;
    }

    // Widens the margin of every wall the checker finds too tight, until all pass.
    bool Prove(LevelFile& l, std::string& problem) {
        for (int round = 0; round < 6; ++round) {
            LevelFile reread;
            if (std::string e = LevelResource::Parse(LevelResource::ToJson(l), "Level/" + l.name, reread);
                !e.empty()) {
                problem = e;
                return false;
            }
            LevelReport r = m_checker.Check(reread, l.name);
            bool again = false;
            for (size_t i = 0; i < r.intervals.size(); ++i) {
                const WallInterval& iv = r.intervals[i];
                // Some room above the minimum, for fingers and for the bot.
                if (iv.width() < LevelChecker::kMinInterval * 1.5f) {
                    l.walls[i].margin += 0.02f;
                    l.walls[i].solids = Solids(l.walls[i].pose, l.walls[i].margin);
                    again = true;
                }
            }
            if (!again) {
                l = std::move(reread);
                return true;
            }
        }
        problem = l.name + ": walls stay too tight after widening";
        return false;
    }

    // How many key poses other than pose pass the boxes.
    int OtherKeysPassing(const std::vector<WallBox>& boxes, float pose) {
        std::vector<WorldShape> shapes;
        for (const WallBox& b : boxes)
            shapes.push_back(BoxShape((b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f, (b.x1 - b.x0) * 0.5f,
                                      (b.y1 - b.y0) * 0.5f));
        int n = 0;
        for (float key : FigureRig::kKeyTimes)
            if (key != pose && !Touches(m_poser.ShapesAt(key), shapes)) ++n;
        return n;
    }

private:
    std::vector<WallBox> Solids(float pose, float margin) {
        return Cover(Classify(m_poser.ShapesAt(pose), margin));
    }

    LevelChecker m_checker;
    FigurePoser m_poser;
};

bool WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

struct ThemeColors {
    float fog[3], sky[3], ground[3];
};

// Meadow, desert, night, candy, ice, and the warm start of the first levels.
constexpr ThemeColors kThemes[6] = {
    {{0.72f, 0.85f, 0.95f}, {0.55f, 0.78f, 0.98f}, {0.55f, 0.8f, 0.45f}},
    {{0.98f, 0.86f, 0.68f}, {1.f, 0.78f, 0.5f}, {0.93f, 0.76f, 0.5f}},
    {{0.2f, 0.22f, 0.4f}, {0.12f, 0.14f, 0.32f}, {0.25f, 0.3f, 0.45f}},
    {{0.98f, 0.8f, 0.9f}, {0.95f, 0.65f, 0.85f}, {0.8f, 0.55f, 0.85f}},
    {{0.85f, 0.95f, 1.f}, {0.7f, 0.88f, 1.f}, {0.9f, 0.96f, 1.f}},
    {{1.f, 0.9f, 0.78f}, {1.f, 0.72f, 0.55f}, {0.62f, 0.8f, 0.6f}},
};

}  // namespace

int main(int argc, char** argv) {
    fs::path out = POSEWALL_DEFAULT_ASSETS;
    uint32_t seed = 20260301;
    int count = 50;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--out" && (v = next())) {
            out = v;
        } else if (a == "--seed" && (v = next())) {
            seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        } else if (a == "--levels" && (v = next())) {
            count = std::max(3, std::atoi(v));
        } else {
            std::fprintf(stderr, "usage: posewall_make_levels [--out DIR] [--seed N] [--levels N]\n");
            return 2;
        }
    }
    engine::Log::SetEchoToStderr(false);
    engine::World world;
    layout::RegisterTemplates();
    Generator gen;
    if (!gen.valid()) {
        std::fprintf(stderr, "posewall_make_levels: the figure template cannot be posed\n");
        return 1;
    }

    GameTable::LevelTable_LevelDatas tableA, tableB;
    for (int n = 1; n <= count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Level_%03d", n);
        LevelFile level = gen.Make(PlanFor(n, count), seed + static_cast<uint32_t>(n) * 7919u, name);
        std::string problem;
        if (!gen.Prove(level, problem)) {
            std::fprintf(stderr, "posewall_make_levels: %s\n", problem.c_str());
            return 1;
        }
        if (!WriteText(out / "Level" / (std::string(name) + ".json"),
                       LevelResource::ToJson(level).dump(1) + "\n")) {
            std::fprintf(stderr, "posewall_make_levels: cannot write %s\n", name);
            return 1;
        }
        size_t boxes = 0;
        int shared = 0;
        float tightest = 1.f;
        for (const WallData& w : level.walls) {
            boxes += w.solids.size();
            shared += gen.OtherKeysPassing(w.solids, w.pose) > 0;
            tightest = std::min(tightest, w.margin);
        }
        std::printf(
            "%s  walls %2zu  boxes %4zu  gems %2zu  breakers %zu  margin %.3f  walls another key pose passes "
            "%d\n",
            name, level.walls.size(), boxes, level.gems.size(), level.breakers.size(),
            static_cast<double>(tightest), shared);
        GameTable::LevelData record;
        record.LevelID = n;
        record.World = "World" + std::to_string((n - 1) / 10 + 1);
        record.MiniGame = "PoseWall";
        record.Folder = "Pose";
        record.Name = name;
        record.RewardCarSkin = (n - 1) % 8 + 1;
        tableA.LevelDatas.push_back(record);
    }
    // The second table orders the same levels as a variant: each pair after the first two swapped.
    tableB = tableA;
    for (size_t i = 2; i + 1 < tableB.LevelDatas.size(); i += 2) {
        std::swap(tableB.LevelDatas[i].Name, tableB.LevelDatas[i + 1].Name);
        tableB.LevelDatas[i].Folder = tableB.LevelDatas[i + 1].Folder = "PoseB";
    }
    bool ok = WriteText(out / "Table" / "LevelTable_LevelDatas_a.json", tableA.ToJsonText()) &&
              WriteText(out / "Table" / "LevelTable_LevelDatas_b.json", tableB.ToJsonText());
    for (int t = 0; t < 6 && ok; ++t) {
        const ThemeColors& c = kThemes[t];
        auto rgb = [](const float* v) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "[%.2f, %.2f, %.2f]", static_cast<double>(v[0]),
                          static_cast<double>(v[1]), static_cast<double>(v[2]));
            return std::string(buf);
        };
        ok = WriteText(out / "Theme" / (std::to_string(t + 1) + ".json"),
                       "{\n \"fog\": " + rgb(c.fog) + ",\n \"sky\": " + rgb(c.sky) +
                           ",\n \"ground\": " + rgb(c.ground) + "\n}\n");
    }
    if (!ok) {
        std::fprintf(stderr, "posewall_make_levels: cannot write the tables or themes under %s\n",
                     out.string().c_str());
        return 1;
    }
    return 0;
}
