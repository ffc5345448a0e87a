#include "app/Options.h"

#include <charconv>

namespace app {
namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    return x != std::string::npos && ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && w > 0 &&
           h > 0;
}
}  // namespace

std::string UsageText() {
    std::string names;
    for (auto& n : engine::DeviceProfile::Names()) names += (names.empty() ? "" : ", ") + n;
    return "usage: posewall [options]\n"
           "       posewall ads [--country CC] [--remote FILE] [--all-networks]\n"
           "\n"
           "options:\n"
           "  --frames N        run N frames, then exit\n"
           "  --data-dir DIR    where the player's progress is kept (default: XDG data folder)\n"
           "  --assets DIR      the data files folder\n"
           "  --device NAME     device profile: " + names + "\n"
           "  --screen WxH      screen size in pixels\n"
           "  --model NAME      device model name\n"
           "  --region CC       two-letter country code\n"
           "  --seed N          seed of the shared random generator\n"
           "  --settings FILE   the build settings (service keys, unit ids, flags)\n"
           "  --notifications   list the reminders scheduled in the data folder, then exit\n"
           "  --launch-notification ID  start as if opened from that reminder\n"
           "  --profile KIND=FILE  a simulation profile of a stand-in: analytics, attribution, ads,\n"
           "                    remoteconfig\n"
           "  --version         print the version\n"
           "  --help            print this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    o.device = *engine::DeviceProfile::Named("desktop");
    size_t i = 0;
    if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
        o.command = args[0];
        o.commandArgs.assign(args.begin() + 1, args.end());
        return r;
    }
    auto value = [&](const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            r.error = flag + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    std::optional<std::string> model, region;
    std::optional<std::pair<int, int>> screen;
    for (; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            if (auto v = value(a)) {
                int n = 0;
                if (!ParseNumber(*v, n) || n < 0)
                    r.error = "--frames takes a whole number of frames, not '" + *v + "'";
                else
                    o.frames = n;
            }
        } else if (a == "--data-dir") {
            if (auto v = value(a)) o.dataDir = *v;
        } else if (a == "--assets") {
            if (auto v = value(a)) o.assetsDir = *v;
        } else if (a == "--seed") {
            if (auto v = value(a)) {
                uint32_t s = 0;
                if (!ParseNumber(*v, s))
                    r.error = "--seed takes a whole number, not '" + *v + "'";
                else
                    o.seed = s;
            }
        } else if (a == "--notifications") {
            o.listNotifications = true;
        } else if (a == "--launch-notification") {
            if (auto v = value(a)) {
                int32_t id = 0;
                if (!ParseNumber(*v, id))
                    r.error = "--launch-notification takes a reminder id, not '" + *v + "'";
                else
                    o.launchNotification = id;
            }
        } else if (a == "--settings") {
            if (auto v = value(a)) o.settingsFile = *v;
        } else if (a == "--profile") {
            if (auto v = value(a)) {
                size_t eq = v->find('=');
                if (eq == std::string::npos || eq == 0 || eq + 1 == v->size())
                    r.error = "--profile takes KIND=FILE, not '" + *v + "'";
                else
                    o.profiles[v->substr(0, eq)] = v->substr(eq + 1);
            }
        } else if (a == "--device") {
            if (auto v = value(a)) {
                if (auto p = engine::DeviceProfile::Named(*v))
                    o.device = *p;
                else
                    r.error = "unknown device profile '" + *v + "'";
            }
        } else if (a == "--screen") {
            if (auto v = value(a)) {
                int w = 0, h = 0;
                if (ParseSize(*v, w, h))
                    screen = std::pair{w, h};
                else
                    r.error = "--screen takes WIDTHxHEIGHT in pixels, not '" + *v + "'";
            }
        } else if (a == "--model") {
            if (auto v = value(a)) model = *v;
        } else if (a == "--region") {
            if (auto v = value(a)) {
                if (v->size() != 2)
                    r.error = "--region takes a two-letter country code, not '" + *v + "'";
                else
                    region = *v;
            }
        } else {
            r.error = "unknown option '" + a + "'";
        }
    }
    // Flags refine the profile whatever their order on the line.
    if (model) o.device.model = *model;
    if (region) {
        o.device.region = *region;
        for (char& c : o.device.region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (screen) {
        o.device.screenWidth = screen->first;
        o.device.screenHeight = screen->second;
    }
    return r;
}

}  // namespace app
