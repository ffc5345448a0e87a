#pragma once
// The autoplay bot's way through the screens the game offers now and then: the coin reward (taken
// free and by video in turn), the skin reward (taken by video and declined in turn) and the revive
// countdowns (one of each variant left to run out, one retry by video, no thanks after that). It
// also counts every screen the run was shown, by class name, for the report.
//
// The bot asks Choose() on each of its turns on a result; a button means: react, then tap it and say
// so (Tapped).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "foundation/Multicast.h"

class CoinReward;
class ReviveCountdown;
class SkinReward;

namespace app::autoplay {

class OfferScreens {
public:
    OfferScreens();
    ~OfferScreens();
    OfferScreens(const OfferScreens&) = delete;
    OfferScreens& operator=(const OfferScreens&) = delete;

    // The button to tap on an offer screen that is up, or none (also while a countdown is left to run
    // out or a video plays).
    engine::GameObject* Choose();
    // The button Choose gave was tapped.
    void Tapped();
    // A revive countdown is up: the run was lost, and the failure screen will not come.
    bool CountdownUp() const;
    // Whether a run of the level with that many failures in a row before it should be lost on
    // purpose: a revive countdown of the variant the level gets is still to be tried.
    bool WantsCountdown(int32_t level, int failures) const;
    // What the player did on these screens since the last call, for the run's line.
    std::string TakeNotes();

    // Screens shown so far, by class name.
    const std::map<std::string, int, std::less<>>& Shown() const { return m_shown; }

private:
    enum class Plan { None, RunOut, Retry, NoThanks };
    void Seen(std::string_view screen);
    engine::GameObject* OnCoinReward(CoinReward& screen);
    engine::GameObject* OnSkinReward(SkinReward& screen);
    engine::GameObject* OnCountdown(ReviveCountdown& screen);
    void Note(std::string note);
    // A full-screen ad (video or interstitial) is being asked for or shown.
    static bool VideoPlaying();

    ListenerId m_listener = 0;
    std::map<std::string, int, std::less<>> m_shown;
    // Screens shown and not yet found, and the ones being played.
    bool m_lookCoin = false, m_lookSkin = false, m_lookCountdown = false;
    engine::Ref<CoinReward> m_coin;
    engine::Ref<SkinReward> m_skin;
    engine::Ref<ReviveCountdown> m_countdown;
    bool m_videoTapped = false, m_done = false;
    // The skin offered by the skin reward being played.
    int32_t m_skinId = 0;
    // Turns of the bot spent waiting for a reward's video to load before it takes the other way.
    static constexpr int kVideoPatience = 180;
    int m_waitedForVideo = 0;
    int m_coinFree = 0, m_coinVideo = 0, m_skinTaken = 0, m_skinDeclined = 0;
    Plan m_plan = Plan::None;
    bool m_secondVariant = false;
    bool m_ranOut = false, m_ranOut2 = false, m_retried = false;
    std::string m_notes;
    // What the tap of the button last chosen means for the plan.
    std::function<void()> m_onTap;
};

// "screens: CoinReward 3, FailScreen 4, ..." in name order.
std::string FormatScreens(const std::map<std::string, int, std::less<>>& shown);

}  // namespace app::autoplay
