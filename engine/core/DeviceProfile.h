#pragma once
// What the program believes about the device: platform, model, screen, scale, region.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind : int { Desktop = 0, Android = 1, IOS = 2 };

// A default profile is the Android phone, the game's main platform: the ad units, the plug-in and
// the locale exist for the phone platforms only.
struct DeviceProfile {
    std::string profileName = "android";
    PlatformKind platform = PlatformKind::Android;
    std::string model = "Pixel 7";
    // Maker of the device as its operating system names it ("Google", "samsung"); "unknown" where
    // it names none.
    std::string manufacturer = "Google";
    // Version of the operating system, numbers only ("13", "16.4"); the desktop profile takes the
    // running system's.
    std::string osVersion = "13";
    int screenWidth = 1080;
    int screenHeight = 2400;
    // Pixels per density-independent point, as the phone platforms report it.
    float scale = 2.625f;
    // Two-letter country code, upper case.
    std::string region = "US";
    // Two-letter language code, lower case.
    std::string language = "en";
    // The edges of the screen that the device's own parts (a notch, rounded corners, a home bar)
    // cover, in screen pixels, as a platform that measures them reports them (a browser's safe-area
    // insets); none where nothing reports them, and the notch rule then goes by model and screen.
    struct Insets {
        float top = 0.f, right = 0.f, bottom = 0.f, left = 0.f;
    };
    std::optional<Insets> safeArea;

    // The named profiles built in ("desktop", "android", "android-tablet", "iphone", "iphone-x",
    // "ipad"); none for an unknown name.
    static std::optional<DeviceProfile> Named(std::string_view name);
    static std::vector<std::string> Names();

    // The current world's (set before any world runs: the one every world starts with).
    static const DeviceProfile& Current();
    static void SetCurrent(const DeviceProfile& p);
};

std::string_view PlatformName(PlatformKind k);

// The running system's release as dotted numbers ("6.1.0"), without any suffix the system adds;
// empty when it cannot be read.
std::string HostOsVersion();

}  // namespace engine
