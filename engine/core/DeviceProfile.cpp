/*
 * Supplies the table of built-in device profiles, the profile currently in use and the host
 * system's version. Named and Names build the table afresh on each call and hand out copies, so
 * changing a result affects neither the table nor the current profile. SetCurrent is what replaces
 * the profile that Current refers to.
 */
#include "engine/core/DeviceProfile.h"

#include "engine/core/PerWorld.h"

#include <sys/utsname.h>

#include <cctype>

namespace engine {
namespace {
std::vector<DeviceProfile> BuiltIn() {
    auto make = [](std::string name, PlatformKind k, std::string model, std::string maker, std::string os,
                   int w, int h, float scale) {
        // Fields not set below keep the defaults of DeviceProfile, so each profile made here has
        // region "US", language "en" and no safeArea.
        DeviceProfile p;
        p.profileName = std::move(name);
        p.platform = k;
        p.model = std::move(model);
        p.manufacturer = std::move(maker);
        p.osVersion = std::move(os);
        p.screenWidth = w;
        p.screenHeight = h;
        p.scale = scale;
        return p;
    };
    return {
        make("desktop", PlatformKind::Desktop, "Desktop", "unknown", HostOsVersion(), 1080, 1920, 1.f),
        DeviceProfile{},  // "android", the default
        make("android-tablet", PlatformKind::Android, "Galaxy Tab S8", "samsung", "12", 1600, 2560, 2.f),
        make("iphone", PlatformKind::IOS, "iPhone14,7", "Apple", "16.4", 1170, 2532, 3.f),
        make("iphone-x", PlatformKind::IOS, "iPhone10,3", "Apple", "15.7", 1125, 2436, 3.f),
        make("ipad", PlatformKind::IOS, "iPad8,1", "Apple", "16.4", 1668, 2388, 2.f),
    };
}
// Gives a writable reference for SetCurrent; the public Current exposes it as const.
DeviceProfile& current() {
    return LaunchValue<DeviceProfile>::Current();
}
}  // namespace

std::optional<DeviceProfile> DeviceProfile::Named(std::string_view name) {
    for (auto& p : BuiltIn())
        if (p.profileName == name) return p;
    return std::nullopt;
}

std::vector<std::string> DeviceProfile::Names() {
    std::vector<std::string> out;
    for (auto& p : BuiltIn()) out.push_back(p.profileName);
    return out;
}

const DeviceProfile& DeviceProfile::Current() {
    return current();
}
void DeviceProfile::SetCurrent(const DeviceProfile& p) {
    // Assigns in place, so a reference obtained earlier from Current shows the new values.
    current() = p;
}

std::string_view PlatformName(PlatformKind k) {
    switch (k) {
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IOS:
            return "iOS";
        // Desktop and any number outside the enumeration share this name.
        default:
            return "Desktop";
    }
}

std::string HostOsVersion() {
    utsname u{};
    if (::uname(&u) != 0) return {};
    // "6.1.0-18-amd64": the leading run of digits and dots.
    std::string out;
    // The cast matters because isdigit is undefined for negative char values. A release such as
    // "5.10.x" stops at "5.10.", and the loop below removes the last dot to give "5.10".
    for (const char* c = u.release; *c && (std::isdigit(static_cast<unsigned char>(*c)) || *c == '.'); ++c)
        out += *c;
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace engine
