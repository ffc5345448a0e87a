/*
 * Repeats a recorded run and judges it. OpenReplay reads the recording into m_file, overwrites the
 * run's options from it and unpacks its texts into a temporary folder; BeginReplay then fills the
 * data folder with the recorded preferences and state files. During the run Compare holds a
 * finished frame against its recorded one and words the first difference, and FinishReplay turns
 * the way the run ended into a message and an exit code. m_buildNote travels along, so a
 * divergence also says that the builds differ.
 */
#include "app/replay/RunTape.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/Startup.h"
#include "sdk/adsim/TestAdScreen.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProfileKinds[] = {"analytics", "attribution", "ads", "remoteconfig"};

// The stream is closed before it is tested, so a write that fails only when the buffer is flushed
// still gives false.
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

std::string RunTape::OpenReplay(Options& o) {
    m_mode = Mode::Replay;
    m_path = *o.replayFile;
    auto read = ReadReplayFile(m_path);
    if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
    ReplayFile& f = m_file = std::move(std::get<ReplayFile>(read));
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
    // mkdtemp makes the folder and writes its name over the X's, so it needs a string it can
    // change.
    if (!mkdtemp(pattern.data()))
        return "--replay: no folder for the replay's files in " + fs::temp_directory_path().string() + " (" +
               std::generic_category().message(errno) + ")";
    // Set once the folder exists: ~RunTape removes it, also when a later step here fails.
    m_scratch = pattern;
    for (const auto& [name, text] : f.files) {
        const bool settings = name == "settings";
        // "profile.ads" gives the kind "ads". A name without the prefix gives an empty kind, which
        // the list does not have, so it is refused unless it is "settings".
        const std::string kind = name.starts_with("profile.") ? name.substr(8) : std::string();
        if (!settings &&
            std::find(std::begin(kProfileKinds), std::end(kProfileKinds), kind) == std::end(kProfileKinds))
            return m_path.string() + ": the recorded file \"" + name +
                   "\" is neither the settings nor a profile";
        const fs::path file = m_scratch / (name + ".json");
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
        o.dataDir = m_scratch / "data";
    }
    // An autoplay run gets no frame count; any other gets the recorded number of frames, capped at
    // what an int holds. Frames() follows the same rule.
    if (f.run.autoplay) {
        o.frames.reset();
    } else {
        o.frames = static_cast<int>(std::min<size_t>(f.frames.size(), static_cast<size_t>(INT32_MAX)));
    }
    return {};
}

std::string RunTape::BeginReplay(DataFolder& data, const ReplayBuild& build) {
    // Another build may still try: the difference is only reported, and kept to be added to a
    // divergence message. The program and data digests are shortened to 12 characters.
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

// The digest comes first, then analytics events, service events and report lines; only the first
// difference found is worded, and the lists after it are neither compared nor counted. An empty
// result means the frame matched.
std::string RunTape::Compare(const ReplayFrame& now, const ReplayFrame& then) {
    std::string what;
    if (now.digest != then.digest) {
        const std::string parts = DifferingParts(then.digest, now.digest);
        what =
            parts + (parts.find(", ") == std::string::npos ? " differs" : " differ") + " from the recording";
        if (!then.input.empty()) {
            // Only the first input is spelled out: three of them read "a press at (120.0, 48.5)
            // and 2 more".
            what += " (the frame's input: " + Describe(then.input.front());
            if (then.input.size() > 1) what += " and " + std::to_string(then.input.size() - 1) + " more";
            what += ")";
        }
    }
    const auto compare = [&what](const auto& replayed, const auto& recorded, const char* noun,
                                 uint64_t& count, auto show) {
        if (!what.empty()) return;
        // Running to the longer length catches missing and extra entries: with 2 replayed, 3
        // recorded and the first two equal, index 2 reports the third recorded one as not come.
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
        // With its default handler dump throws on text that is not valid UTF-8; replace keeps the
        // message coming.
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

int RunTape::FinishReplay(int result, std::ostream& err) {
    const uint64_t recorded = m_file.frames.size();
    // A divergence stopped the run, which said why.
    if (!m_diverged.empty()) return 1;
    std::string verdict;
    // A run that stops early is a divergence even if all its frames matched: ending after 480 of
    // 500 frames names frame 481.
    if (verdict.empty() && m_frame < recorded)
        verdict = "replay diverged at frame " + std::to_string(m_frame + 1) +
                  ": the replayed run ended after frame " + std::to_string(m_frame) +
                  ", the recording goes on to frame " + std::to_string(recorded);
    // m_ranOut means BeforeFrame was asked for a frame past the last recorded one. That is
    // expected when the recording ended with its window closed, so the result stands.
    if (verdict.empty() && m_ranOut && m_file.closed) {
        err << "posewall: the recorded run was ended by closing its window after frame " << recorded << "\n";
    } else if (verdict.empty() && m_ranOut) {
        // With endFrames set the recorded run had come to its end there, so wanting another frame
        // is a divergence. Without it the recording broke off, and matching up to that point is
        // enough.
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
