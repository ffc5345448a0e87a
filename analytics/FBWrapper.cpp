#include "analytics/FBWrapper.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "sdk/social/SocialSdk.h"

using social_sdk::SocialSdk;

void FBWrapper::Init() {
    try {
        if (SocialSdk::IsInitialized()) {
            SocialSdk::ActivateApp();
            SocialSdk::SetAdvertiserTrackingEnabled(true);
        } else {
            // The SDK answers later on the main thread; this wrapper lives for the whole run.
            SocialSdk::Init([this] { FB_InitCallback(); }, [this](bool shown) { OnHideApp(shown); });
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(e.what());
    }
}

void FBWrapper::FB_InitCallback() {
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        engine::Log::Info("Facebook SDK initialized: https://www.facebook.com/analytics/" +
                          SocialSdk::AppId());
    } else {
        engine::Log::Info("Failed to Initialize the Facebook SDK");
    }
    SocialSdk::SetAdvertiserTrackingEnabled(true);
}

void FBWrapper::OnHideApp(bool /*isGameShown*/) {
    SocialSdk::SetAdvertiserTrackingEnabled(true);
}
