/*
 * Reads and writes the recording of a run as text with one JSON object per line. ParseReplayText
 * cuts the text into lines and passes each parsed one to Reader, which fills a single ReplayFile;
 * the first problem ends the reading with a message naming the origin and line. The format line
 * comes first, then the start lines in any order, then frames numbered from 1, then at most one
 * end line. Reader and writer both carry the last frame length along, as a frame names its own
 * only when it changes. A recording is written in the same order: header, frames, end.
 */
#include "app/replay/ReplayFile.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/JsonInput.h"

namespace app {
namespace {

using engine::KeyCode;
using engine::PointerInput;
using Json = nlohmann::json;
using Kind = PointerInput::Kind;

// A recording of a long session runs to many megabytes; its longest line is a settings text.
constexpr size_t kMaxFileBytes = size_t{1} << 30;
// Applied to each line by itself; the whole file is held to kMaxFileBytes before it is split.
constexpr engine::JsonLimits kLineLimits{size_t{4} << 20, 32};

// Used in both directions, by KindName when writing and by ReadInput when reading. Changing a name
// here makes recordings that hold the old one unreadable.
constexpr std::array<std::pair<Kind, const char*>, 5> kKinds{{{Kind::Down, "down"},
                                                              {Kind::Move, "move"},
                                                              {Kind::Up, "up"},
                                                              {Kind::KeyDown, "key_down"},
                                                              {Kind::KeyUp, "key_up"}}};
// A key that is to be recorded and replayed needs its entry here, since KeyName and ReadInput know
// keys only through this table. The message in ReadInput lists the same four names.
constexpr std::array<std::pair<KeyCode, const char*>, 4> kKeys{{{KeyCode::Escape, "escape"},
                                                                {KeyCode::Space, "space"},
                                                                {KeyCode::Return, "return"},
                                                                {KeyCode::F3, "f3"}}};
// The platforms a "device" line may name. Their texts come from engine::PlatformName on both
// sides, so they are not spelled out again here.
constexpr std::array<engine::PlatformKind, 3> kPlatforms{
    engine::PlatformKind::Desktop, engine::PlatformKind::Android, engine::PlatformKind::IOS};

const char* KindName(Kind k) {
    for (const auto& [kind, name] : kKinds)
        if (kind == k) return name;
    return "move";
}

const char* KeyName(KeyCode k) {
    for (const auto& [key, name] : kKeys)
        if (key == k) return name;
    return "none";
}

Json InputJson(const PointerInput& e) {
    // A key event has two elements, such as ["key_up","space"], and a pointer event five, such as
    // ["down",0,0,120.5,300.0]. ReadInput picks the expected shape from the kind, so both
    // functions must change together.
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp)
        return Json::array({KindName(e.kind), KeyName(e.key)});
    return Json::array({KindName(e.kind), e.pointerId, e.button, e.position.x, e.position.y});
}

// Device() requires all of these members, so one renamed or dropped here makes new recordings fail
// to read.
Json DeviceJson(const engine::DeviceProfile& d) {
    return Json{{"profile", d.profileName},  {"platform", std::string(engine::PlatformName(d.platform))},
                {"model", d.model},          {"manufacturer", d.manufacturer},
                {"os_version", d.osVersion}, {"screen", Json::array({d.screenWidth, d.screenHeight})},
                {"scale", d.scale},          {"region", d.region},
                {"language", d.language}};
}

// Reads the members of one line; the first problem is kept and the rest are not looked at.
class Fields {
public:
    // Only references to the object and the problem text are kept, so both must outlive the
    // Fields. The caller looks in its own string for the outcome.
    Fields(const Json& object, std::string where, std::string& problem)
        : m_object(object), m_where(std::move(where)), m_problem(problem) {}

    // Null has three causes: an earlier problem, a required member that is missing, or an optional
    // one that is absent. Only the last leaves ok() true, so callers read all their members first
    // and test ok() once. The pointer leads into the parsed line and is valid as long as that is.
    const Json* Member(std::string_view key, bool required = true) {
        if (!m_problem.empty()) return nullptr;
        auto it = m_object.find(key);
        if (it == m_object.end()) {
            if (required) Fail("\"" + engine::JoinKey(m_where, key) + "\" is missing");
            return nullptr;
        }
        return &*it;
    }
    std::optional<std::string> Text(std::string_view key, bool required = true) {
        const Json* v = Member(key, required);
        if (!v) return std::nullopt;
        if (!v->is_string()) return Wrong(key, "a text");
        return v->get<std::string>();
    }
    std::optional<double> Number(std::string_view key, bool required = true) {
        const Json* v = Member(key, required);
        if (!v) return std::nullopt;
        if (!v->is_number()) return Wrong(key, "a number");
        const double d = v->get<double>();
        // The callers' range checks have the form d < low || d > high, which is false for NaN, so
        // a value that is not finite has to be stopped here.
        if (!std::isfinite(d)) return Wrong(key, "a finite number");
        return d;
    }
    // Both bounds are included. max must not be negative, because it is compared as unsigned. A
    // number written with a fraction, such as 3.0, is floating point to nlohmann::json and is
    // refused although its value is whole.
    std::optional<int64_t> Whole(std::string_view key, int64_t min, int64_t max, bool required = true) {
        const Json* v = Member(key, required);
        if (!v) return std::nullopt;
        if (v->is_number_unsigned() && v->get<uint64_t>() <= static_cast<uint64_t>(max)) {
            const auto n = static_cast<int64_t>(v->get<uint64_t>());
            if (n >= min) return n;
        } else if (v->is_number_integer()) {
            const auto n = v->get<int64_t>();
            if (n >= min && n <= max) return n;
        }
        return Wrong(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    std::optional<bool> Flag(std::string_view key, bool required = true) {
        const Json* v = Member(key, required);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) return Wrong(key, "true or false");
        return v->get<bool>();
    }
    void Fail(std::string problem) {
        if (m_problem.empty()) m_problem = std::move(problem);
    }
    bool ok() const { return m_problem.empty(); }

private:
    // Returns nullopt_t so that each typed reader, whatever its optional holds, can record the
    // problem and return empty in one statement.
    std::nullopt_t Wrong(std::string_view key, const std::string& what) {
        Fail("\"" + engine::JoinKey(m_where, key) + "\" is not " + what);
        return std::nullopt;
    }
    const Json& m_object;
    std::string m_where;
    std::string& m_problem;
};

// Gives the event, or nothing with problem set. The kind is settled first, as it decides how the
// rest of the list is checked.
std::optional<PointerInput> ReadInput(const Json& j, std::string& problem) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
        problem = "an input event is not a list beginning with its kind";
        return std::nullopt;
    }
    const std::string kind = j[0].get<std::string>();
    PointerInput e;
    bool known = false;
    for (const auto& [k, name] : kKinds)
        if (kind == name) {
            e.kind = k;
            known = true;
        }
    if (!known) {
        problem = "unknown input event kind \"" + kind + "\"";
        return std::nullopt;
    }
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
        // A list of another length or a key that is not a text ends like an unknown name: no table
        // entry matches, and the one test below reports it.
        const std::string key = j.size() == 2 && j[1].is_string() ? j[1].get<std::string>() : std::string();
        for (const auto& [code, name] : kKeys)
            if (key == name) e.key = code;
        // Relies on a new PointerInput having KeyCode::None as its key; only a match in kKeys
        // changes that.
        if (e.key == KeyCode::None) {
            problem = "a key event names no known key (escape, space, return, f3)";
            return std::nullopt;
        }
        return e;
    }
    // The length is tested before the elements are indexed, and the types before any get<>, which
    // throws on a mismatch. The next condition keeps to this by testing shaped first.
    const bool shaped = j.size() == 5 && j[1].is_number_integer() && j[2].is_number_integer() &&
                        j[3].is_number() && j[4].is_number();
    const auto inRange = [](const Json& v, int lo, int hi) {
        return v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    };
    // The coordinate limit of 1e7 lies below 2^24 (16777216), up to which a float holds every
    // whole number, so whole pixel positions pass through the cast below unchanged. The message
    // spells out the button range and has to follow kMouseButtons.
    if (!shaped || !inRange(j[1], -1, 1 << 20) || !inRange(j[2], 0, engine::InputSystem::kMouseButtons - 1) ||
        !std::isfinite(j[3].get<double>()) || !std::isfinite(j[4].get<double>()) ||
        std::fabs(j[3].get<double>()) > 1e7 || std::fabs(j[4].get<double>()) > 1e7) {
        problem = "a pointer event is not [kind, pointer -1 or more, button 0 to 2, x, y]";
        return std::nullopt;
    }
    e.pointerId = static_cast<int>(j[1].get<int64_t>());
    e.button = static_cast<int>(j[2].get<int64_t>());
    e.position = {static_cast<float>(j[3].get<double>()), static_cast<float>(j[4].get<double>())};
    return e;
}

// One element that is not a text refuses the whole list, while an empty list is valid and gives an
// empty vector. The key serves only the message.
std::optional<std::vector<std::string>> Texts(const Json& j, const char* key, std::string& problem) {
    if (!j.is_array()) {
        problem = std::string("\"") + key + "\" is not a list of texts";
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const Json& v : j) {
        if (!v.is_string()) {
            problem = std::string("\"") + key + "\" is not a list of texts";
            return std::nullopt;
        }
        out.push_back(v.get<std::string>());
    }
    return out;
}

// The reader's progress through the lines; each line kind fills its part of the file.
struct Reader {
    // Lines write into this as they are checked, so after a problem it may be partly filled.
    // ParseReplayText then returns the message and drops it.
    ReplayFile file;
    // Each is set once the values of its line have passed their checks. They refuse a second line
    // of the same kind and a frame that comes before its start lines.
    bool sawVersion = false, sawBuild = false, sawRun = false, sawDevice = false;
    // The frame length in force, set by the run line and replaced by each frame that names its
    // own. With a run of 0.02, a first frame without "dt" lasts 0.02; if the second says 0.05, a
    // third without one lasts 0.05.
    double lastDt = 0.0;

    // Returns the problem, or an empty text when the line was taken. The member that is present
    // picks the handler, and the handler refuses members it does not know, so a line cannot serve
    // as two kinds at once.
    std::string Line(const Json& j) {
        std::string problem;
        if (!j.is_object() || j.empty()) return "not a JSON object";
        if (!sawVersion) {
            if (!j.contains("posewall_replay"))
                return "not a recording of a posewall run (the first line names no \"posewall_replay\" "
                       "format)";
            Fields f(j, "", problem);
            auto v = f.Whole("posewall_replay", 1, std::numeric_limits<int32_t>::max());
            if (!v) return problem;
            // Only a newer format is turned away; every number from 1 up to the current one goes
            // through the same handlers, which therefore must keep reading older recordings.
            if (*v > kReplayFormatVersion)
                return "written in format " + std::to_string(*v) + ", newer than this program reads (" +
                       std::to_string(kReplayFormatVersion) + ")";
            sawVersion = true;
            return Unknown(j, {"posewall_replay"}, "");
        }
        if (file.endFrames) return "a line after the end line";
        if (j.contains("f")) return Frame(j);
        if (j.contains("end")) return End(j);
        // The start lines describe the state before frame 1, so none may follow once a frame has
        // been read.
        if (!file.frames.empty()) return "a start line after the first frame";
        if (j.contains("build")) return Build(j);
        if (j.contains("run")) return Run(j);
        if (j.contains("device")) return Device(j);
        if (j.contains("file")) return Named(j, "file", file.files);
        if (j.contains("state")) return Named(j, "state", file.state);
        if (j.contains("pref")) return Pref(j);
        return "unknown line (none of f, build, run, device, file, state, pref, end)";
    }

    // Makes a member outside the known list an error instead of ignoring it, and passes on only
    // the first one found. A new member of the format must be added to the list of its handler.
    static std::string Unknown(const Json& j, std::initializer_list<std::string_view> known,
                               std::string_view where) {
        std::vector<std::string> errors;
        engine::ReportUnknownKeys(j, known, where, errors);
        return errors.empty() ? std::string() : errors.front();
    }

    std::string Build(const Json& line) {
        if (sawBuild) return "a second \"build\" line";
        const Json& j = line["build"];
        if (!j.is_object()) return "\"build\" is not an object";
        std::string problem;
        Fields f(j, "build", problem);
        auto version = f.Text("version");
        auto program = f.Text("program");
        auto data = f.Text("data");
        // A required reader comes back empty only after setting the problem, so past this test the
        // three optionals hold values and may be dereferenced.
        if (!f.ok()) return problem;
        file.build = {*version, *program, *data};
        sawBuild = true;
        if (auto u = Unknown(line, {"build"}, ""); !u.empty()) return u;
        return Unknown(j, {"version", "program", "data"}, "build");
    }

    std::string Run(const Json& line) {
        if (sawRun) return "a second \"run\" line";
        const Json& j = line["run"];
        if (!j.is_object()) return "\"run\" is not an object";
        std::string problem;
        Fields f(j, "run", problem);
        ReplayRun& r = file.run;
        // All members are read before any is judged. The first three are required; the others pass
        // false and may be empty even when ok() holds, so they are tested one by one below.
        auto seed = f.Whole("seed", 0, std::numeric_limits<uint32_t>::max());
        auto dt = f.Number("dt");
        auto autoplay = f.Flag("autoplay");
        auto levels = f.Whole("levels", 1, std::numeric_limits<int32_t>::max(), false);
        auto mistakes = f.Number("mistakes", false);
        auto fast = f.Flag("fast", false);
        auto adsOnScreen = f.Flag("ads_on_screen", false);
        auto frames = f.Whole("frames", 0, std::numeric_limits<int32_t>::max(), false);
        auto launch = f.Whole("launch_notification", std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max(), false);
        if (!f.ok()) return problem;
        if (*dt < 0.0 || *dt > 3600.0) return "\"run.dt\" is not a frame length from 0 to 3600 seconds";
        if (mistakes && (*mistakes < 0.0 || *mistakes > 1.0)) return "\"run.mistakes\" is not from 0 to 1";
        r.seed = static_cast<uint32_t>(*seed);
        // Also starts lastDt, which the first frame uses if it names no length.
        r.dt = lastDt = *dt;
        r.autoplay = *autoplay;
        // An absent option leaves the value ReplayRun starts with. The writer leaves out levels,
        // mistakes and fast for a run without autoplay.
        if (levels) r.levels = static_cast<int>(*levels);
        if (mistakes) r.mistakes = *mistakes;
        if (fast) r.fast = *fast;
        if (adsOnScreen) r.adsOnScreen = *adsOnScreen;
        if (frames) r.frames = static_cast<int>(*frames);
        if (launch) r.launchNotification = static_cast<int32_t>(*launch);
        sawRun = true;
        if (auto u = Unknown(line, {"run"}, ""); !u.empty()) return u;
        return Unknown(j,
                       {"seed", "dt", "autoplay", "levels", "mistakes", "fast", "ads_on_screen", "frames",
                        "launch_notification"},
                       "run");
    }

    std::string Device(const Json& line) {
        if (sawDevice) return "a second \"device\" line";
        const Json& j = line["device"];
        if (!j.is_object()) return "\"device\" is not an object";
        std::string problem;
        Fields f(j, "device", problem);
        engine::DeviceProfile& d = file.device;
        auto profile = f.Text("profile");
        auto platform = f.Text("platform");
        auto model = f.Text("model");
        auto manufacturer = f.Text("manufacturer");
        auto os = f.Text("os_version");
        // Taken as raw JSON because it is a pair; its shape is checked after ok(), when the
        // pointer is known not to be null.
        const Json* screen = f.Member("screen");
        auto scale = f.Number("scale");
        auto region = f.Text("region");
        auto language = f.Text("language");
        if (!f.ok()) return problem;
        bool known = false;
        for (engine::PlatformKind k : kPlatforms)
            if (engine::PlatformName(k) == *platform) {
                d.platform = k;
                known = true;
            }
        if (!known) return "\"device.platform\" \"" + *platform + "\" is not a platform this program knows";
        // The order protects the access: list, then length, then element type, then value. Sides
        // from 1 to 100000 pixels also fit the casts to int below.
        if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
            !(*screen)[1].is_number_integer() || (*screen)[0].get<int64_t>() < 1 ||
            (*screen)[1].get<int64_t>() < 1 || (*screen)[0].get<int64_t>() > 100000 ||
            (*screen)[1].get<int64_t>() > 100000)
            return "\"device.screen\" is not [width, height] in pixels";
        if (*scale <= 0.0 || *scale > 100.0) return "\"device.scale\" is not from 0 to 100";
        d.profileName = *profile;
        d.model = *model;
        d.manufacturer = *manufacturer;
        d.osVersion = *os;
        d.screenWidth = static_cast<int>((*screen)[0].get<int64_t>());
        d.screenHeight = static_cast<int>((*screen)[1].get<int64_t>());
        d.scale = static_cast<float>(*scale);
        d.region = *region;
        d.language = *language;
        sawDevice = true;
        if (auto u = Unknown(line, {"device"}, ""); !u.empty()) return u;
        return Unknown(j,
                       {"profile", "platform", "model", "manufacturer", "os_version", "screen", "scale",
                        "region", "language"},
                       "device");
    }

    // Serves the "file" and "state" lines; kind is both the member that holds the name and the
    // word used in messages. Only state names are held to a bare file name, so a "file" name may
    // contain slashes.
    static std::string Named(const Json& j, const char* kind, std::map<std::string, std::string>& into) {
        std::string problem;
        Fields f(j, "", problem);
        auto name = f.Text(kind);
        auto text = f.Text("text");
        if (!f.ok()) return problem;
        if (name->empty()) return std::string("the ") + kind + " has no name";
        // A state file is written into the data folder by that name: a bare file name, nothing more.
        if (std::string_view(kind) == "state" &&
            (name->find('/') != std::string::npos || name->find('\\') != std::string::npos || *name == "." ||
             *name == ".." || name->find('\0') != std::string::npos))
            return "the state file \"" + *name + "\" is not a plain file name";
        // emplace leaves an existing entry alone and reports false, which turns a repeated name
        // into an error and not a silent replacement.
        if (!into.emplace(*name, *text).second) return std::string("a second ") + kind + " \"" + *name + "\"";
        return Unknown(j, {kind, "text"}, "");
    }

    std::string Pref(const Json& j) {
        std::string problem;
        Fields f(j, "", problem);
        auto key = f.Text("pref");
        auto number =
            f.Whole("int", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), false);
        auto text = f.Text("string", false);
        if (!f.ok()) return problem;
        // Equal means both are there or neither is; an entry has exactly one value, and which
        // member carries it decides the type that is stored.
        if (number.has_value() == text.has_value())
            return "the entry \"" + *key + "\" needs one of \"int\" and \"string\"";
        if (number)
            file.prefs.emplace_back(*key, static_cast<int32_t>(*number));
        else
            file.prefs.emplace_back(*key, *text);
        return Unknown(j, {"pref", "int", "string"}, "");
    }

    std::string Frame(const Json& j) {
        // The message names the first of the three that is missing, in the order build, run,
        // device.
        if (!sawBuild || !sawRun || !sawDevice)
            return std::string("a frame before the \"") +
                   (!sawBuild ? "build"
                    : !sawRun ? "run"
                              : "device") +
                   "\" line";
        std::string problem;
        Fields f(j, "", problem);
        ReplayFrame fr;
        auto number = f.Whole("f", 1, std::numeric_limits<int64_t>::max());
        auto dt = f.Number("dt", false);
        auto digest = f.Text("s");
        auto paused = f.Flag("pause", false);
        const Json* in = f.Member("in", false);
        const Json* ev = f.Member("ev", false);
        const Json* rc = f.Member("rc", false);
        const Json* out = f.Member("out", false);
        if (!f.ok()) return problem;
        fr.frame = static_cast<uint64_t>(*number);
        // Numbers start at 1 and have no gaps: an empty list counts as frame 0 before it, and
        // after frame 41 only 42 is taken. End() relies on this when it reads the last number as
        // the count.
        const uint64_t previous = file.frames.empty() ? 0 : file.frames.back().frame;
        if (fr.frame != previous + 1)
            return "frame " + std::to_string(fr.frame) + " follows frame " + std::to_string(previous) +
                   " (each frame has its line, in order)";
        if (dt && (*dt < 0.0 || *dt > 3600.0)) return "\"dt\" is not a frame length from 0 to 3600 seconds";
        // Resolves the length at once, so every stored frame has its own dt and users of the file
        // need not look back.
        fr.dt = lastDt = dt.value_or(lastDt);
        fr.digest = *digest;
        // Stays optional: a frame without "pause" is kept apart from one that says false, and
        // FormatReplayFrame writes the member only when there is a value.
        fr.paused = paused;
        if (in) {
            if (!in->is_array()) return "\"in\" is not a list of input events";
            for (const Json& e : *in) {
                // problem is still empty at this point, since ok() held above, so it can carry the
                // event reader's message.
                auto parsed = ReadInput(e, problem);
                if (!parsed) return problem;
                fr.input.push_back(*parsed);
            }
        }
        // Events are kept as the JSON objects they are, without a look at their members.
        if (ev) {
            if (!ev->is_array()) return "\"ev\" is not a list of events";
            for (const Json& e : *ev) {
                if (!e.is_object()) return "\"ev\" is not a list of events";
                fr.events.push_back(e);
            }
        }
        if (rc) {
            auto texts = Texts(*rc, "rc", problem);
            if (!texts) return problem;
            fr.serviceEvents = std::move(*texts);
        }
        if (out) {
            auto texts = Texts(*out, "out", problem);
            if (!texts) return problem;
            fr.lines = std::move(*texts);
        }
        file.frames.push_back(std::move(fr));
        return Unknown(j, {"f", "dt", "pause", "s", "in", "ev", "rc", "out"}, "");
    }

    std::string End(const Json& line) {
        const Json& j = line["end"];
        if (!j.is_object()) return "\"end\" is not an object";
        std::string problem;
        Fields f(j, "end", problem);
        auto frames = f.Whole("frames", 0, std::numeric_limits<int64_t>::max());
        auto closed = f.Flag("closed", false);
        if (!f.ok()) return problem;
        file.closed = closed.value_or(false);
        // The last frame's number is also how many there are. A mismatch means that lines were
        // lost or added, and the recording is refused.
        const uint64_t had = file.frames.empty() ? 0 : file.frames.back().frame;
        if (static_cast<uint64_t>(*frames) != had)
            return "the end line counts " + std::to_string(*frames) + " frames, the file has " +
                   std::to_string(had);
        file.endFrames = static_cast<uint64_t>(*frames);
        if (auto u = Unknown(line, {"end"}, ""); !u.empty()) return u;
        return Unknown(j, {"frames", "closed"}, "end");
    }
};

}  // namespace

// Takes its own copy, so the caller's event keeps its time. The object test is needed because
// erasing by key throws on any other JSON type.
nlohmann::json WithoutTimeStamp(nlohmann::json event) {
    if (event.is_object()) event.erase("client_ts");
    return event;
}

std::variant<ReplayFile, std::string> ParseReplayText(std::string_view text, const std::string& origin) {
    Reader reader;
    size_t lineNo = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last piece has no line break after it. If it still parses, it is read like any other
        // line. A text that ends in a line break gives no empty extra line, because at then equals
        // the size and the loop stops.
        const bool torn = end == std::string_view::npos;
        if (torn) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        std::string error;
        std::optional<nlohmann::json> j = engine::ParseJson(line, error, kLineLimits);
        // A recorder stopped mid-write leaves its last line unfinished: the frames before it stand.
        if (!j && torn && reader.sawVersion) break;
        if (!j) return origin + ": line " + std::to_string(lineNo) + ": " + error;
        if (std::string problem = reader.Line(*j); !problem.empty())
            return origin + ": line " + std::to_string(lineNo) + ": " + problem;
    }
    // The first line either sets sawVersion or returns with a message, so getting here without it
    // means the text had no line at all.
    if (!reader.sawVersion) return origin + ": empty; not a recording of a posewall run";
    // Frame() already demands these lines, so this catches a recording that stopped before its
    // first frame.
    for (const auto& [seen, name] : {std::pair{reader.sawBuild, "build"}, std::pair{reader.sawRun, "run"},
                                     std::pair{reader.sawDevice, "device"}})
        if (!seen) return origin + ": no \"" + name + "\" line";
    // The move is needed: a member of a local is not moved by a plain return, and all the frames
    // would be copied.
    return std::move(reader.file);
}

std::variant<ReplayFile, std::string> ReadReplayFile(const std::filesystem::path& file) {
    std::string error;
    std::optional<std::string> text = engine::ReadTextFile(file, kMaxFileBytes, error);
    if (!text) return file.string() + ": " + error;
    return ParseReplayText(*text, file.string());
}

// The format line has to come first, as the reader judges everything else after it. dump() without
// indentation escapes line breaks inside texts, so each object stays on one line whatever it
// holds.
void WriteReplayHeader(std::ostream& out, const ReplayFile& head) {
    out << Json{{"posewall_replay", kReplayFormatVersion}}.dump() << '\n';
    out << Json{{"build",
                 {{"version", head.build.version},
                  {"program", head.build.program},
                  {"data", head.build.data}}}}
               .dump()
        << '\n';
    const ReplayRun& r = head.run;
    // These three are written in every case because Run() requires them; the rest appear only
    // where they apply and are optional to the reader.
    Json run{{"seed", r.seed}, {"dt", r.dt}, {"autoplay", r.autoplay}};
    if (r.autoplay) {
        run["levels"] = r.levels;
        run["mistakes"] = r.mistakes;
        run["fast"] = r.fast;
    }
    if (r.adsOnScreen) run["ads_on_screen"] = true;
    if (r.frames) run["frames"] = *r.frames;
    if (r.launchNotification) run["launch_notification"] = *r.launchNotification;
    out << Json{{"run", run}}.dump() << '\n';
    out << Json{{"device", DeviceJson(head.device)}}.dump() << '\n';
    // These texts must be valid UTF-8, since dump() throws on other bytes unless it is told to
    // replace them, as it is for the preferences and state below.
    for (const auto& [name, text] : head.files) out << Json{{"file", name}, {"text", text}}.dump() << '\n';
    for (const auto& [key, value] : head.prefs) {
        Json j{{"pref", key}};
        if (const auto* i = std::get_if<int32_t>(&value))
            j["int"] = *i;
        else
            j["string"] = std::get<std::string>(value);
        // Texts of the store are the game's own; any byte that is not UTF-8 is kept as a replacement.
        out << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    }
    for (const auto& [name, text] : head.state)
        out << Json{{"state", name}, {"text", text}}.dump(-1, ' ', false, Json::error_handler_t::replace)
            << '\n';
}

// Fills the buffer with one finished line, clearing it first so that a caller can use the same
// string for each frame. lastDt must be the length of the frame written before, or the run's dt
// for the first; otherwise the reader fills in a wrong length where "dt" is left out. A quiet
// frame 12 with digest ab comes out as {"f":12,"s":"ab"}.
void FormatReplayFrame(const ReplayFrame& frame, double lastDt, std::string& buffer) {
    buffer.clear();
    buffer += "{\"f\":";
    buffer += std::to_string(frame.frame);
    // Compared exactly on purpose: the smallest difference is written, and nlohmann::json prints a
    // double with enough digits to read back the same value.
    if (frame.dt != lastDt) {
        buffer += ",\"dt\":";
        buffer += Json(frame.dt).dump();
    }
    if (frame.paused) buffer += *frame.paused ? ",\"pause\":true" : ",\"pause\":false";
    buffer += ",\"s\":\"";
    // Added as it is, without JSON escaping, so the digest must hold no quote, backslash or
    // control character.
    buffer += frame.digest;
    buffer += '"';
    if (!frame.input.empty()) {
        buffer += ",\"in\":[";
        for (size_t i = 0; i < frame.input.size(); ++i) {
            if (i) buffer += ',';
            buffer += InputJson(frame.input[i]).dump();
        }
        buffer += ']';
    }
    // Works for the JSON events and for the lists of texts alike. An empty list is left out, which
    // Frame() reads back as an empty one.
    const auto list = [&buffer](const char* key, const auto& items) {
        if (items.empty()) return;
        buffer += ",\"";
        buffer += key;
        buffer += "\":";
        buffer += Json(items).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    list("ev", frame.events);
    list("rc", frame.serviceEvents);
    list("out", frame.lines);
    // The line break comes last, so a write cut short leaves a line without it, which is how
    // ParseReplayText recognises an unfinished end.
    buffer += "}\n";
}

// frames must be the number of the last frame written, or 0 when there was none, as End() compares
// the two. "closed" is written only when true, and its absence reads as false.
void WriteReplayEnd(std::ostream& out, uint64_t frames, bool closed) {
    Json end{{"frames", frames}};
    if (closed) end["closed"] = true;
    out << Json{{"end", end}}.dump() << '\n';
}

}  // namespace app
