// The remote documents file of "posewall ads" (remote key -> document text), run through the whole
// tool: the manager built as the game builds it, every order and the interstitial rule looked up
// through the remote configuration. A file that is not an object of texts is refused with the reason;
// any other gives the report, whatever the documents hold.
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/AdsTool.h"
#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    const std::string_view text = fuzz::Text(data, size);
    const std::filesystem::path file = fuzz::ScratchDir() / "remote.json";
    fuzz::WriteFile(file, text);

    AdsToolOptions options;
    options.country = "TR";
    options.remoteFile = file;
    options.allNetworks = size % 2 == 0;
    std::ostringstream out, err;
    const int status = RunAdsTool(options, out, err);

    std::string problem;
    std::optional<nlohmann::json> doc = engine::ParseJson(text, problem);
    bool usable = doc && doc->is_object();
    if (usable)
        for (const auto& [k, v] : doc->items()) usable = usable && v.is_string();
    if (!usable) {
        fuzz::Require(status == 2 && err.str().rfind("posewall ads: ", 0) == 0 && out.str().empty(),
                      "a file that is not an object of texts is refused with the reason");
        return 0;
    }
    fuzz::Require(status == 0 && err.str().empty(), "any object of texts gives the report");
    fuzz::Require(out.str().rfind("country: tr\n", 0) == 0, "the report starts with the country");
    return 0;
}
