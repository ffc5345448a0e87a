#include "model/CarSkinInfo.h"

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

std::optional<std::string> CarSkinInfo::GetIconprite() const {
    std::string path = "CarSkinIcon/" + Icon;
    // Sprites are image files, which the data lookup does not try by itself.
    if (engine::Resources::Find(path) || engine::Resources::Find(path + ".png")) return path;
    return std::nullopt;
}

std::optional<std::string> CarSkinInfo::GetPrefab() const {
    std::string name = "cars/" + Prefab;
    if (engine::Templates::Has(name)) return name;
    return std::nullopt;
}
