/*
 * Turns a JSON theme resource into three colours and those colours into scene objects. Load checks
 * the text and fills a ThemeFile, reporting the first problem as a string; Instantiate takes such
 * a ThemeFile and builds a root with the fog colour on its Env and tinted ground and sky objects
 * beneath it. The two share no state, so a default ThemeFile can be built without loading
 * anything.
 */
#include "game/ThemeResource.h"

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/Env.h"
#include "model/DataFields.h"

namespace {

bool ReadColor(DataFields& in, const nlohmann::json& doc, std::string_view key, engine::Color& out) {
    auto it = doc.find(std::string(key));
    if (it == doc.end()) return in.Fail(key, "missing");
    if (!it->is_array() || (it->size() != 3 && it->size() != 4))
        return in.Fail(key, "expected a colour of three or four numbers from 0 to 1");
    // Alpha starts at 1, so a three-number colour such as [0.2, 0.4, 0.6] comes out opaque; a
    // fourth number replaces it.
    float c[4] = {0.f, 0.f, 0.f, 1.f};
    for (size_t i = 0; i < it->size(); ++i) {
        std::string field = DataFields::Index(key, i);
        if (!in.Number((*it)[i], field, c[i])) return false;
        if (c[i] < 0.f || c[i] > 1.f) return in.Fail(field, "must lie between 0 and 1");
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

std::string ThemeResource::Load(std::string_view path, ThemeFile& out) {
    DataFields in{std::string(path)};
    auto file = engine::Resources::Find(path);
    // Fail records the message in the reader, and the comma operator then returns that message
    // instead of Fail's own result.
    if (!file) return in.Fail("", "missing"), in.error();
    auto text = engine::ReadFile(*file);
    if (!text) return in.Fail("", "cannot be read"), in.error();
    // With exceptions switched off, malformed text yields a discarded value, which the next check
    // turns into an error.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return in.Fail("", "not a JSON object"), in.error();
    ThemeFile theme;
    if (!ReadColor(in, doc, "fog", theme.fog) || !ReadColor(in, doc, "sky", theme.sky) ||
        !ReadColor(in, doc, "ground", theme.ground))
        return in.error();
    // Written only once all three colours are valid, so a failed load leaves the caller's theme as
    // it was.
    out = theme;
    return {};
}

engine::GameObject* ThemeResource::Instantiate(const ThemeFile& theme, std::string name,
                                               engine::Transform* parent) {
    engine::BuildScope build;
    engine::GameObject* root = engine::GameObject::Create(std::move(name), parent);
    root->AddComponent<Env>()->FogColor = theme.fog;

    engine::GameObject* ground = engine::CreatePrimitive(engine::PrimitiveType::Plane, root->transform);
    ground->name = "Ground";
    ground->transform->SetLocalPosition({0.f, 0.f, 30.f});
    // Wider than any screen shape shows at the far end, so its sides never show.
    ground->transform->SetLocalScale({8.f, 1.f, 8.f});
    ground->GetComponent<engine::MeshRenderer>()->material()->SetColor(theme.ground);

    engine::GameObject* sky = engine::CreatePrimitive(engine::PrimitiveType::Quad, root->transform);
    sky->name = "Sky";
    // Just inside the camera's far plane, where the fog has already turned everything its colour.
    sky->transform->SetLocalPosition({0.f, 15.f, 55.f});
    sky->transform->SetLocalScale({120.f, 50.f, 1.f});
    // The quad faces -z, towards the camera behind the figure.
    sky->GetComponent<engine::MeshRenderer>()->material()->SetColor(theme.sky);
    return root;
}
