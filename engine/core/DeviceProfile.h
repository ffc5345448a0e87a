#pragma once
// What the program believes about the device: platform, model, screen, scale, region.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind : int { Desktop = 0, Android = 1, IOS = 2 };

struct DeviceProfile {
    std::string profileName = "desktop";
    PlatformKind platform = PlatformKind::Desktop;
    std::string model = "Desktop";
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Pixels per density-independent point, as the phone platforms report it.
    float scale = 1.f;
    // Two-letter country code, upper case.
    std::string region = "US";
    // Two-letter language code, lower case.
    std::string language = "en";

    // The named profiles built in ("desktop", "android", "android-tablet", "iphone", "iphone-x",
    // "ipad"); none for an unknown name.
    static std::optional<DeviceProfile> Named(std::string_view name);
    static std::vector<std::string> Names();

    static const DeviceProfile& Current();
    static void SetCurrent(const DeviceProfile& p);
};

std::string_view PlatformName(PlatformKind k);

}  // namespace engine
