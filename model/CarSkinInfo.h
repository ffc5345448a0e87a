#pragma once
// One car skin of the skin registry: its id, its model and icon resources, and whether it is unlocked.
#include <cstdint>
#include <optional>
#include <string>

class CarSkinInfo {
public:
    int32_t SkinId = 0;
    // The car model's template name below "cars/".
    std::string Prefab;
    std::string Path;
    // The icon sprite's name below "CarSkinIcon/".
    std::string Icon;
    bool Invaild = false;
    bool IsUnlock = false;

    // The icon's sprite resource "CarSkinIcon/<Icon>"; none when no such resource exists.
    std::optional<std::string> GetIconprite() const;
    // The model's template "cars/<Prefab>"; none when no such template is registered.
    std::optional<std::string> GetPrefab() const;
    void Init() {}
};
