// What the analytics service reads when it starts after a run that was killed: the record of the
// session left open (a stored text) and the tail of the event log, for the session's last event. The
// killed session is ended exactly when its record is sound, never before it began; a damaged record
// or log costs only that end event; and the log keeps every byte it had (a torn last line is ended,
// never cut).
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/analytics/Analytics.h"

using sdk::analytics::Analytics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedWorld();
    fuzz::ClearPrefs();
    const std::string_view input = fuzz::Text(data, size);
    const size_t nl = input.find('\n');
    const std::string record(input.substr(0, nl));
    const std::string log(nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1));

    const std::filesystem::path dir = fuzz::ScratchDir() / "analytics";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const std::filesystem::path logFile = dir / Analytics::EventLogFileName;
    fuzz::WriteFile(logFile, log);
    if (!record.empty()) engine::PlayerPrefs::SetString("analytics.open_session", record);

    // A start of its own, beside the shared world: what the service holds goes with it.
    auto run = std::make_unique<engine::World>();
    Analytics::Configure({}, logFile);
    sdk::analytics::InitOptions keys;
    keys.GameKey = "game";
    keys.SecretKey = "secret";
    keys.Build = "fuzz";
    Analytics::Initialize(keys);

    std::string problem;
    const std::optional<nlohmann::json> open = engine::ParseJson(record, problem);
    const bool sound = open && open->is_object() && open->contains("session_id") &&
                       (*open)["session_id"].is_string() && open->contains("session_num") &&
                       (*open)["session_num"].is_number_integer() && open->contains("start") &&
                       (*open)["start"].is_number_integer();
    size_t ends = 0;
    for (const auto& e : Analytics::Events()) {
        if (e.Category != "session_end") continue;
        ++ends;
        fuzz::Require(sound, "only a sound record ends a killed session");
        fuzz::Require(e.SessionId == (*open)["session_id"].get<std::string>(), "the killed session is ended");
        fuzz::Require(e.Length && *e.Length >= 0, "a session never ends before it began");
    }
    fuzz::Require(ends == (sound ? 1u : 0u), "a sound record ends its session once");
    run.reset();

    const std::string after = fuzz::ReadWholeFile(logFile);
    fuzz::Require(after.compare(0, log.size(), log) == 0, "the log keeps every byte it had");
    return 0;
}
