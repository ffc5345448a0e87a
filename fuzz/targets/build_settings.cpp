// Build settings: a refused document keeps the settings held before; an accepted one answers every
// dotted key as the document says, and so does the same document written out and read again.
#include <functional>

#include "engine/core/BuildSettings.h"
#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Checks the answers for the members of node under prefix, visiting at most budget members.
void CheckAnswers(const engine::BuildSettings& s, const nlohmann::json& node, const std::string& prefix,
                  int& budget) {
    for (auto it = node.begin(); it != node.end() && budget > 0; ++it, --budget) {
        const std::string& key = it.key();
        if (key.empty() || key.find('.') != std::string::npos) continue;  // not reachable by a dotted key
        const std::string dotted = prefix.empty() ? key : prefix + "." + key;
        const nlohmann::json& v = it.value();
        fuzz::Require(s.Has(dotted), "every member is found");
        fuzz::Require(s.IsText(dotted) == v.is_string(), "a text is a text");
        if (v.is_string()) fuzz::Require(s.GetString(dotted, "?") == v.get<std::string>(), "texts agree");
        if (v.is_boolean()) fuzz::Require(s.GetBool(dotted, !v.get<bool>()) == v.get<bool>(), "flags agree");
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= INT32_MIN &&
            v.get<int64_t>() <= INT32_MAX)
            fuzz::Require(s.GetInt(dotted, 0) == v.get<int64_t>(), "numbers agree");
        if (v.is_array()) {
            size_t texts = 0;
            for (const auto& e : v) texts += e.is_string();
            fuzz::Require(s.GetStringList(dotted).size() == texts, "a list gives its texts");
        }
        if (v.is_object()) CheckAnswers(s, v, dotted, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    const std::string_view text = fuzz::Text(data, size);
    engine::BuildSettings s;
    fuzz::Require(s.LoadText(R"({"held": {"key": "before"}, "n": 3})", "held").empty(),
                  "the held settings load");

    const std::string error = s.LoadText(text, "fuzz");
    std::string problem;
    const std::optional<nlohmann::json> doc = engine::ParseJson(text, problem);
    if (!error.empty()) {
        fuzz::Require(!doc || !doc->is_object(), "only a document that is not an object is refused");
        fuzz::Require(s.GetString("held.key") == "before" && s.GetInt("n") == 3,
                      "a refused document keeps the settings held");
        return 0;
    }
    fuzz::Require(doc && doc->is_object(), "only an object is accepted");
    int budget = 500;
    CheckAnswers(s, *doc, "", budget);

    engine::BuildSettings again;
    fuzz::Require(again.LoadText(doc->dump(), "written").empty(), "the written document loads");
    budget = 500;
    CheckAnswers(again, *doc, "", budget);
    return 0;
}
