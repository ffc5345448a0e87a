#include "sdk/analytics/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/analytics/AnalyticsState.h"

namespace sdk::analytics {

using namespace detail;

namespace {

// Calls the service's delivery once a frame, between the frame's updates and its rendering.
class RemoteConfigPump final : public engine::WorldSystem {
public:
    void Animate() override { Analytics::DeliverDue(engine::World::Current().time().realtime); }
};

}  // namespace

namespace detail {

// Makes sure the documents of the profile get delivered on the world of the session.
void StartDeliveries(State& s) {
    if (!s.initialized || s.profile.RemoteConfigs.empty()) return;
    // Only the world of the session, and only while it is the current one (an older one may be gone).
    if (s.deliveryWorld && engine::World::CurrentOrNull() == s.deliveryWorld)
        s.deliveryWorld->GetOrAddSystem<RemoteConfigPump>();
    else
        engine::Log::Warning("analytics: no world to deliver remote configs on; they will not arrive");
}

}  // namespace detail

bool Analytics::IsRemoteConfigsReady() {
    return S().configsReady;
}

std::string Analytics::GetRemoteConfigsValueAsString(std::string_view key, std::string_view defaultValue) {
    const State& s = S();
    if (!s.configsReady) return std::string(defaultValue);
    auto it = s.configs.find(key);
    return it == s.configs.end() ? std::string(defaultValue) : it->second;
}

RemoteConfigsListenerId Analytics::AddRemoteConfigsListener(std::function<void()> listener) {
    if (!listener) return 0;
    State& s = S();
    RemoteConfigsListenerId id = s.nextListener++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

bool Analytics::RemoveRemoteConfigsListener(RemoteConfigsListenerId id) {
    auto& l = S().listeners;
    return std::erase_if(l, [id](const Listener& x) { return x.id == id; }) > 0;
}

void Analytics::DeliverDue(double realtime) {
    State& s = S();
    if (!s.initialized || engine::World::CurrentOrNull() != s.deliveryWorld) return;
    const auto& docs = s.profile.RemoteConfigs;
    while (s.nextDocument < docs.size() && realtime - s.initializedAt >= docs[s.nextDocument].AfterSeconds) {
        s.configs = docs[s.nextDocument].Values;
        s.configsReady = true;
        ++s.nextDocument;
        // A listener may add or remove listeners: call the ones registered now, from a copy.
        std::vector<Listener> current = s.listeners;
        for (const Listener& l : current) l.fn();
    }
}

}  // namespace sdk::analytics
