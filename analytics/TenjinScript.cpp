/*
 * Requests the deferred deep link, examines the answer and connects attribution when the link
 * qualifies. Start and each return from pause lead to TenjinConnectCheck, which leaves at once
 * when the stored flag is set. The answer arrives in DeferredDeeplinkCallback, which logs the
 * pairs and calls TenjinConnect only for a clicked link of an accepted network. Awake has to
 * prepare the flag and the key before the first check.
 */
#include "analytics/TenjinScript.h"

#include <algorithm>
#include <cctype>

#include "analytics/GAWrapper.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"

namespace {
// Goes through unsigned char because tolower is undefined for negative values other than EOF.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
// Returns a pointer into data, valid only while data lives, or null when the key is absent;
// callers thus tell a missing key from an empty value.
const std::string* Find(const attribution::DeeplinkData& data, std::string_view key) {
    for (const auto& [k, v] : data)
        if (k == key) return &v;
    return nullptr;
}
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

void ReportDeeplink(const std::string& text) {
    // Without a live facade the report is dropped, not queued.
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->DE_Tenjin(text);
}
}  // namespace

void TenjinScript::Awake() {
    engine::DontDestroyOnLoad(gameObject);
    TenjinHasConnected.Init();
    m_apiKey = engine::BuildSettings::Current().GetString("attribution.api_key");
}

void TenjinScript::Start() {
    TenjinConnectCheck();
}

void TenjinScript::OnApplicationPause(bool paused) {
    // Coming back to the app is the retry path for a start at which the key or the service was not
    // available.
    if (!paused) TenjinConnectCheck();
}

void TenjinScript::TenjinConnectCheck() {
    if (TenjinHasConnected.Value()) return;
    // The one request of the installation is spent only when it can be made: without a key the
    // flag stays clear, and the next check after a key is configured asks.
    if (m_apiKey.empty()) m_apiKey = engine::BuildSettings::Current().GetString("attribution.api_key");
    if (m_apiKey.empty()) {
        engine::Log::Error(
            "TenjinScript: no attribution API key in the build settings (\"attribution.api_key\"); the "
            "deferred deep link is asked for once one is configured");
        return;
    }
    attribution::AttributionService* service = attribution::AttributionService::GetInstance(m_apiKey);
    // Leaves before the flag is set, so a later check can try again.
    if (!service) return;
    // Set before the request goes out, so a resume while the answer is pending cannot send a
    // second one. It also stays set if no answer comes.
    TenjinHasConnected.SetValue(true);
    // The answer may come after this component is gone; it is dropped then.
    engine::Ref<TenjinScript> self(this);
    service->GetDeferredDeeplink([self](const attribution::DeeplinkData& data) {
        if (TenjinScript* t = self.get()) t->DeferredDeeplinkCallback(data);
    });
}

void TenjinScript::DeferredDeeplinkCallback(const attribution::DeeplinkData& data) {
    engine::Log::Info("DeferredDeeplinkCallback");
    std::string text;
    for (const auto& [key, value] : data) {
        engine::Log::Info(key + "| " + value);
        // Pairs are closed by a double bar: a=1 and b=2 become "a|1||b|2||".
        text += key + "|" + value + "||";
    }

    engine::DateTime today = engine::WallClock::Now();
    if (today.year <= 2021 && today.month <= 9 && today.day <= 30) ReportDeeplink(text);

    bool attributed = false;
    bool clicked = false;
    // If the key is missing, clicked stays false and attribution is not connected, whatever
    // network is named.
    if (const std::string* v = Find(data, "clicked_tenjin_link")) {
        clicked = Lower(*v) == "true";
        engine::Log::Info(std::string("===> DeferredDeeplinkCallback ---> clicked_tenjin_link: ") +
                          TrueFalse(clicked));
    }
    if (clicked)
        if (const std::string* v = Find(data, "ad_network")) {
            engine::Log::Info(*v);
            std::string network = Lower(*v);
            // Case is ignored but the whole name must match: "TIKTOK" qualifies, "TikTok Ads" does
            // not.
            attributed = network == Lower("TikTok") || network == Lower("Kwai for Business");
        }
    if (const std::string* v = Find(data, "is_first_session"))
        engine::Log::Info(std::string("===> DeferredDeeplinkCallback ---> is_first_session: ") +
                          TrueFalse(Lower(*v) == "true"));

    static constexpr std::pair<const char*, const char*> kLogged[] = {
        {"ad_network", "===> DeferredDeeplinkCallback ---> adNetwork: "},
        {"campaign_id", "===> DeferredDeeplinkCallback ---> campaignId: "},
        {"advertising_id", "===> DeferredDeeplinkCallback ---> advertisingId: "},
        {"deferred_deeplink_url", "===> DeferredDeeplinkCallback ---> deferredDeeplink: "},
    };
    // Absent keys are skipped; these lines only log and do not affect the decision below.
    for (const auto& [key, prefix] : kLogged)
        if (const std::string* v = Find(data, key)) engine::Log::Info(prefix + *v);

    if (attributed) TenjinConnect();
}

void TenjinScript::TenjinConnect() {
    attribution::AttributionService* service = attribution::AttributionService::GetInstance(m_apiKey);
    if (!service) return;
    // The store type is set before Connect so that it is in place when the connection starts.
    service->SetAppStoreType(attribution::AppStoreType::GooglePlay);
    service->Connect();
}
