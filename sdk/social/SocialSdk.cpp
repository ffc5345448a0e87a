/*
 * Imitates a social SDK through static functions over one state per world, noting calls for later
 * inspection. Init needs an app id and finishes in a task posted to the main thread; until that
 * task has run, ActivateApp logs a warning and counts nothing.
 */
#include "sdk/social/SocialSdk.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/PerWorld.h"
#include "sdk/common/MainThread.h"

namespace social_sdk {
namespace {
struct State {
    // What the program set up: a world made beside another starts with the same.
    std::string appId;
    Profile profile;
    // What a run did, each world's own.
    bool initialized = false;
    bool tracking = false;
    std::function<void(bool)> onHide;
    SocialSdk::Record record;

    State() = default;
    // The fields not listed here start from their defaults in the copy; a new setup field must be
    // added to the list to carry over.
    State(const State& o) : appId(o.appId), profile(o.profile) {}
    State& operator=(const State&) = delete;
};
State& state() {
    return engine::LaunchValue<State>::Current();
}
}  // namespace

bool SocialSdk::IsInitialized() {
    return state().initialized;
}

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) {
    State& s = state();
    // Recorded before the check, so an Init that throws is still in the record.
    s.record.calls.push_back("Init");
    if (AppId().empty()) throw std::runtime_error("Social SDK: no app id configured");
    s.onHide = std::move(onHideApp);
    // Read now, so a profile set while the task is waiting does not change this result.
    bool succeeds = s.profile.initSucceeds;
    sdk_common::MainThread::Post(s.profile.initDelaySeconds, [succeeds, cb = std::move(onInitComplete)] {
        // The state is looked up afresh when the task runs. The callback is called after a failure
        // too, so the caller must ask IsInitialized.
        state().initialized = succeeds;
        if (cb) cb();
    });
}

void SocialSdk::ActivateApp() {
    State& s = state();
    s.record.calls.push_back("ActivateApp");
    if (!s.initialized) {
        engine::Log::Warning("Social SDK: app activation before initialisation is ignored");
        return;
    }
    ++s.record.activations;
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool on) {
    state().tracking = on;
    state().record.calls.push_back(std::string("SetAdvertiserTrackingEnabled ") + (on ? "true" : "false"));
}

bool SocialSdk::AdvertiserTrackingEnabled() {
    return state().tracking;
}
std::string SocialSdk::AppId() {
    if (!state().appId.empty()) return state().appId;
    return engine::BuildSettings::Current().GetString("social.app_id");
}
void SocialSdk::SetAppId(std::string id) {
    state().appId = std::move(id);
}

void SocialSdk::SimulateGameShown(bool shown) {
    if (state().onHide) state().onHide(shown);
}

void SocialSdk::SetProfile(Profile p) {
    state().profile = p;
}
const SocialSdk::Record& SocialSdk::Recorded() {
    return state().record;
}

}  // namespace social_sdk
