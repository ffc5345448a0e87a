/*
 * Answers each bot turn with at most one button to tap on an offer screen, and alternates outcomes
 * so that free takes, videos, declines and run-out countdowns all get exercised. Showings arrive
 * through the ScreenVisits listener, which only counts them and raises look flags; Choose turns
 * the flags into live screens and passes control to the handler of the one that is up. A handler
 * leaves in m_onTap what the tap will mean, and Tapped runs it, so the caller must report a tap
 * before it calls Choose again. The tallies and notes outlive the single screens, and TakeNotes
 * empties the notes.
 */
#include "app/autoplay/OfferScreens.h"

#include "ads/Ads.h"
#include "ads/VideoButton.h"
#include "app/autoplay/Lookups.h"
#include "engine/core/World.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "ui/CoinReward.h"
#include "ui/ReviveScreen.h"
#include "ui/ScreenOffers.h"
#include "ui/ScreenVisits.h"
#include "ui/SkinReward.h"

namespace app::autoplay {
namespace {

// A button shown and free to take taps (no input blocker over it).
engine::GameObject* Ready(engine::GameObject* button, const engine::Ref<engine::GameObject>& mask) {
    // A mask that is shown wins over the button: the tap would land on the mask, so the bot waits.
    if (Shown(mask.get())) return nullptr;
    return Shown(button) ? button : nullptr;
}

}  // namespace

OfferScreens::OfferScreens() {
    // The listener captures this, which is why the destructor has to remove it and why the class
    // cannot be copied.
    m_listener = ScreenVisits::onShown.Add([this](std::string_view screen) { Seen(screen); });
}

OfferScreens::~OfferScreens() {
    ScreenVisits::onShown.Remove(m_listener);
}

void OfferScreens::Seen(std::string_view screen) {
    // The transparent comparator lets the map be searched by string_view, so a string is built
    // only for a name's first showing.
    auto it = m_shown.find(screen);
    if (it == m_shown.end()) it = m_shown.emplace(std::string(screen), 0).first;
    ++it->second;
    // Or-ed in, so a flag once raised survives the showing of other screens until Choose clears
    // it.
    m_lookCoin |= screen == "CoinReward";
    m_lookSkin |= screen == "SkinReward";
    m_lookCountdown |= screen == "ReviveScreen" || screen == "ReviveScreen2";
}

bool OfferScreens::VideoPlaying() {
    Ads* ads = Ads::Instance.get();
    if (!ads) return false;
    // Banners stay in flight without covering the screen, so they do not hold the bot up.
    for (const AdTaskPtr& task : ads->TasksInFlight())
        if (task && task->AdType != AdType::Banner && task->AdType != AdType::BigBanner) return true;
    return false;
}

void OfferScreens::Note(std::string note) {
    if (!m_notes.empty()) m_notes += "; ";
    m_notes += note;
}

std::string OfferScreens::TakeNotes() {
    std::string notes;
    notes.swap(m_notes);
    return notes;
}

bool OfferScreens::CountdownUp() const {
    // The flag covers the time between the showing and the next Choose, when m_countdown is not
    // found yet.
    return static_cast<bool>(m_countdown) || m_lookCountdown;
}

// Run-outs are tracked for each variant but the retry is shared. With m_ranOut set and m_retried
// not, a first-variant level still wants a countdown; once both are set it does not, while a
// second-variant level still does until m_ranOut2 is set.
bool OfferScreens::WantsCountdown(int32_t level, int failures) const {
    ScreenOffers* offers = ScreenOffers::Instance.get();
    if (!offers || offers->ReviveCountdownEvery <= 0) return false;
    (void)failures;
    const bool second = level >= offers->ReviveScreen2From;
    return !(second ? m_ranOut2 : m_ranOut) || !m_retried;
}

void OfferScreens::Tapped() {
    if (m_onTap) m_onTap();
    m_onTap = nullptr;
}

engine::GameObject* OfferScreens::Choose() {
    // Drops the meaning of an earlier choice that was never tapped, so it cannot be credited to a
    // later button.
    m_onTap = nullptr;
    // Must come before the look flags are handled, since they clear m_videoTapped and m_done, the
    // only evidence of how the last skin reward ended.
    if (m_skinId != 0 && !m_skin) {
        // Closed in the frame its video was rewarded, before the bot looked again.
        if (!m_done && m_videoTapped) {
            ++m_skinTaken;
            Note("skin reward: car " + std::to_string(m_skinId) + " taken by video");
        }
        m_skinId = 0;
    }
    // Found once after each showing: the screens report themselves when they are shown.
    if (m_lookCoin) {
        m_lookCoin = false;
        m_coin = engine::FindObjectOfType<CoinReward>();
        m_videoTapped = m_done = false;
        m_waitedForVideo = 0;
    }
    if (m_lookSkin) {
        m_lookSkin = false;
        m_skin = engine::FindObjectOfType<SkinReward>();
        m_videoTapped = m_done = false;
        m_waitedForVideo = 0;
    }
    if (m_lookCountdown) {
        m_lookCountdown = false;
        m_countdown = engine::FindObjectOfType<ReviveCountdown>();
        m_plan = Plan::None;
        m_videoTapped = false;
    }
    // One screen is played at a time: coin reward first, then skin reward, then countdown.
    if (CoinReward* s = m_coin.get()) return OnCoinReward(*s);
    if (SkinReward* s = m_skin.get()) return OnSkinReward(*s);
    if (ReviveCountdown* s = m_countdown.get()) return OnCountdown(*s);
    return nullptr;
}

engine::GameObject* OfferScreens::OnCoinReward(CoinReward& screen) {
    if (m_done || VideoPlaying()) return nullptr;
    if (autoplay::Shown(screen.TouchMask.get())) {
        // Paying: by video when the video was tapped, since the free take is noted at its tap.
        m_done = true;
        ++m_coinVideo;
        Note("coin reward: +" + std::to_string(CoinReward::kVideoTimes * screen.Coin()) + " by video");
        return nullptr;
    }
    // Both ways in turn, the video first once the free one was taken.
    const bool byVideo = m_coinVideo < m_coinFree;
    if (byVideo && !m_videoTapped) {
        engine::GameObject* get = Child(screen.transform->Find("Panel"), "BtnGet");
        VideoButton* video = get ? get->GetComponent<VideoButton>() : nullptr;
        if (video && video->IsEnable()) {
            m_onTap = [this] { m_videoTapped = true; };
            return get;
        }
        // Looks 1 to 179 without a ready video return nothing; the 180th falls through to the free
        // button.
        if (++m_waitedForVideo < kVideoPatience) return nullptr;
    }
    engine::GameObject* free = Ready(screen.BtnNoThank.get(), screen.TouchMask);
    if (!free) return nullptr;
    // Captures the coin amount by value, as the screen may be gone when the tap is reported.
    // m_videoTapped is read at the tap, so it tells an unwatched video from one never offered.
    m_onTap = [this, byVideo, coin = screen.Coin()] {
        m_done = true;
        ++m_coinFree;
        Note(std::string("coin reward: ") +
             (m_videoTapped ? "video not watched, "
              : byVideo     ? "no video ready, "
                            : "") +
             "+" + std::to_string(coin) + " free");
    };
    return free;
}

engine::GameObject* OfferScreens::OnSkinReward(SkinReward& screen) {
    // Kept outside the screen so that Choose can still name the skin after the screen is gone.
    m_skinId = screen.SkinId();
    if (m_done || VideoPlaying()) return nullptr;
    if (autoplay::Shown(screen.TouchMask.get())) {
        // Closing by the video, which made the skin the player's.
        m_done = true;
        ++m_skinTaken;
        Note("skin reward: car " + std::to_string(screen.SkinId()) + " taken by video");
        return nullptr;
    }
    // Taken and declined in turn, taken first.
    const bool take = m_skinTaken <= m_skinDeclined;
    if (take && !m_videoTapped) {
        VideoButton* video = screen.VideoButton.get();
        if (video && video->IsEnable() && video->Button) {
            m_onTap = [this] { m_videoTapped = true; };
            return video->Button->gameObject;
        }
        if (++m_waitedForVideo < kVideoPatience) return nullptr;
    }
    engine::GameObject* no = Ready(screen.BtnNoThank.get(), screen.TouchMask);
    if (!no) return nullptr;
    m_onTap = [this, take, skin = screen.SkinId()] {
        m_done = true;
        // Only a planned decline counts. One forced by a missing or unwatched video leaves the
        // tallies alone, so the next skin reward is tried by video again.
        if (!take) ++m_skinDeclined;
        Note("skin reward: car " + std::to_string(skin) + " " +
             (m_videoTapped ? "video not watched, declined"
              : take        ? "no video ready, declined"
                            : "declined"));
    };
    return no;
}

engine::GameObject* OfferScreens::OnCountdown(ReviveCountdown& screen) {
    // Settled once for each countdown and kept until it closes, so the flags changed at its end
    // cannot alter the plan halfway.
    if (m_plan == Plan::None) {
        ScreenOffers* offers = ScreenOffers::Instance.get();
        GamePlay* gp = GamePlay::Instance.get();
        m_secondVariant = offers && gp && gp->CurrentLevel >= offers->ReviveScreen2From;
        m_plan = !(m_secondVariant ? m_ranOut2 : m_ranOut) ? Plan::RunOut
                 : !m_retried                              ? Plan::Retry
                                                           : Plan::NoThanks;
    }
    // The outcome is read only when the screen closes, because a tapped retry may still end
    // without a reward. In that case m_retried stays false and a later countdown plans the retry
    // again.
    if (screen.IsClosing()) {
        const char* variant = m_secondVariant ? "revive countdown 2" : "revive countdown";
        if (screen.IsRetry()) {
            m_retried = true;
            Note(std::string(variant) + ": retry by video watched, the level again");
        } else {
            (m_secondVariant ? m_ranOut2 : m_ranOut) |= m_plan != Plan::NoThanks;
            Note(std::string(variant) +
                 (m_plan == Plan::NoThanks ? ": no thanks"
                  : m_videoTapped          ? ": retry video not watched, ran out"
                                           : ": let run out") +
                 ", on to the next level");
        }
        m_plan = Plan::None;
        // Forgetting the screen here keeps its closing from being noted on every following turn
        // and lets CountdownUp turn false.
        m_countdown.reset();
        return nullptr;
    }
    if (VideoPlaying()) return nullptr;
    if (m_plan == Plan::Retry && !m_videoTapped) {
        engine::GameObject* retry = Child(screen.Anim ? screen.Anim.get() : nullptr, "BtnRetry");
        if (autoplay::Shown(retry)) {
            m_onTap = [this] { m_videoTapped = true; };
            return retry;
        }
    }
    if (m_plan == Plan::NoThanks)
        return autoplay::Shown(screen.BtnNoThank.get()) ? screen.BtnNoThank.get() : nullptr;
    // Reached by a planned run-out, by a retry whose video was already tapped and by a retry
    // button not shown: nothing is tapped.
    return nullptr;
}

std::string FormatScreens(const std::map<std::string, int, std::less<>>& shown) {
    std::string line = "screens:";
    bool first = true;
    for (const auto& [name, count] : shown) {
        line += (first ? " " : ", ") + name + " " + std::to_string(count);
        first = false;
    }
    // Still true only when the map was empty, which gives "screens: none".
    if (first) line += " none";
    return line;
}

}  // namespace app::autoplay
