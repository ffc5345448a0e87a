#pragma once
// Local stand-in for the second ad network's SDK: ad views (banners), interstitial ads and
// rewarded video ads addressed by placement id. An ad is registered with a game object through
// which its events are delivered on the main thread; events of an ad whose object is gone, or of
// a disposed ad, are dropped. Behaviour comes from the seeded simulation profile "audience".
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace audience {

enum class AdSize : int { BANNER_HEIGHT_50 = 50, BANNER_HEIGHT_90 = 90, RECTANGLE_HEIGHT_250 = 250 };
enum class AdPosition : int { CUSTOM = 0, TOP = 1, BOTTOM = 2 };

// What every ad of this network shares: registration, validity and disposal.
class AdBaseObject {
public:
    void Register(engine::GameObject* go) { m_owner = go; }
    bool IsValid() const { return m_loaded && !m_disposed; }
    bool IsDisposed() const { return m_disposed; }
    void Dispose() {
        m_disposed = true;
        m_loaded = false;
    }
    const std::string& PlacementId() const { return m_placementId; }
    bool Showing() const { return m_showing; }

protected:
    explicit AdBaseObject(std::string id) : m_placementId(std::move(id)) {}
    bool Deliverable() const { return !m_disposed && m_owner; }
    // The show flow the full-screen ads share; Events names the ad's own handlers and whether it
    // rewards. False when the ad cannot be shown.
    template <class Events, class Ad>
    static bool SimShow(Ad& ad);
    // Takes a load's answer: the first copy settles the ad, a repeated copy only repeats the event
    // (an ad shown in between stays on screen, not valid). False when the ad can no longer be told.
    bool TakeLoadAnswer(bool fills, bool repeat) {
        if (!Deliverable()) return false;
        if (!repeat) {
            m_loading = false;
            if (fills) m_loaded = true;
        }
        return true;
    }
    std::string m_placementId;
    engine::Ref<engine::GameObject> m_owner;
    bool m_loaded = false, m_loading = false, m_disposed = false;
    bool m_showing = false;  // a full-screen ad on screen loads again only after it has closed
};

class AdView : public AdBaseObject, public std::enable_shared_from_this<AdView> {
public:
    static std::shared_ptr<AdView> Create(std::string placementId, AdSize size);
    AdView(std::string placementId, AdSize size) : AdBaseObject(std::move(placementId)), m_size(size) {}

    void LoadAd();
    bool Show(AdPosition position);
    bool visible() const { return m_visible && !m_disposed; }
    AdSize size() const { return m_size; }

    std::function<void()> AdViewDidLoad;
    std::function<void(const std::string&)> AdViewDidFailWithError;
    std::function<void()> AdViewWillLogImpression;
    std::function<void()> AdViewDidClick;

private:
    AdSize m_size;
    AdPosition m_position = AdPosition::BOTTOM;
    bool m_visible = false;
};

class InterstitialAd : public AdBaseObject, public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string placementId);
    explicit InterstitialAd(std::string placementId) : AdBaseObject(std::move(placementId)) {}

    void LoadAd();
    // False when the ad cannot be shown (not valid, or the network refused it).
    bool Show();

    std::function<void()> InterstitialAdDidLoad;
    std::function<void(const std::string&)> InterstitialAdDidFailWithError;
    std::function<void()> InterstitialAdWillLogImpression;
    std::function<void()> InterstitialAdDidClick;
    std::function<void()> InterstitialAdDidClose;
};

class RewardedVideoAd : public AdBaseObject, public std::enable_shared_from_this<RewardedVideoAd> {
public:
    static std::shared_ptr<RewardedVideoAd> Create(std::string placementId);
    explicit RewardedVideoAd(std::string placementId) : AdBaseObject(std::move(placementId)) {}

    void LoadAd();
    bool Show();

    std::function<void()> RewardedVideoAdDidLoad;
    std::function<void(const std::string&)> RewardedVideoAdDidFailWithError;
    std::function<void()> RewardedVideoAdWillLogImpression;
    std::function<void()> RewardedVideoAdDidClick;
    std::function<void()> RewardedVideoAdComplete;
    std::function<void()> RewardedVideoAdDidSucceed;
    std::function<void()> RewardedVideoAdDidClose;
};

}  // namespace audience
