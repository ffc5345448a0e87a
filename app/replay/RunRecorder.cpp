/*
 * Captures a run to the recording file. OpenRecording and BeginRecording gather everything into
 * the header m_head: first the options and the texts they name, then the build, the stored
 * preferences and the state files. RunTape::Attach writes that header to m_out, and from then on
 * RecordFrame appends each finished frame until FinishRecording adds the end line. Failures to
 * open or write come back as text, an empty string meaning success, except at the end, where the
 * exit code tells.
 */
#include "app/replay/RunTape.h"

#include <cerrno>
#include <random>
#include <system_error>

#include "app/Startup.h"
#include "engine/core/JsonInput.h"
#include "sdk/analytics/Analytics.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The data folder's files that a run reads at its start besides the store: the reminder schedule,
// and the end of the event log (where a session a kill left open finds its last event).
constexpr const char* kScheduleFile = "notifications.json";
constexpr size_t kScheduleBytes = size_t{1} << 20;
constexpr size_t kEventLogTail = 64u << 10;

std::optional<std::string> ReadWhole(const fs::path& file, size_t cap, std::string& error) {
    return engine::ReadTextFile(file, cap, error);
}

// The end of the event log from its first whole line: what a start reads of it.
std::string EventLogTail(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A log of 100000 bytes is read from 34464 on (100000 - 65536), a shorter one from 0.
    const std::streamoff from = size > static_cast<std::streamoff>(kEventLogTail) ? size - kEventLogTail : 0;
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<size_t>(in.gcount()));
    // A cut inside the file may fall mid-line, so everything through the first newline goes, and
    // without a newline nothing is left. Read from 0, the first line is whole and stays.
    if (from > 0) {
        const size_t nl = tail.find('\n');
        tail.erase(0, nl == std::string::npos ? tail.size() : nl + 1);
    }
    return tail;
}

}  // namespace

std::string RunTape::OpenRecording(Options& o) {
    m_mode = Mode::Record;
    m_path = *o.recordFile;
    // Unseeded draws and the system clock could never be repeated.
    if (!o.seed) o.seed = static_cast<uint32_t>(std::random_device{}());
    ReplayRun& r = m_head.run;
    r.seed = *o.seed;
    r.autoplay = o.autoplay;
    if (o.levels) r.levels = *o.levels;
    if (o.mistakes) r.mistakes = *o.mistakes;
    r.fast = o.fast;
    r.frames = o.frames;
    r.launchNotification = o.launchNotification;
    m_head.device = o.device;
    std::string error;
    if (o.settingsFile) {
        auto text = ReadWhole(*o.settingsFile, kScheduleBytes, error);
        if (!text) return "--settings " + o.settingsFile->string() + ": " + error;
        m_head.files["settings"] = *text;
    }
    for (const auto& [kind, file] : o.profiles) {
        auto text = ReadWhole(file, kScheduleBytes, error);
        if (!text) return kind + " profile " + file.string() + ": " + error;
        m_head.files["profile." + kind] = *text;
    }
    // Opened after the texts are read, so an unreadable settings file or profile does not empty an
    // earlier recording at this path.
    m_out.open(m_path, std::ios::binary | std::ios::trunc);
    if (!m_out)
        return "--record " + m_path.string() + ": cannot be written (" +
               std::generic_category().message(errno) + ")";
    return {};
}

std::string RunTape::BeginRecording(DataFolder& data, const ReplayBuild& build) {
    m_head.build = build;
    auto entries = data.prefs->Entries();
    if (!entries) return "--record: the preference store of " + data.dir.string() + " cannot be listed";
    m_head.prefs = std::move(*entries);
    std::string error;
    // A schedule that cannot be read is no error: the header then has no entry for it, and a
    // replay writes no such file.
    if (auto schedule = ReadWhole(data.dir / kScheduleFile, kScheduleBytes, error))
        m_head.state[kScheduleFile] = *schedule;
    if (std::string tail = EventLogTail(data.dir / sdk::analytics::Analytics::EventLogFileName);
        !tail.empty())
        m_head.state[sdk::analytics::Analytics::EventLogFileName] = std::move(tail);
    return {};
}

std::string RunTape::RecordFrame() {
    // m_frame already counts this frame, so 1 is the first, which has no previous length and takes
    // the header's dt.
    FormatReplayFrame(m_current, m_frame == 1 ? m_head.run.dt : m_lastDt, m_buffer);
    m_lastDt = m_current.dt;
    m_out << m_buffer;
    // A stream's failure stays set, so a header or an earlier frame that failed is reported here
    // too.
    if (!m_out) return "--record " + m_path.string() + ": could not be written";
    return {};
}

int RunTape::FinishRecording(int result, std::ostream& err) {
    WriteReplayEnd(m_out, m_frame, m_closed);
    // Closing flushes what is still buffered, so the check has to follow it; a failure turns the
    // result into 1.
    m_out.close();
    if (!m_out) {
        err << "posewall: --record " << m_path.string() << ": could not be written\n";
        return 1;
    }
    err << "posewall: recorded " << m_frame << " frames to " << m_path.string() << "\n";
    return result;
}

}  // namespace app
