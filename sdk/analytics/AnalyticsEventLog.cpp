#include "sdk/analytics/Analytics.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsState.h"
#include "sdk/common/Records.h"

namespace sdk::analytics {

using namespace detail;

namespace {

// Appends one line to a log that may not be open yet.
void Append(std::ofstream& out, const std::filesystem::path& path, const std::string& line) {
    if (path.empty()) return;
    if (!out.is_open()) {
        if (engine::EndTornLine(path))
            engine::Log::Warning("analytics: the last line of " + path.string() +
                                 " was cut short; new events start on the next line");
        out.open(path, std::ios::app);
        if (!out.is_open()) return;
    }
    out << line << '\n';
    out.flush();
}

// The full log is set aside whole under "<name>.1" (the one set aside before goes) and a new one
// begun, so the folder holds at most two logs' worth however long the game is played.
void RotateEventLog(State& s) {
    s.log.close();
    std::filesystem::path aside = s.logPath;
    aside += ".1";
    std::error_code ec;
    std::filesystem::rename(s.logPath, aside, ec);
    if (ec)
        engine::Log::Warning("analytics: the event log " + s.logPath.string() + " could not be set aside (" +
                             ec.message() + "); it goes on growing");
    OpenEventLog(s);
    if (!s.log.is_open())
        engine::Log::Error("analytics: cannot open the event log " + s.logPath.string() +
                           "; events stay in memory");
}

}  // namespace

namespace detail {

// Opens the event log for appending and notes how much it holds.
void OpenEventLog(State& s) {
    s.log.open(s.logPath, std::ios::app);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(s.logPath, ec);
    s.logSize = ec ? 0 : size;
}

// Judges an annotated event by the collector's rules and files it: accepted events in the event log,
// rejected ones in their own log with the rules they broke. True when accepted.
bool File(RecordedEvent e) {
    State& s = S();
    nlohmann::json j = e.ToJson();
    std::vector<std::string> broken = CheckCollectorEvent(j);
    e.Warnings.insert(e.Warnings.end(), broken.begin(), broken.end());
    const bool accepted = e.Warnings.empty();
    if (accepted) {
        // Text from outside (a device name, an ad network's answer) may not be UTF-8: a JSON line must be.
        const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Queued before it is logged: a kill between the two leaves no logged event unsent.
        if (s.acceptedSink) s.acceptedSink(line);
        if (s.log.is_open()) {
            s.log << line << '\n';
            s.log.flush();
            s.logSize += line.size() + 1;
            if (s.logSize >= s.logLimit) RotateEventLog(s);
        }
    } else {
        std::string what = e.EventId.empty() ? e.Category : e.Category + " '" + e.EventId + "'";
        engine::Log::Warning("analytics: the service would reject " + what + ": " + Joined(e.Warnings));
        Append(s.rejected, s.rejectedPath,
               nlohmann::json{{"rules_broken", e.Warnings}, {"event", j}}.dump(
                   -1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    if (sdk_common::KeepingRecords()) s.events.push_back(std::move(e));
    return accepted;
}

// The client_ts of the last complete line of the log that belongs to the session, read from the end
// of the file: the session's own lines are the last ones written.
std::optional<int64_t> LastClientTs(const std::filesystem::path& path, std::string_view sessionId) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kTail = 64 * 1024;
    const std::streamoff from = size > kTail ? size - kTail : 0;
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // What follows the last newline was cut short; what precedes the first one may be the end of a
    // line that began before the tail.
    size_t end = tail.rfind('\n');
    size_t stop = from > 0 ? tail.find('\n') : std::string::npos;
    while (end != std::string::npos && end != 0 && end != stop) {
        size_t begin = tail.rfind('\n', end - 1);
        size_t first = begin == std::string::npos ? 0 : begin + 1;
        std::string error;
        const nlohmann::json j =
            engine::ParseJson(std::string_view(tail).substr(first, end - first), error, kEventLineLimits)
                .value_or(nlohmann::json());
        const nlohmann::json& e = j.is_object() && j.contains("event") ? j["event"] : j;
        // The log is outside input once written: a member of another type is a line of another session,
        // never an exception at start-up.
        if (e.is_object()) {
            auto id = e.find("session_id");
            auto ts = e.find("client_ts");
            if (id != e.end() && id->is_string() && id->get_ref<const std::string&>() == sessionId &&
                ts != e.end() && ts->is_number_integer())
                return ts->get<int64_t>();
        }
        end = begin;
    }
    return std::nullopt;
}

}  // namespace detail

void Analytics::SetEventLogLimit(uintmax_t bytes) {
    S().logLimit = bytes;
}

void Analytics::SetAcceptedEventSink(std::function<void(std::string_view line)> sink) {
    S().acceptedSink = std::move(sink);
}

}  // namespace sdk::analytics
