#pragma once
// A local stand-in for the attribution service: an instance per API key, the deferred deep link
// (answered from the simulation profile: a map of texts after a delay, or never), the app-store
// type and connect. Calls are recorded for tests and, when a data directory is set, appended to
// "attribution.log" there; the API key is never written or logged.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace attribution {

// Key/value texts in the order the service delivers them.
using DeeplinkData = std::vector<std::pair<std::string, std::string>>;

enum class AppStoreType : int { Unspecified = 0, GooglePlay = 1, Amazon = 2 };

struct Profile {
    // None: the service never answers the deep-link request.
    std::optional<DeeplinkData> deferredDeeplink = DeeplinkData{};
    double answerDelaySeconds = 0.5;
};

class AttributionService {
public:
    // The instance for the key; an empty key is refused (logged) and gives none.
    static AttributionService* GetInstance(std::string_view apiKey);

    void GetDeferredDeeplink(std::function<void(const DeeplinkData&)> callback);
    void SetAppStoreType(AppStoreType type);
    void Connect();

    // The simulation profile: {"deferredDeeplink": {"answer": true, "delaySeconds": 0.5,
    // "data": {...}}}. A document changes only what it names (data is replaced as a whole); one
    // with an unknown key or a malformed member changes nothing, and its problems are appended to
    // errors.
    static void SetProfile(Profile p);
    static bool ApplyProfileJson(const nlohmann::ordered_json& j, std::vector<std::string>* errors = nullptr);
    static bool LoadProfileFile(const std::filesystem::path& file,
                                std::vector<std::string>* errors = nullptr);
    // assets "Simulation/attribution.json"
    static std::filesystem::path ShippedProfilePath();
    static const Profile& CurrentProfile();

    static void SetDataDir(const std::filesystem::path& dir);

    struct Record {
        std::vector<std::string>
            calls;  // "GetInstance", "GetDeferredDeeplink", "SetAppStoreType GooglePlay", "Connect"
        int instances = 0;
        std::string lastApiKey;  // for tests only; never written out
        int connects = 0;
        int deeplinkRequests = 0;
    };
    static const Record& Recorded();

    AppStoreType appStoreType() const { return m_store; }

private:
    explicit AttributionService(std::string key) : m_key(std::move(key)) {}
    std::string m_key;
    AppStoreType m_store = AppStoreType::Unspecified;
};

}  // namespace attribution
