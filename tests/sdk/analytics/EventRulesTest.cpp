/*
 * Checks the collector's field rules by starting from an event that passes, changing or removing
 * one field and comparing the reasons that come back. Valid builds the good event for a category,
 * a Case names the change and the expected reason, and CheckCollectorEvent returns a list that is
 * empty when the event is accepted. The good events are checked first, since the table means
 * something only if they break no rule.
 */
#include "sdk/analytics/EventRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using sdk::analytics::CheckCollectorEvent;

// An event of the category that the collector takes, as a phone would send it.
json Valid(const std::string& category) {
    // The fields shared by the categories; the blocks below add what a category has of its own.
    // For a user event these are enough.
    json j = {{"category", category},
              {"v", 2},
              {"user_id", "3a7c4b2e-1f60-4d8e-9b21-5c0e7d9a4f13"},
              {"session_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
              {"session_num", 3},
              {"client_ts", 1772366400},
              {"sdk_version", "rest api v2"},
              {"os_version", "android 13"},
              {"manufacturer", "Google"},
              {"device", "Pixel 7"},
              {"platform", "android"},
              {"build", "0.1.0"}};
    if (category == "session_end") j["length"] = 95;
    // Complete is one of the statuses that must carry attempt_num, so the good event has it and
    // the table can take it away.
    if (category == "progression") {
        j["event_id"] = "Complete:game:level:3";
        j["attempt_num"] = 2;
        j["score"] = 40;
    }
    if (category == "design") {
        j["event_id"] = "homepage:set:sound";
        j["value"] = 1.5;
    }
    // A Sink carries a negative amount, the same sign the service writes.
    if (category == "resource") {
        j["event_id"] = "Sink:gold:steer_get:steer_2";
        j["amount"] = -150.0;
    }
    // A failed show, so that the failure reason has a place in the event and can be spoilt in the
    // table.
    if (category == "ads") {
        j["ad_action"] = "failed_show";
        j["ad_type"] = "rewarded_video";
        j["ad_sdk_name"] = "admob";
        j["ad_placement"] = "ca-app-pub-0000000000000000/1000000002";
        j["ad_fail_show_reason"] = "no_fill";
    }
    if (category == "error") {
        j["severity"] = "warning";
        j["message"] = "level 12 has no walls";
    }
    return j;
}

struct Case {
    const char* category;
    const char* field;
    // None takes the field away.
    std::optional<json> value;
    // The one rule broken, as the start of its reason; empty when the collector takes the event.
    std::string broken;
};

TEST(CollectorRules, EachFieldIsCheckedByTheCollectorsRule) {
    for (const char* category : {"user", "session_end", "progression", "design", "resource", "ads", "error"})
        EXPECT_EQ(CheckCollectorEvent(Valid(category)), std::vector<std::string>{}) << category;

    const std::vector<Case> table = {
        {"user", "v", json(1), "v: "},
        {"user", "v", std::nullopt, "v: missing"},
        {"user", "user_id", json(""), "user_id: "},
        {"user", "session_id", json("0F8FAD5B-D9CB-469F-A165-70867728950E"), "session_id: "},
        {"user", "session_id", json("0f8fad5b-d9cb-469f-a165-70867728950"), "session_id: "},
        {"user", "session_num", json(0), "session_num: "},
        {"user", "client_ts", json("1772366400"), "client_ts: "},
        {"user", "sdk_version", json("rest api v1"), "sdk_version: "},
        {"user", "sdk_version", json("unity 4.1.0"), ""},
        {"user", "platform", json("amiga"), "platform: "},
        {"user", "platform", std::nullopt, "platform: missing"},
        {"user", "os_version", json("android13"), "os_version: "},
        {"user", "os_version", json("amiga 3.1"), "os_version: "},
        {"user", "os_version", json("ios 16.4.1.2"), "os_version: "},
        {"user", "os_version", json("linux 6.1.0"), ""},
        {"user", "manufacturer", json(""), "manufacturer: "},
        {"user", "device", json(std::string(33, 'd')), "device: "},
        {"user", "device", json(std::string(32, 'd')), ""},
        {"user", "build", json(std::string(33, 'b')), "build: "},
        {"user", "custom_01", json("level-a"), ""},
        {"user", "custom_01", json(7), "custom_01: "},
        {"user", "category", json("business"), "category: "},
        {"session_end", "length", json(-1), "length: "},
        {"session_end", "length", std::nullopt, "length: missing"},
        {"progression", "attempt_num", std::nullopt, "attempt_num: required on Complete and Fail"},
        {"progression", "attempt_num", json(0), "attempt_num: "},
        {"progression", "event_id", json("Start:game:level:3"), "attempt_num: only on Complete and Fail"},
        {"progression", "event_id", json("Fail:game"), ""},
        {"progression", "event_id", json("Begin:game:level:3"), "event_id: "},
        {"progression", "event_id", json("Fail:a:b:c:d"), "event_id: "},
        {"progression", "event_id", json("Fail:game::3"), "event_id: "},
        {"progression", "score", json(1.5), "score: "},
        {"design", "event_id", json("a:b:c:d:e"), ""},
        {"design", "event_id", json("a:b:c:d:e:f"), "event_id: "},
        {"design", "event_id", json("tenjin:{\"k\":1}"), "event_id: "},
        {"design", "event_id", json(std::string(65, 'x')), "event_id: "},
        {"design", "value", json("1"), "value: "},
        {"resource", "event_id", json("sink:gold:steer_get:steer_2"), "event_id: "},
        {"resource", "event_id", json("Sink:gold2:steer_get:steer_2"), "event_id: "},
        {"resource", "event_id", json("Source:life:Continue"), "event_id: "},
        {"resource", "amount", std::nullopt, "amount: missing"},
        {"ads", "ad_sdk_name", json("fb ad"), "ad_sdk_name: "},
        {"ads", "ad_sdk_name", json("Unity Ads"), "ad_sdk_name: "},
        {"ads", "ad_sdk_name", json("ad_mob"), "ad_sdk_name: "},
        {"ads", "ad_action", json("loaded"), "ad_action: "},
        {"ads", "ad_action", json("reward_received"), ""},
        {"ads", "ad_type", json("native"), "ad_type: "},
        {"ads", "ad_placement", json(std::string(65, 'p')), "ad_placement: "},
        {"ads", "ad_placement", json(""), "ad_placement: "},
        {"ads", "ad_fail_show_reason", json("timeout"), "ad_fail_show_reason: "},
        {"ads", "ad_duration", json(-5), "ad_duration: "},
        {"ads", "ad_duration", json(3500), ""},
        {"error", "severity", json("fatal"), "severity: "},
        {"error", "message", json(std::string(8193, 'm')), "message: "},
        {"error", "message", json(std::string(8192, 'm')), ""},
    };
    for (const Case& c : table) {
        // Built anew for each row, so one row's change cannot reach the next.
        json event = Valid(c.category);
        // An empty optional removes the field, which is a different case from an empty text: the
        // first is expected as "missing", the second breaks the field's own rule.
        if (c.value)
            event[c.field] = *c.value;
        else
            event.erase(c.field);
        SCOPED_TRACE(std::string(c.category) + " " + c.field + " = " +
                     (c.value ? c.value->dump() : "(none)"));
        std::vector<std::string> broken = CheckCollectorEvent(event);
        if (c.broken.empty()) {
            EXPECT_EQ(broken, std::vector<std::string>{});
        } else {
            // One change must give one reason, so a rule that also complains about an untouched
            // field fails here. It has to stop the test, as broken[0] is read next.
            ASSERT_EQ(broken.size(), 1u) << testing::PrintToString(broken);
            // Compares the start alone, so the table can give just the field name where the rest
            // of the wording does not matter.
            EXPECT_EQ(broken[0].rfind(c.broken, 0), 0u) << broken[0];
        }
    }
    // A value that is no object has no fields to look up, so it gives this single reason and not a
    // list of missing ones.
    EXPECT_EQ(CheckCollectorEvent(json::array()), std::vector<std::string>{"event: a JSON object"});
}

}  // namespace
