#pragma once
// The one place through which the game talks to the analytics service: it starts the service, sends
// every progression, design and resource event of the game under a named operation with its fixed
// text, reads the remote configs as typed switches with built-in defaults, assigns the A/B group and
// times rewarded-video views. The first facade made is kept for the whole run and survives scene loads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/ABTest.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PerWorld.h"
#include "engine/core/WorldInstance.h"

class GAWrapper : public engine::Behaviour {
public:
    // The live facade; empty until the first one wakes.
    static inline engine::WorldInstance<GAWrapper> Instance;
    // True once the facade finished waking; ad code checks it before sending events.
    struct InitedFlag;
    static inline engine::WorldValue<bool, InitedFlag, false> Inited{false};

    std::unique_ptr<::ABTest> ABTest;
    // Placement of the rewarded video whose view timer runs; none when no timer runs.
    std::optional<std::string> currentRewardedVideoPlacement;

    // Remote switches: each reads its key of the remote configs at the moment it is asked, with the
    // default while the configs are not there or the value is not a whole number.
    static bool ShowAd();
    static int32_t InterstitialRuler();
    static int32_t InterstitialStartLevel();
    static int32_t InterstitialInterval();
    static int32_t InterstitialLevel();
    // Only the exact value 1 shows the in-game banner frame.
    static bool IsShowUIBanner();
    static int32_t InterstitialOrderRuler();
    static int32_t revive_ruler();

    // The remote value of key as a signed 32-bit number: optional surrounding white space and one sign;
    // a blank, a fraction, letters or a value beyond 32 bits give defaultValue.
    static int32_t GetRemoteInt(std::string_view key, int32_t defaultValue);
    static std::string GetRemoteString(std::string_view key, std::string_view defaultValue);
    // Listener of new remote configs; it only logs, as every switch reads the service when asked.
    static void onCommandCenterUpdate();

    void StartRewardTimer(std::string_view adid);
    // The milliseconds the timer of adid ran.
    int64_t StopRewardTimer(std::string_view adid);

    void InitABTest();

    // Progression events.
    void OnProgressionStart(int32_t levelNumber);
    void PE_StartGameTimes(int32_t level);
    void PE_StartMiniGameTimes(int32_t level, std::string_view minigame);
    void PE_StartGamePeople(int32_t level);
    void PE_CompleteGamePeople(int32_t level);
    void OnProgressionComplete(int32_t levelNumber);
    void PE_ResetClickCount(int32_t level, int32_t count);
    void PE_FailGameTimes(int32_t level);
    void PE_FailGamePeople(int32_t level);
    void OnProgressionFailScore(int32_t levelNumber);
    void PE_ResetClick(int32_t level);
    void PE_CompleteReplaypageTimes(int32_t level);
    void PE_ClickShop(int32_t level);
    void PE_ShowReviveScreen_Times(int32_t level);
    void PE_ShowReviveScreen_People(int32_t level);
    void PE_FailScreen_Retry(int32_t level);
    void PE_FailScreen_RetryPeople(int32_t level);
    void PE_FailScreen_Skip(int32_t level);
    void PE_VideoReviveClick(bool b, int32_t level);
    void PE_VideoRevive(int32_t level);
    void PE_SkipClick(int32_t level);
    void PE_CarSkinClick(int32_t level);
    void PE_GoldClick(int32_t level);
    void PE_SuccessPageInterstitialOnClickNext(int32_t level);
    void PE_ShopGetCar(int32_t carId);
    void PE_ShopGetControl(int32_t controlId);
    void PE_ShopGetColor(int32_t carId, int32_t colorId);

    // Design events.
    void DE_Enter();
    void DE_Sound();
    void DE_Vibrate();
    void DE_Shop();
    void DE_PushEnter();
    void DE_Tenjin(std::string_view data);

    // Ad counters, callable without the instance; advertiser is appended unchanged.
    static void Ad_Banner_Req_Times();
    static void Ad_Banner_Loaded_Times(std::string_view advertiser);
    static void Ad_Banner_Show_Times(std::string_view advertiser);
    static void Ad_Banner_Click_Times(std::string_view advertiser);
    static void Ad_Inter_Req_Times();
    static void Ad_Inter_Loaded_Times(std::string_view advertiser);
    static void Ad_Inter_Show_Times(std::string_view advertiser);
    static void Ad_Reward_Req_Times();
    static void Ad_Reward_Loaded_Times(std::string_view advertiser);
    static void Ad_Reward_Show_Times(std::string_view advertiser);

    // Resource events.
    void RE_VideRevive();
    void RE_ShopGoldBuySteerWheel(int32_t steerId, int32_t coin);
    void RE_ShopVideoGotSteerWheel(int32_t steerId);
    void RE_ShopVideoGotCar(int32_t carId);
    void RE_ShopVideoGotColor(int32_t carId, int32_t colorId);

protected:
    // Keeps the first facade (a later one destroys its object); starts the service, listens for remote
    // configs, assigns the A/B group, then sets Inited.
    void Awake() override;
    void OnDestroy() override;
    // Pauses the running reward timer with the app and resumes it on return.
    void OnApplicationPause(bool paused) override;
};
