#include "sdk/analytics/Analytics.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/PerWorld.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "sdk/analytics/AnalyticsState.h"

namespace sdk::analytics {

using namespace detail;

namespace detail {

State::State(const State& o)
    : profile(o.profile),
      logPath(o.logPath),
      logLimit(o.logLimit),
      rejectedPath(o.rejectedPath),
      acceptedSink(o.acceptedSink),
      clockOffset(o.clockOffset) {
    if (!logPath.empty()) OpenEventLog(*this);
}

State& S() {
    return engine::LaunchValue<State>::Current();
}

// Real time belongs to the current world; without one it reads 0.
double RealNow() {
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->time().realtime : 0.0;
}

std::string Joined(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) out += (out.empty() ? "" : "; ") + w;
    return out;
}

int64_t NowSeconds() {
    return engine::WallClock::UtcNowMs() / 1000;
}

}  // namespace detail

InitOptions InitOptions::FromSettings(const engine::BuildSettings& settings) {
    InitOptions o;
    o.GameKey = settings.GetString("analytics.game_key");
    o.SecretKey = settings.GetString("analytics.secret_key");
    o.Build = settings.GetString("analytics.build");
    o.Vocabulary.ResourceCurrencies = settings.GetStringList("analytics.resource_currencies");
    o.Vocabulary.ResourceItemTypes = settings.GetStringList("analytics.resource_item_types");
    o.Vocabulary.CustomDimensions01 = settings.GetStringList("analytics.custom_dimensions_01");
    return o;
}

void Analytics::Configure(SimulationProfile profile, std::filesystem::path eventLogFile) {
    State& s = S();
    s.profile = std::move(profile);
    if (s.log.is_open()) s.log.close();
    if (s.rejected.is_open()) s.rejected.close();
    s.logPath = std::move(eventLogFile);
    s.rejectedPath =
        s.logPath.empty() ? std::filesystem::path{} : s.logPath.parent_path() / RejectedLogFileName;
    StartDeliveries(s);
    if (s.logPath.empty()) return;
    if (engine::EndTornLine(s.logPath))
        engine::Log::Warning("analytics: the last line of the event log " + s.logPath.string() +
                             " was cut short; new events start on the next line");
    OpenEventLog(s);
    if (!s.log.is_open())
        engine::Log::Error("analytics: cannot open the event log " + s.logPath.string() +
                           "; events stay in memory");
}

void Analytics::StartTimer(std::string_view key) {
    // Starting a key that is already in use restarts its timer from zero.
    S().timers.insert_or_assign(std::string(key), Timer{RealNow(), 0.0, false});
}

int64_t Analytics::StopTimer(std::string_view key) {
    auto& timers = S().timers;
    auto it = timers.find(key);
    if (it == timers.end()) {
        engine::Log::Warning("analytics: timer '" + std::string(key) + "' was not started");
        return 0;
    }
    // A paused timer has everything in elapsed; a running one also adds the stretch since it was
    // last started or resumed.
    double elapsed = it->second.elapsed + (it->second.paused ? 0.0 : RealNow() - it->second.startedAt);
    timers.erase(it);
    // Milliseconds rounded to the nearest: 1.2346 seconds becomes 1235. The timer has been
    // removed, so a second stop logs a warning and returns 0.
    return static_cast<int64_t>(elapsed * 1000.0 + 0.5);
}

void Analytics::PauseTimer(std::string_view key) {
    auto& timers = S().timers;
    auto it = timers.find(key);
    // Does nothing for an unknown or already paused timer; a second pause would otherwise add the
    // same stretch again.
    if (it == timers.end() || it->second.paused) return;
    it->second.elapsed += RealNow() - it->second.startedAt;
    it->second.paused = true;
}

void Analytics::ResumeTimer(std::string_view key) {
    auto& timers = S().timers;
    auto it = timers.find(key);
    if (it == timers.end() || !it->second.paused) return;
    // Only the start moves, so the time spent paused is left out and elapsed keeps what was
    // gathered before.
    it->second.startedAt = RealNow();
    it->second.paused = false;
}

const std::vector<RecordedEvent>& Analytics::Events() {
    return S().events;
}
void Analytics::ClearEvents() {
    S().events.clear();
}

void Analytics::SetClockOffset(int64_t seconds) {
    S().clockOffset = seconds;
}

}  // namespace sdk::analytics
