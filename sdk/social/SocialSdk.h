#pragma once
// A local stand-in for the social SDK: the initialised query, initialisation with a completion
// callback and a hide-app callback, app activation, the advertiser tracking flag and the app id.
// Initialisation completes later on the main thread as the profile says; without an app id it
// throws, as the real SDK does. Every call is recorded for tests.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace social_sdk {

struct Profile {
    bool initSucceeds = true;
    double initDelaySeconds = 0.2;
};

class SocialSdk {
public:
    static bool IsInitialized();
    // Throws std::runtime_error when no app id is configured.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp);
    static void ActivateApp();
    static void SetAdvertiserTrackingEnabled(bool on);
    static bool AdvertiserTrackingEnabled();
    // The app id of the configured app: the build setting "social.app_id" unless set here.
    static std::string AppId();
    static void SetAppId(std::string id);

    // The platform hides or shows the game (a full-screen SDK dialog); the hide-app callback hears it.
    static void SimulateGameShown(bool shown);

    static void SetProfile(Profile p);

    struct Record {
        std::vector<std::string> calls;  // "Init", "ActivateApp", "SetAdvertiserTrackingEnabled true"
        int activations = 0;
    };
    static const Record& Recorded();
};

}  // namespace social_sdk
