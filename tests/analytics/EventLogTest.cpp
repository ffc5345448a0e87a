// The analytics event log of a run of the game, read as the service's collector would read it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/GAWrapper.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/World.h"
#include "layout/MainScene.h"
#include "sdk/analytics/Analytics.h"
#include "tests/analytics/AnalyticsFixture.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using nlohmann::json;
using sdk::analytics::Analytics;

// The collector's published rules for the fields the game's events carry, written out here apart
// from the code that applies them: a field, its JSON type, whether it is required and the pattern of
// its value.
enum class Type { Integer, Number, Text };
// OnFinish is stricter than Optional: the field must be there on a Complete or Fail event and must
// be absent from the others.
enum class Need { Required, Optional, OnFinish };
struct Rule {
    const char* field;
    Type type;
    Need need;
    const char* pattern = nullptr;
};

// One part of an event id, 1 to 64 characters long. The colon is not among them, which is why it
// can separate the parts in the patterns below.
const char* kPart = R"([A-Za-z0-9 \-_.()!?]{1,64})";
const std::string kPlatforms =
    "(ios|android|windows|windows_phone|blackberry|roku|tizen|nacl|mac_osx|tvos|webplayer|ps4|xboxone|uwp_"
    "mobile|"
    "uwp_desktop|uwp_console|uwp_iot|uwp_surfacehub|webgl|xbox360|ps3|psvita|wiiu|samsung_tv|linux|watch_os)";
const std::string kOsVersion = "^" + kPlatforms + R"( [0-9]{0,5}(\.[0-9]{0,5}){0,2}$)";
const std::string kPlatform = "^" + kPlatforms + "$";
const std::string kDesignId = std::string("^") + kPart + "(:" + kPart + "){0,4}$";
// After the status come one to three parts, so "Fail:game:level:4" uses all three and a fourth
// would be refused.
const std::string kProgressionId = std::string("^(Start|Fail|Complete):") + kPart + "(:" + kPart + "){0,2}$";
const std::string kResourceId = std::string("^(Sink|Source):[A-Za-z]{1,64}:") + kPart + ":" + kPart + "$";

// A rule keeps only a pointer to its pattern. The strings whose c_str() is taken must therefore be
// constants that live as long as the table, and must be defined above it so that they are built
// first.
const std::vector<Rule> kShared = {
    {"v", Type::Integer, Need::Required, "^2$"},
    {"user_id", Type::Text, Need::Required, "^.+$"},
    {"session_id", Type::Text, Need::Required,
     "^[a-z0-9]{8}-[a-z0-9]{4}-[a-z0-9]{4}-[a-z0-9]{4}-[a-z0-9]{12}$"},
    {"session_num", Type::Integer, Need::Required, "^[1-9][0-9]*$"},
    {"client_ts", Type::Integer, Need::Required, "^[0-9]+$"},
    {"sdk_version", Type::Text, Need::Required, "^rest api v2$"},
    {"os_version", Type::Text, Need::Required, kOsVersion.c_str()},
    {"manufacturer", Type::Text, Need::Required, "^.{1,32}$"},
    {"device", Type::Text, Need::Required, "^.{1,32}$"},
    {"platform", Type::Text, Need::Required, kPlatform.c_str()},
    {"build", Type::Text, Need::Optional, "^.{1,32}$"},
    {"custom_01", Type::Text, Need::Optional, "^.{1,32}$"},
};
// The fields each category adds to the shared ones. "user" adds none but still needs its entry,
// because a category that is not a key here counts as broken. In the message pattern, [^] matches
// any character including a line break, which a plain dot would not.
const std::map<std::string, std::vector<Rule>> kCategories = {
    {"user", {}},
    {"session_end", {{"length", Type::Integer, Need::Required, "^[0-9]+$"}}},
    {"progression",
     {{"event_id", Type::Text, Need::Required, kProgressionId.c_str()},
      {"attempt_num", Type::Integer, Need::OnFinish, "^[1-9][0-9]*$"},
      {"score", Type::Integer, Need::Optional}}},
    {"design",
     {{"event_id", Type::Text, Need::Required, kDesignId.c_str()}, {"value", Type::Number, Need::Optional}}},
    {"resource",
     {{"event_id", Type::Text, Need::Required, kResourceId.c_str()},
      {"amount", Type::Number, Need::Required}}},
    {"ads",
     {{"ad_action", Type::Text, Need::Required, "^(clicked|show|failed_show|reward_received)$"},
      {"ad_type", Type::Text, Need::Required,
       "^(video|rewarded_video|playable|interstitial|offer_wall|banner)$"},
      {"ad_sdk_name", Type::Text, Need::Required, "^[a-z0-9]+$"},
      {"ad_placement", Type::Text, Need::Required, "^.{1,64}$"},
      {"ad_duration", Type::Integer, Need::Optional, "^[0-9]+$"},
      {"ad_fail_show_reason", Type::Text, Need::Optional,
       "^(unknown|offline|no_fill|internal_error|invalid_request|unable_to_precache)$"}}},
    {"error",
     {{"severity", Type::Text, Need::Required, "^(debug|info|warning|error|critical)$"},
      {"message", Type::Text, Need::Required, "^[^]{0,8192}$"}}},
};

// Every rule the event breaks, by field name.
std::vector<std::string> Broken(const json& e) {
    std::vector<std::string> out;
    auto category = kCategories.find(e.value("category", ""));
    // Without a known category there is no telling which rules apply, so that is the only fault
    // reported.
    if (category == kCategories.end()) return {"category"};
    // An event without an id gives an empty string here and so counts as not finished.
    const std::string id = e.value("event_id", "");
    const bool finished = id.starts_with("Complete:") || id.starts_with("Fail:");
    std::vector<Rule> rules = kShared;
    rules.insert(rules.end(), category->second.begin(), category->second.end());
    for (const Rule& r : rules) {
        const bool required = r.need == Need::Required || (r.need == Need::OnFinish && finished);
        // This test has to come before the lookup below: indexing a const json object with a key
        // it lacks is undefined behaviour. Fields that no rule names are not reported.
        if (!e.contains(r.field)) {
            if (required) out.push_back(r.field);
            continue;
        }
        const json& v = e[r.field];
        const bool typed = r.type == Type::Integer  ? v.is_number_integer()
                           : r.type == Type::Number ? v.is_number()
                                                    : v.is_string();
        // Patterns apply to numbers too, through their JSON text: an integer 2 becomes "2" and
        // matches "^2$". A string is taken without its quotes, which dump would add.
        const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
        // The type is checked apart from the pattern, since the string "2" would match "^2$" as
        // well as the number does. An attempt_num on a Start event is caught by the middle
        // condition, however well formed it is.
        if (!typed || (r.need == Need::OnFinish && !finished) ||
            (r.pattern && !std::regex_match(text, std::regex(r.pattern))))
            out.push_back(r.field);
    }
    return out;
}

class EventLogTest : public testing_support::AnalyticsFixture {
protected:
    // Expects one whole JSON value on each line. A line cut short or left blank makes parse throw,
    // which fails the test.
    std::vector<json> Lines(const char* name) const {
        std::vector<json> lines;
        std::istringstream in(engine::test::ReadBytes(m_dir.Path() / name));
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    std::filesystem::path Log() const { return m_dir.Path() / Analytics::EventLogFileName; }

private:
    engine::test::TempDir m_dir;
};

// Two launches write to the same log file. The first plays the start of the game and sends a
// failed and a passed attempt at level 4; the second only opens a session. The file is then read
// back and judged by the rules above.
TEST_F(EventLogTest, AGameRunAndALevelWriteALogTheCollectorTakesAsItStands) {
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));  // where the ads run
    Analytics::Configure({}, Log());
    layout::RegisterScenes();
    engine::SceneManager::LoadScene("Main");
    RunSeconds(6.0);
    ASSERT_TRUE(GAWrapper::Instance);
    GAWrapper& ga = *GAWrapper::Instance;
    // A level failed once, then passed, as the flow controller reports them.
    ga.OnProgressionStart(4);
    ga.PE_StartGameTimes(4);
    ga.PE_FailGameTimes(4);
    RunSeconds(0.4);
    ga.OnProgressionFailScore(4);
    ga.OnProgressionStart(4);
    ga.PE_CompleteGamePeople(4);
    RunSeconds(0.4);
    ga.OnProgressionComplete(4);
    ga.RE_ShopGoldBuySteerWheel(2, 150);
    ga.DE_Shop();
    RunSeconds(1.0);
    Analytics::EndSession();

    // The next launch of the same installation.
    Relaunch();
    // The same path as before, so the lines of both launches must be found in one file.
    Analytics::Configure({}, Log());
    Analytics::Initialize(sdk::analytics::InitOptions::FromSettings(engine::BuildSettings::Current()));

    const std::vector<json> lines = Lines(Analytics::EventLogFileName);
    std::set<std::string> categories;
    std::vector<json> starts;
    std::map<std::string, std::vector<int>> attempts;
    for (const json& line : lines) {
        SCOPED_TRACE(line.dump());
        // Comparing with an empty list, rather than asking whether it is empty, makes a failure
        // print the names of the broken fields.
        EXPECT_EQ(Broken(line), std::vector<std::string>{});
        categories.insert(line["category"]);
        if (line["category"] == "user") starts.push_back(line);
        if (line.contains("attempt_num")) attempts[line["event_id"]].push_back(line["attempt_num"]);
    }
    // An exact set: it fails when a category is missing, and also when an error event slips into
    // the run.
    EXPECT_EQ(categories,
              (std::set<std::string>{"user", "session_end", "progression", "design", "resource", "ads"}));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]["user_id"], starts[0]["user_id"]);
    // The installation keeps its user and counts its sessions up by one, while each session gets
    // an id of its own.
    EXPECT_EQ(starts[1]["session_num"].get<int>(), starts[0]["session_num"].get<int>() + 1);
    EXPECT_NE(starts[1]["session_id"], starts[0]["session_id"]);
    EXPECT_EQ(attempts["Fail:game:level:4"], std::vector<int>{1});
    // The fail was attempt 1 at this id, so the pass that follows it is attempt 2. One entry in
    // each list also shows that neither event was written twice.
    EXPECT_EQ(attempts["Complete:game:level:4"], std::vector<int>{2});

    // What was left out breaks a published rule too, and says which.
    for (const json& line : Lines(Analytics::RejectedLogFileName)) {
        SCOPED_TRACE(line.dump());
        EXPECT_FALSE(line["rules_broken"].empty());
        // The event must break a rule of this file's own table, so the log's stated reason is not
        // simply believed.
        EXPECT_NE(Broken(line["event"]), std::vector<std::string>{});
    }
}

}  // namespace
