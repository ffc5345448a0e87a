#include "app/replay/RunTape.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <streambuf>
#include <system_error>

#include "app/Startup.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/Game.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "game/PlayerContral.h"
#include "game/User.h"
#include "sdk/adsim/TestAdScreen.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/common/Records.h"
#include "sdk/common/Sha256.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProfileKinds[] = {"analytics", "attribution", "ads", "remoteconfig"};
// The data folder's files that a run reads at its start besides the store: the reminder schedule,
// and the end of the event log (where a session a kill left open finds its last event).
constexpr const char* kScheduleFile = "notifications.json";
constexpr size_t kScheduleBytes = size_t{1} << 20;
constexpr size_t kEventLogTail = 64u << 10;

// The digest of texts and files, on the program's own SHA-256 (the browser build has no OpenSSL).
class Sha256 {
public:
    void Add(const void* data, size_t size) {
        m_hash.Update(std::string_view(static_cast<const char*>(data), size));
    }
    void Add(std::string_view text) { m_hash.Update(text); }
    // False when the file could not be read to its end.
    bool AddFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::array<char, 1 << 16> chunk;
        while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
            Add(chunk.data(), static_cast<size_t>(in.gcount()));
        return in.eof();
    }
    std::string Hex() {
        std::string out;
        char two[3];
        for (uint8_t byte : m_hash.Finish()) {
            std::snprintf(two, sizeof two, "%02x", byte);
            out += two;
        }
        return out;
    }

private:
    sdk::Sha256 m_hash;
};

// FNV-1a over the bytes of each value: one word of the digest.
class Word {
public:
    template <class T>
    Word& operator<<(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) m_h = (m_h ^ b) * 16777619u;
        return *this;
    }
    uint32_t value() const { return m_h; }

private:
    uint32_t m_h = 2166136261u;
};

constexpr const char* kDigestParts[] = {"the random generator", "the clock or the objects", "the level",
                                        "the figure", "the coins or the level reached"};

std::optional<std::string> ReadWhole(const fs::path& file, size_t cap, std::string& error) {
    return engine::ReadTextFile(file, cap, error);
}

// The end of the event log from its first whole line: what a start reads of it.
std::string EventLogTail(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from = size > static_cast<std::streamoff>(kEventLogTail) ? size - kEventLogTail : 0;
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<size_t>(in.gcount()));
    if (from > 0) {
        const size_t nl = tail.find('\n');
        tail.erase(0, nl == std::string::npos ? tail.size() : nl + 1);
    }
    return tail;
}

bool WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::string Describe(const engine::PointerInput& e) {
    using Kind = engine::PointerInput::Kind;
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) return "a key";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at (%.1f, %.1f)",
                  e.kind == Kind::Down ? "a press"
                  : e.kind == Kind::Up ? "a release"
                                       : "a move",
                  e.position.x, e.position.y);
    return buf;
}

}  // namespace

ReplayBuild CurrentBuild() {
    static const std::string program = [] {
        Sha256 h;
        return h.AddFile("/proc/self/exe") ? h.Hex() : std::string("unknown");
    }();
    ReplayBuild b;
    b.version = POSEWALL_VERSION;
    b.program = program;
    // The data files are the build's as much as the code: every file of the assets, by path.
    Sha256 data;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(engine::Resources::Root(), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        data.Add(fs::relative(f, engine::Resources::Root(), ec).generic_string());
        data.Add("\n", 1);
        data.AddFile(f);
    }
    b.data = data.Hex();
    return b;
}

std::string ReplayDigest(engine::World& world) {
    Word rng, clock, level, figure, player;
    for (uint32_t s : engine::Random::Shared().State()) rng << s;
    const engine::TimeState& t = world.time();
    clock << t.time << t.realtime << t.timeScale << static_cast<uint64_t>(world.ObjectCount())
          << engine::WallClock::UtcNowMs();
    if (GamePlay* gp = GamePlay::Instance.get()) {
        level << gp->CurrentLevel << gp->realLevel << static_cast<int>(gp->GameState) << gp->gamestart
              << gp->IsSkipping;
        if (Level* l = gp->Level.get()) level << l->idx << l->CombCount << l->GemCount << l->multiple;
        if (PlayerContral* p = gp->player.get()) {
            const engine::Vector3 at = p->transform->position();
            figure << p->num << static_cast<int>(p->playerState) << at.x << at.y << at.z;
        }
    }
    ::User& user = GGame::Game::User();
    player << user.Coins.Value() << user.LevelNum();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08x.%08x.%08x.%08x.%08x", rng.value(), clock.value(), level.value(),
                  figure.value(), player.value());
    return buf;
}

std::string DifferingParts(const std::string& recorded, const std::string& replayed) {
    constexpr size_t kParts = std::size(kDigestParts);
    if (recorded.size() != kParts * 9 - 1 || replayed.size() != recorded.size()) return "the state";
    std::string out;
    for (size_t i = 0; i < kParts; ++i)
        if (recorded.compare(i * 9, 8, replayed, i * 9, 8) != 0)
            out += (out.empty() ? "" : ", ") + std::string(kDigestParts[i]);
    return out.empty() ? "the state" : out;
}

// The tape's part in the input layer: it notes what a recorded frame applied, and supplies what a
// replayed frame applies.
class RunTape::Tap final : public engine::InputTap {
public:
    explicit Tap(RunTape& tape) : m_tape(tape) {}
    void Applied(const engine::PointerInput& e) override {
        if (m_tape.m_mode == Mode::Record) m_tape.m_current.input.push_back(e);
    }
    bool Replaying() const override { return m_tape.m_mode == Mode::Replay; }
    void Supply(std::vector<engine::PointerInput>& out) override {
        const uint64_t f = m_tape.m_current.frame;
        if (f == 0 || f > m_tape.m_file.frames.size()) return;
        const std::vector<engine::PointerInput>& in = m_tape.m_file.frames[f - 1].input;
        out.insert(out.end(), in.begin(), in.end());
    }

private:
    RunTape& m_tape;
};

// Passes the report on unchanged, noting each whole line.
class RunTape::Lines final : public std::streambuf {
public:
    Lines(RunTape& tape, std::streambuf* to) : m_tape(tape), m_to(to) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        if (ch == '\n') {
            m_tape.Note(m_line);
            m_line.clear();
        } else {
            m_line += ch;
        }
        return m_to->sputc(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])), traits_type::eof()))
                return i;
        return n;
    }
    int sync() override { return m_to->pubsync(); }

private:
    RunTape& m_tape;
    std::streambuf* m_to;
    std::string m_line;
};

RunTape::~RunTape() {
    if (m_world) Detach(*m_world);
    if (!m_scratch.empty()) {
        std::error_code ec;
        fs::remove_all(m_scratch, ec);
    }
}

std::variant<std::unique_ptr<RunTape>, std::string> RunTape::Open(Options& o) {
    std::unique_ptr<RunTape> tape(new RunTape());
    if (o.recordFile) {
        tape->m_mode = Mode::Record;
        tape->m_path = *o.recordFile;
        // Unseeded draws and the system clock could never be repeated.
        if (!o.seed) o.seed = static_cast<uint32_t>(std::random_device{}());
        ReplayRun& r = tape->m_head.run;
        r.seed = *o.seed;
        r.autoplay = o.autoplay;
        if (o.levels) r.levels = *o.levels;
        if (o.mistakes) r.mistakes = *o.mistakes;
        r.fast = o.fast;
        r.frames = o.frames;
        r.launchNotification = o.launchNotification;
        tape->m_head.device = o.device;
        std::string error;
        if (o.settingsFile) {
            auto text = ReadWhole(*o.settingsFile, kScheduleBytes, error);
            if (!text) return "--settings " + o.settingsFile->string() + ": " + error;
            tape->m_head.files["settings"] = *text;
        }
        for (const auto& [kind, file] : o.profiles) {
            auto text = ReadWhole(file, kScheduleBytes, error);
            if (!text) return kind + " profile " + file.string() + ": " + error;
            tape->m_head.files["profile." + kind] = *text;
        }
        tape->m_out.open(tape->m_path, std::ios::binary | std::ios::trunc);
        if (!tape->m_out)
            return "--record " + tape->m_path.string() + ": cannot be written (" +
                   std::generic_category().message(errno) + ")";
        return tape;
    }
    if (!o.replayFile) return tape;

    tape->m_mode = Mode::Replay;
    tape->m_path = *o.replayFile;
    auto read = ReadReplayFile(tape->m_path);
    if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
    ReplayFile& f = tape->m_file = std::move(std::get<ReplayFile>(read));
    o.seed = f.run.seed;
    o.autoplay = f.run.autoplay;
    o.levels = f.run.levels;
    o.mistakes = f.run.mistakes;
    o.fast = f.run.fast;
    o.launchNotification = f.run.launchNotification;
    o.device = f.device;
    o.profiles.clear();
    o.settingsFile.reset();

    // The recorded texts, and the data folder unless one is given, go in a folder of the replay's own.
    std::string pattern = (fs::temp_directory_path() / "posewall-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return "--replay: no folder for the replay's files in " + fs::temp_directory_path().string() + " (" +
               std::generic_category().message(errno) + ")";
    tape->m_scratch = pattern;
    for (const auto& [name, text] : f.files) {
        const bool settings = name == "settings";
        const std::string kind = name.starts_with("profile.") ? name.substr(8) : std::string();
        if (!settings &&
            std::find(std::begin(kProfileKinds), std::end(kProfileKinds), kind) == std::end(kProfileKinds))
            return tape->m_path.string() + ": the recorded file \"" + name +
                   "\" is neither the settings nor a profile";
        const fs::path file = tape->m_scratch / (name + ".json");
        if (!WriteFile(file, text)) return "--replay: cannot write " + file.string();
        if (settings)
            o.settingsFile = file;
        else
            o.profiles[kind] = file;
    }
    if (o.dataDir) {
        // A replay starts from the recorded progress; a folder with a player's progress in it would lose it.
        std::error_code ec;
        if (fs::exists(*o.dataDir, ec) && !fs::is_empty(*o.dataDir, ec))
            return "--data-dir " + o.dataDir->string() +
                   ": a replay starts from the recorded data and needs a new or empty folder";
    } else {
        o.dataDir = tape->m_scratch / "data";
    }
    if (f.run.autoplay) {
        o.frames.reset();
    } else {
        o.frames = static_cast<int>(std::min<size_t>(f.frames.size(), static_cast<size_t>(INT32_MAX)));
    }
    return tape;
}

std::string RunTape::Begin(DataFolder& data) {
    if (m_mode == Mode::None) return {};
    // The tape reads each frame's events from the stand-ins' records and takes them as it reads, so a
    // long run keeps no more than a frame's worth.
    sdk_common::KeepRecords(true);
    const ReplayBuild build = CurrentBuild();
    if (m_mode == Mode::Record) {
        m_head.build = build;
        auto entries = data.prefs->Entries();
        if (!entries) return "--record: the preference store of " + data.dir.string() + " cannot be listed";
        m_head.prefs = std::move(*entries);
        std::string error;
        if (auto schedule = ReadWhole(data.dir / kScheduleFile, kScheduleBytes, error))
            m_head.state[kScheduleFile] = *schedule;
        if (std::string tail = EventLogTail(data.dir / sdk::analytics::Analytics::EventLogFileName);
            !tail.empty())
            m_head.state[sdk::analytics::Analytics::EventLogFileName] = std::move(tail);
        return {};
    }
    if (!(m_file.build == build)) {
        m_buildNote = "it was recorded by another build (" + m_file.build.version + ", program " +
                      m_file.build.program.substr(0, 12) + ", data " + m_file.build.data.substr(0, 12) +
                      "; this is " + build.version + ", program " + build.program.substr(0, 12) + ", data " +
                      build.data.substr(0, 12) + ")";
        std::fprintf(stderr, "posewall: replay of %s: %s\n", m_path.string().c_str(), m_buildNote.c_str());
    }
    for (const auto& [key, value] : m_file.prefs) {
        const bool stored = std::holds_alternative<int32_t>(value)
                                ? data.prefs->SetInt(key, std::get<int32_t>(value))
                                : data.prefs->SetString(key, std::get<std::string>(value));
        if (!stored)
            return "--replay: the recorded entry \"" + key + "\" could not be stored in " + data.dir.string();
    }
    for (const auto& [name, text] : m_file.state)
        if (!WriteFile(data.dir / name, text)) return "--replay: cannot write " + (data.dir / name).string();
    return {};
}

void RunTape::Attach(engine::World& world, bool adsOnScreen) {
    if (m_mode == Mode::None) return;
    if (m_mode == Mode::Record) {
        // A header that cannot be written stops the run at its first frame, as a frame would.
        m_head.run.adsOnScreen = adsOnScreen;
        WriteReplayHeader(m_out, m_head);
    } else if (m_file.run.adsOnScreen && !adsOnScreen) {
        adsim::TestAdScreen::Install();
    } else if (!m_file.run.adsOnScreen && adsOnScreen) {
        adsim::TestAdScreen::Uninstall();
        if (adsim::TestAdScreen* screen = adsim::TestAdScreen::Find()) world.Destroy(screen->gameObject);
    }
    m_world = &world;
    m_tap = std::make_unique<Tap>(*this);
    m_paused = world.pausedBy(engine::PauseReason::Background);
    world.GetOrAddSystem<engine::InputSystem>().SetTap(m_tap.get());
}

void RunTape::Detach(engine::World& world) {
    if (engine::InputSystem* input = world.GetSystem<engine::InputSystem>()) input->SetTap(nullptr);
    m_world = nullptr;
}

std::ostream& RunTape::Report(std::ostream& out) {
    if (m_mode == Mode::None) return out;
    m_lines = std::make_unique<Lines>(*this, out.rdbuf());
    m_report = std::make_unique<std::ostream>(m_lines.get());
    return *m_report;
}

void RunTape::Note(const std::string& line) {
    if (m_current.frame > 0) m_current.lines.push_back(line);
}

bool RunTape::BeforeFrame() {
    if (m_mode == Mode::None || !m_diverged.empty()) return m_diverged.empty();
    if (m_mode == Mode::Replay && m_frame >= m_file.frames.size()) {
        m_ranOut = true;
        return false;
    }
    m_current.input.clear();
    m_current.events.clear();
    m_current.serviceEvents.clear();
    m_current.lines.clear();
    m_current.paused.reset();
    m_current.frame = m_frame + 1;
    // The window sends the application away and back between frames; so does the replay.
    if (m_mode == Mode::Replay && m_world) {
        const std::optional<bool>& paused = m_file.frames[m_frame].paused;
        // Only the window's sending away is recorded: a full-screen ad's pause comes again of itself.
        if (paused && *paused != m_world->pausedBy(engine::PauseReason::Background))
            m_world->SetApplicationPaused(*paused);
    }
    return true;
}

std::function<bool()> RunTape::BeforeFrame(std::function<bool()> frontend) {
    return [this, frontend = std::move(frontend)] {
        if (!BeforeFrame()) return false;
        if (frontend && !frontend()) {
            m_closed = true;
            return false;
        }
        return true;
    };
}

double RunTape::FrameLength(double measured) const {
    if (m_mode == Mode::Replay && m_current.frame >= 1 && m_current.frame <= m_file.frames.size())
        return m_file.frames[m_current.frame - 1].dt;
    return measured;
}

std::optional<int> RunTape::Frames() const {
    if (m_mode != Mode::Replay || m_file.run.autoplay) return std::nullopt;
    return static_cast<int>(std::min<size_t>(m_file.frames.size(), static_cast<size_t>(INT32_MAX)));
}

void RunTape::CollectEvents(ReplayFrame& frame) {
    for (const auto& e : sdk::analytics::Analytics::Events())
        frame.events.push_back(WithoutTimeStamp(e.ToJson()));
    sdk::analytics::Analytics::ClearEvents();
    const auto& service = remoteconfig::Analytics::Events();
    frame.serviceEvents.insert(frame.serviceEvents.end(), service.begin(), service.end());
    remoteconfig::Analytics::ClearEvents();
}

std::string RunTape::AfterFrame() {
    if (m_mode == Mode::None || !m_world || m_current.frame == 0 || m_current.frame == m_frame) return {};
    m_frame = m_current.frame;
    m_current.dt = m_world->time().realDeltaTime;
    if (const bool away = m_world->pausedBy(engine::PauseReason::Background); away != m_paused)
        m_current.paused = m_paused = away;
    m_current.digest = ReplayDigest(*m_world);
    CollectEvents(m_current);
    if (m_mode == Mode::Record) {
        FormatReplayFrame(m_current, m_frame == 1 ? m_head.run.dt : m_lastDt, m_buffer);
        m_lastDt = m_current.dt;
        m_out << m_buffer;
        if (!m_out) return "--record " + m_path.string() + ": could not be written";
        return {};
    }
    m_diverged = Compare(m_current, m_file.frames[m_frame - 1]);
    return m_diverged;
}

std::string RunTape::Compare(const ReplayFrame& now, const ReplayFrame& then) {
    std::string what;
    if (now.digest != then.digest) {
        const std::string parts = DifferingParts(then.digest, now.digest);
        what =
            parts + (parts.find(", ") == std::string::npos ? " differs" : " differ") + " from the recording";
        if (!then.input.empty()) {
            what += " (the frame's input: " + Describe(then.input.front());
            if (then.input.size() > 1) what += " and " + std::to_string(then.input.size() - 1) + " more";
            what += ")";
        }
    }
    const auto compare = [&what](const auto& replayed, const auto& recorded, const char* noun,
                                 uint64_t& count, auto show) {
        if (!what.empty()) return;
        for (size_t i = 0; i < std::max(replayed.size(), recorded.size()); ++i) {
            if (i < replayed.size() && i < recorded.size() && replayed[i] == recorded[i]) continue;
            if (i >= replayed.size())
                what = std::string("the recorded ") + noun + " " + show(recorded[i]) + " did not come";
            else if (i >= recorded.size())
                what = std::string("an unrecorded ") + noun + " came: " + show(replayed[i]);
            else
                what = std::string("the ") + noun + " " + show(replayed[i]) +
                       " came where the recording has " + show(recorded[i]);
            return;
        }
        count += replayed.size();
    };
    const auto dumped = [](const nlohmann::json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    compare(now.events, then.events, "analytics event", m_comparedEvents, dumped);
    compare(now.serviceEvents, then.serviceEvents, "remote config event", m_comparedEvents, quoted);
    compare(now.lines, then.lines, "report line", m_comparedLines, quoted);
    if (what.empty()) return {};
    char at[64];
    std::snprintf(at, sizeof at, "%.2f", m_world ? m_world->time().time : 0.0);
    std::string message =
        "replay diverged at frame " + std::to_string(now.frame) + " (" + at + " s of game time): " + what;
    if (!m_buildNote.empty()) message += "; " + m_buildNote;
    return message;
}

int RunTape::Finish(int result, std::ostream& err) {
    if (m_mode == Mode::None) return result;
    if (m_world) Detach(*m_world);
    if (m_mode == Mode::Record) {
        WriteReplayEnd(m_out, m_frame, m_closed);
        m_out.close();
        if (!m_out) {
            err << "posewall: --record " << m_path.string() << ": could not be written\n";
            return 1;
        }
        err << "posewall: recorded " << m_frame << " frames to " << m_path.string() << "\n";
        return result;
    }
    const uint64_t recorded = m_file.frames.size();
    // A divergence stopped the run, which said why.
    if (!m_diverged.empty()) return 1;
    std::string verdict;
    if (verdict.empty() && m_frame < recorded)
        verdict = "replay diverged at frame " + std::to_string(m_frame + 1) +
                  ": the replayed run ended after frame " + std::to_string(m_frame) +
                  ", the recording goes on to frame " + std::to_string(recorded);
    if (verdict.empty() && m_ranOut && m_file.closed) {
        err << "posewall: the recorded run was ended by closing its window after frame " << recorded << "\n";
    } else if (verdict.empty() && m_ranOut) {
        if (m_file.endFrames)
            verdict = "replay diverged at frame " + std::to_string(recorded + 1) +
                      ": the recording's input ran out after frame " + std::to_string(recorded) +
                      " and the replayed run had not ended";
        else
            err << "posewall: the recording " << m_path.string() << " was cut short at frame " << recorded
                << "; the replay matched it up to there\n";
    }
    if (!verdict.empty()) {
        if (!m_buildNote.empty() && verdict.find(m_buildNote) == std::string::npos)
            verdict += "; " + m_buildNote;
        err << "posewall: " << verdict << "\n";
        return 1;
    }
    err << "posewall: replayed " << m_frame << " frames as recorded (" << m_comparedEvents << " events, "
        << m_comparedLines << " report lines)\n";
    return result;
}

}  // namespace app
