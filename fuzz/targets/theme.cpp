// Theme files, read from the assets as the game reads them: a refused file names itself and leaves
// the theme held; an accepted one gives colours with every channel from 0 to 1.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/ThemeResource.h"

namespace {
// The comparison is negated so that NaN, for which both tests are false, counts as out of range.
// Asking for v < 0 or v > 1 instead would let it pass.
bool InRange(const engine::Color& c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.f && v <= 1.f)) return false;
    return true;
}
bool Same(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    fuzz::WriteAsset(std::filesystem::path("Theme") / "fuzz.json", fuzz::Text(data, size));

    ThemeFile theme;
    // The fog is given values of its own, all exact in binary, so that a refused file which reset
    // or partly filled the theme would show.
    theme.fog = {0.25f, 0.5f, 0.75f, 1.f};
    const ThemeFile held = theme;
    const std::string error = ThemeResource::Load("Theme/fuzz", theme);
    if (!error.empty()) {
        fuzz::Require(error.rfind("Theme/fuzz", 0) == 0, "the error names the file");
        fuzz::Require(
            Same(theme.fog, held.fog) && Same(theme.sky, held.sky) && Same(theme.ground, held.ground),
            "a refused file leaves the theme held");
        return 0;
    }
    fuzz::Require(InRange(theme.fog) && InRange(theme.sky) && InRange(theme.ground), "channels from 0 to 1");

    // Builds a list in the order r, g, b, a. Each float widens to a double without loss and is
    // dumped with enough digits to restore it, so the exact comparison below is fair.
    auto colour = [](const engine::Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); };
    const nlohmann::json written = {
        {"fog", colour(theme.fog)}, {"sky", colour(theme.sky)}, {"ground", colour(theme.ground)}};
    // Replaces the input's file, so that loading the same name again reads the written theme.
    fuzz::WriteFile(fuzz::ScratchDir() / "assets" / "Theme" / "fuzz.json", written.dump());
    ThemeFile back;
    fuzz::Require(ThemeResource::Load("Theme/fuzz", back).empty(), "a written theme reads");
    fuzz::Require(Same(back.fog, theme.fog) && Same(back.sky, theme.sky) && Same(back.ground, theme.ground),
                  "a written theme reads back as itself");
    return 0;
}
