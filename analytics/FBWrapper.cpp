/*
 * Starts the social SDK, or just activates the app if the SDK is already running, and turns
 * advertiser tracking on along each path that completes.
 */
#include "analytics/FBWrapper.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "sdk/social/SocialSdk.h"

using social_sdk::SocialSdk;

void FBWrapper::Init() {
    // Exceptions end here as warnings; one that escaped would stop Analysis::Awake before it sets
    // IsAnalysisInited. The callbacks run outside this block.
    try {
        if (SocialSdk::IsInitialized()) {
            SocialSdk::ActivateApp();
            SocialSdk::SetAdvertiserTrackingEnabled(true);
        } else {
            // The SDK answers later on the main thread.
            SocialSdk::Init(&FBWrapper::FB_InitCallback, &FBWrapper::OnHideApp);
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(e.what());
    } catch (...) {
        engine::Log::Warning("Facebook SDK start failed with an unknown error");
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
    // Outside the branch, so it is called after a failed initialisation as well.
    SocialSdk::SetAdvertiserTrackingEnabled(true);
}

void FBWrapper::OnHideApp(bool /*isGameShown*/) {
    SocialSdk::SetAdvertiserTrackingEnabled(true);
}
