/*
 * Converts levels between three forms: the JSON document, the LevelFile struct and the tree of
 * game objects. Load finds and reads a file and hands it to Parse; ToJson writes the struct back,
 * and Instantiate builds the objects from registered templates. The checks in Parse depend on
 * reading order: wall dimensions come before the walls, walls before glass, and glass before the
 * chest. Errors travel as strings, empty meaning success, except in Instantiate, which returns
 * null and fills an optional string.
 */
#include "game/LevelResource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/GlassPlayer.h"
#include "game/Level.h"
#include "game/PropComplete.h"
#include "game/Stimulate.h"
#include "game/TemplateNames.h"
#include "game/WoedenChestProp.h"
#include "model/DataFields.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using nlohmann::json;

namespace {

// Appends to out as it goes, so a bad entry leaves the earlier points in it; Parse can allow this
// because it fills a local level that is dropped on error. An empty list passes, so a level may
// have no gems or breakers.
bool ReadPoints(DataFields& in, const json& doc, std::string_view key, std::vector<Vector3>& out) {
    const json* list = in.Array(doc, key, "");
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        float p[3];
        if (!in.Numbers((*list)[i], 3, p, [&] { return DataFields::Index(key, i); },
                        "expected three numbers x, y, z"))
            return false;
        out.push_back({p[0], p[1], p[2]});
    }
    return true;
}

// Needs level.wallWidth and level.wallHeight to be set already, since the boxes are measured
// against them.
bool ReadWall(DataFields& in, const json& w, const std::string& field, const LevelFile& level,
              WallData& out) {
    if (!w.is_object()) return in.Fail(field, "expected an object");
    if (!in.Float(w, "z", field, out.z) || !in.Float(w, "pose", field, out.pose, 0.f, 1.f) ||
        !in.Float(w, "margin", field, out.margin, 0.f, 1.f))
        return false;
    const json* solids = in.Array(w, "solids", field);
    if (!solids) return false;
    std::string solidsField = DataFields::Member(field, "solids");
    if (solids->empty()) return in.Fail(solidsField, "a wall needs at least one solid box");
    const float halfWidth = level.wallWidth * 0.5f;
    for (size_t i = 0; i < solids->size(); ++i) {
        auto name = [&] { return DataFields::Index(solidsField, i); };
        float v[4];
        if (!in.Numbers((*solids)[i], 4, v, name, "expected four numbers x0, y0, x1, y1")) return false;
        WallBox box{v[0], v[1], v[2], v[3]};
        // Written as negated comparisons so that a NaN, which compares false with everything, is
        // refused along with a reversed or zero-sized box.
        if (!(box.x0 < box.x1) || !(box.y0 < box.y1)) return in.Fail(name(), "needs x0 < x1 and y0 < y1");
        // The tolerance lets boxes that touch an edge survive rounding: at width 3.2 x may run
        // from -1.601 to 1.601, and at height 2.6 y from -0.001 to 2.601.
        const float slack = 1e-3f;
        if (box.x0 < -halfWidth - slack || box.x1 > halfWidth + slack || box.y0 < -slack ||
            box.y1 > level.wallHeight + slack)
            return in.Fail(name(), "lies outside the wall");
        out.solids.push_back(box);
    }
    return true;
}

}  // namespace

// Fills a local level and moves it to out only at the end, so a failed parse leaves out as it was.
// The comma returns run Fail first, to record the reason, and then return the text from error().
std::string LevelResource::Parse(const json& doc, std::string_view file, LevelFile& out) {
    DataFields in{std::string(file)};
    LevelFile level;
    if (!doc.is_object()) return in.Fail("", "expected a JSON object"), in.error();
    // The generator's seeds are 32-bit unsigned and written as such, so the whole range reads back.
    if (!in.String(doc, "name", "", level.name) || !in.UInt(doc, "seed", "", level.seed) ||
        !in.Float(doc, "propGap", "", level.propGap, 0.1f, 100.f))
        return in.error();

    const json* gaps = in.Array(doc, "timeGap", "");
    if (!gaps) return in.error();
    if (gaps->empty()) return in.Fail("timeGap", "needs at least one entry"), in.error();
    for (size_t i = 0; i < gaps->size(); ++i) {
        float g = 0.f;
        if (!in.Number((*gaps)[i], DataFields::Index("timeGap", i), g)) return in.error();
        if (!(g > 0.f)) return in.Fail(DataFields::Index("timeGap", i), "must be above 0"), in.error();
        level.timeGap.push_back(g);
    }

    const json* wall = in.Object(doc, "wall", "");
    if (!wall || !in.Float(*wall, "width", "wall", level.wallWidth, 0.1f, 100.f) ||
        !in.Float(*wall, "height", "wall", level.wallHeight, 0.1f, 100.f) ||
        !in.Float(*wall, "thickness", "wall", level.wallThickness, 0.01f, 10.f))
        return in.error();

    const json* walls = in.Array(doc, "walls", "");
    if (!walls) return in.error();
    if (walls->empty()) return in.Fail("walls", "a level needs at least one wall"), in.error();
    for (size_t i = 0; i < walls->size(); ++i) {
        WallData w;
        std::string field = DataFields::Index("walls", i);
        if (!ReadWall(in, (*walls)[i], field, level, w)) return in.error();
        // Walls must be listed from near to far without overlapping. With thickness 0.3 and a wall
        // at z 3.9, the next one needs a z above 4.2.
        if (!level.walls.empty() && !(w.z > level.walls.back().z + level.wallThickness))
            return in.Fail(DataFields::Member(field, "z"), "must lie behind the wall before it"), in.error();
        level.walls.push_back(std::move(w));
    }

    if (!ReadPoints(in, doc, "gems", level.gems) || !ReadPoints(in, doc, "breakers", level.breakers))
        return in.error();

    const json* glass = in.Array(doc, "glass", "");
    if (!glass) return in.error();
    if (glass->size() != static_cast<size_t>(Stimulate::kGlassCount))
        return in.Fail("glass", "needs exactly " + std::to_string(Stimulate::kGlassCount) + " glass figures"),
               in.error();
    // At least one wall has been read by now, so back() is valid. The variable then carries each
    // glass figure's z to the next check and ends as the bound for the chest.
    float previous = level.walls.back().z;
    for (size_t i = 0; i < glass->size(); ++i) {
        float z = 0.f;
        std::string field = DataFields::Index("glass", i);
        if (!in.Number((*glass)[i], field, z)) return in.error();
        if (!(z > previous)) return in.Fail(field, "must lie behind the prop before it"), in.error();
        level.glass.push_back(z);
        previous = z;
    }
    if (!in.Float(doc, "chest", "", level.chestZ)) return in.error();
    if (!(level.chestZ > previous))
        return in.Fail("chest", "must lie behind the last glass figure"), in.error();

    out = std::move(level);
    return {};
}

std::string LevelResource::Load(std::string_view name, LevelFile& out) {
    std::string path = std::string(kFolder) + std::string(name);
    if (name.empty()) return path + ": the level record names no resource";
    // The name comes from a level record, so a path leading out of the assets is refused before
    // the lookup.
    if (!engine::Resources::IsSafeRelative(path)) return path + ": not a path inside the assets";
    auto file = engine::Resources::Find(path);
    if (!file) return path + ": missing";
    auto text = engine::ReadFile(*file);
    if (!text) return path + ": cannot be read";
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return path + ": not valid JSON";
    return Parse(doc, path, out);
}

namespace {
// Four decimals keep the files small and readable; the generator checks what it wrote back.
double Short(float v) {
    // Widening before rounding gives the double nearest to the short decimal: 0.3f is written as
    // 0.3, where the float merely widened would print as 0.30000001192092896.
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}
}  // namespace

// The keys have to match those Parse reads, so a new field needs a line in both.
json LevelResource::ToJson(const LevelFile& l) {
    auto point = [](const Vector3& p) { return json::array({Short(p.x), Short(p.y), Short(p.z)}); };
    json doc;
    doc["name"] = l.name;
    // int64_t holds the whole uint32_t range, so the largest seed, 4294967295, stays positive.
    doc["seed"] = static_cast<int64_t>(l.seed);
    doc["propGap"] = Short(l.propGap);
    json gaps = json::array();
    for (float g : l.timeGap) gaps.push_back(Short(g));
    doc["timeGap"] = std::move(gaps);
    doc["wall"] = {{"width", Short(l.wallWidth)},
                   {"height", Short(l.wallHeight)},
                   {"thickness", Short(l.wallThickness)}};
    json walls = json::array();
    for (const WallData& w : l.walls) {
        json solids = json::array();
        for (const WallBox& b : w.solids)
            solids.push_back(json::array({Short(b.x0), Short(b.y0), Short(b.x1), Short(b.y1)}));
        walls.push_back({{"z", Short(w.z)},
                         {"pose", Short(w.pose)},
                         {"margin", Short(w.margin)},
                         {"solids", std::move(solids)}});
    }
    doc["walls"] = std::move(walls);
    json gems = json::array(), breakers = json::array();
    for (const Vector3& p : l.gems) gems.push_back(point(p));
    for (const Vector3& p : l.breakers) breakers.push_back(point(p));
    doc["gems"] = std::move(gems);
    doc["breakers"] = std::move(breakers);
    json glass = json::array();
    for (float z : l.glass) glass.push_back(Short(z));
    doc["glass"] = std::move(glass);
    doc["chest"] = Short(l.chestZ);
    return doc;
}

// Everything is created below root, so destroying root on a missing template takes down the part
// already built, and fail then supplies the null result. The values in the LevelFile are not
// checked again here.
GameObject* LevelResource::Instantiate(const LevelFile& l, Transform* parent, std::string* error) {
    engine::BuildScope build;
    auto fail = [&](std::string_view what) -> GameObject* {
        if (error) *error = "Level/" + l.name + ": " + std::string(what);
        return nullptr;
    };
    auto place = [&](std::string_view templateName, Transform* under, Vector3 position) -> GameObject* {
        GameObject* go = engine::Instantiate(templateName, under);
        if (go) go->transform->SetLocalPosition(position);
        return go;
    };

    GameObject* root = GameObject::Create(l.name, parent);
    Level* level = root->AddComponent<Level>();
    level->PropGap = l.propGap;
    level->TimeGap = l.timeGap;

    // Centre of the pass zone in the wall's own space. With thickness 0.3 it is 0.3 + 0.02 + 0.05
    // = 0.37, so the zone covers z 0.32 to 0.42.
    const float zoneZ = l.wallThickness + kZoneGap + kZoneDepth * 0.5f;
    for (size_t i = 0; i < l.walls.size(); ++i) {
        const WallData& w = l.walls[i];
        GameObject* wall = place(TemplateNames::Wall, root->transform, {0.f, 0.f, w.z});
        if (!wall) return engine::Destroy(root), fail("the wall template is not registered");
        wall->name = "Wall_" + std::to_string(i + 1);
        if (auto* zone = wall->GetComponent<engine::BoxCollider>()) {
            zone->SetCenter({0.f, l.wallHeight * 0.5f, zoneZ});
            zone->SetSize({l.wallWidth, l.wallHeight, kZoneDepth});
        }
        std::vector<engine::CombineInstance> pieces;
        pieces.reserve(w.solids.size());
        const engine::Mesh* cube = engine::Mesh::Primitive(engine::PrimitiveType::Cube).get();
        for (const WallBox& b : w.solids) {
            // A box from (-1.6, 0) to (-0.4, 2.6) with thickness 0.3 gets centre (-1, 1.3, 0.15)
            // and size (1.2, 2.6, 0.3).
            Vector3 center{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f, l.wallThickness * 0.5f};
            Vector3 size{b.x1 - b.x0, b.y1 - b.y0, l.wallThickness};
            GameObject* block = place(TemplateNames::WallBlock, wall->transform, center);
            if (!block) return engine::Destroy(root), fail("the wall block template is not registered");
            block->transform->SetLocalScale(size);
            // Uses the same centre and size as the block, so the combined mesh and the block
            // objects stay aligned.
            pieces.push_back({cube, engine::Matrix4x4::TRS(center, engine::Quaternion::identity(), size)});
        }
        if (auto* filter = wall->GetComponent<engine::MeshFilter>())
            filter->sharedMesh = engine::Mesh::Combine(pieces, wall->name);
        // Order matters: the level's idx steps along this list, and PlayerContral takes idx
        // reaching its size as the last wall passed. Adding glass figures or the chest here would
        // delay the bonus stage.
        level->Props.push_back(wall->transform);
    }
    for (const Vector3& p : l.gems)
        if (!place(TemplateNames::Gem, root->transform, p))
            return engine::Destroy(root), fail("the gem template is not registered");
    for (const Vector3& p : l.breakers)
        if (!place(TemplateNames::ComboBreaker, root->transform, p))
            return engine::Destroy(root), fail("the combo breaker template is not registered");

    GameObject* stageGo = GameObject::Create("Stimulate", root->transform);
    Stimulate* stage = stageGo->AddComponent<Stimulate>();
    level->stimulate = stage;
    // Bounded by both sizes, since a LevelFile that did not come from Parse may hold another
    // number of figures.
    for (size_t i = 0; i < l.glass.size() && i < stage->glassPlayers.size(); ++i) {
        GameObject* prop = place(TemplateNames::GlassProp, stageGo->transform, {0.f, 0.f, l.glass[i]});
        GlassPlayer* glass = prop ? prop->GetComponentInChildren<GlassPlayer>(true) : nullptr;
        if (!glass) return engine::Destroy(root), fail("the glass figure template is not registered");
        prop->name = "Glass_" + std::to_string(i + 1);
        if (auto* zone = prop->GetComponent<engine::BoxCollider>()) {
            // Only the centre's height is replaced; its x and z stay as the template sets them,
            // and with them the zone's distance from the figure.
            Vector3 c = zone->center();
            zone->SetCenter({c.x, l.wallHeight * 0.5f, c.z});
            zone->SetSize({l.wallWidth, l.wallHeight, kZoneDepth});
        }
        stage->glassPlayers[i] = glass;
    }
    GameObject* chest = place(TemplateNames::WoedenChest, stageGo->transform, {0.f, 0.f, l.chestZ});
    if (!chest) return engine::Destroy(root), fail("the chest template is not registered");
    // Null when the chest lacks the component; PlayerContral::BonusFinale then reports the win
    // itself.
    stage->woeden = chest->GetComponent<WoedenChestProp>();
    return root;
}
