#pragma once
// Local stand-in for the third ad network's SDK: a support query, initialisation with a game id,
// listeners, placements loaded and shown by name with a show result, and one bottom banner. The
// SDK's state belongs to the running world, so each world starts with a fresh SDK. Behaviour
// comes from the seeded simulation profile "unityads".
#include <string>
#include <string_view>

namespace unityads {

enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition : int { TOP_CENTER = 0, BOTTOM_CENTER = 1 };

std::string_view ShowResultName(ShowResult r);

class IUnityAdsListener {
public:
    virtual ~IUnityAdsListener() = default;
    virtual void OnUnityAdsReady(const std::string& placementId) = 0;
    virtual void OnUnityAdsDidError(const std::string& message) = 0;
    virtual void OnUnityAdsDidStart(const std::string& placementId) = 0;
    virtual void OnUnityAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class Advertisement {
public:
    static bool isSupported();
    static bool isInitialized();
    static void Initialize(const std::string& gameId);
    static const std::string& gameId();
    // Listeners must be removed before they are destroyed.
    static void AddListener(IUnityAdsListener* listener);
    static void RemoveListener(IUnityAdsListener* listener);
    static void Load(const std::string& placementId);
    static bool IsReady(const std::string& placementId);
    static void Show(const std::string& placementId);

    class Banner {
    public:
        static void SetPosition(BannerPosition position);
        static void Show(const std::string& placementId);
        static void Hide(bool destroy = false);
        static bool visible();
    };
};

}  // namespace unityads
