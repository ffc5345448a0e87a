#pragma once
// The autoplay bot's visits to the shop, made as a person makes them: the HUD's shop button, the tabs,
// the item cards, the page arrows and the buy, video and close buttons, one tap at a time through the
// UI event system. A visit goes through the cars, the colours of the car it ends on and the controls,
// block by block, and buys every locked coin item it can afford, in catalogue order; then, once in
// the bot's life, it unlocks by video the locked video item that needs the fewest videos. Buying and
// unlocking make the item current, as they do for a player. The bot counts what each visit got and
// what the catalogues hold, so its summary shows both.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class ShopItemData;
class ShopScreen;

namespace app {

// What a visit acquired.
struct ShopPurchase {
    // "car 3 Roadster", "colour 2 of car 3", "control 1".
    std::string item;
    // Coins paid; 0 for an item unlocked by video.
    int32_t coins = 0;
    // Videos watched for it in this visit; 0 for a purchase.
    int videos = 0;
};

// How many items of each catalogue are owned (colours of every car together).
struct ShopOwned {
    int cars = 0, carCount = 0, colours = 0, colourCount = 0, controls = 0, controlCount = 0;
    bool operator==(const ShopOwned&) const = default;
    static ShopOwned Now();
};

class ShopVisit {
public:
    // The next act of a visit: a button to tap, or frames to wait first.
    struct Act {
        engine::GameObject* tap = nullptr;
        int wait = 0;
    };

    ShopVisit();

    // Starts a visit from the HUD, which must be waiting for the first press of a run.
    void Begin();
    bool Active() const { return m_stage != Stage::Idle; }
    // Whether the shop's screen is there and shown (the interface is hidden under reward scenes).
    bool OnScreen() const;
    // One decision of the visit under way; the visit ends (Active false) once the shop has closed.
    Act Step();

    int Visits() const { return m_visits; }
    const std::vector<ShopPurchase>& Purchases() const { return m_purchases; }
    const ShopOwned& OwnedAtStart() const { return m_atStart; }
    // Why the video unlock was given up, if it was.
    const std::string& VideoProblem() const { return m_videoProblem; }

private:
    enum class Stage {
        Idle,
        Open,
        Tab,
        Scan,
        Buy,
        VideoTab,
        VideoBlock,
        VideoSelect,
        VideoReady,
        VideoAnswer,
        Close
    };
    // A locked video item seen while browsing, and where it was shown.
    struct VideoTarget {
        int tab = -1, blockStart = 0, slot = 0;
        ShopItemData* item = nullptr;
        std::string name;
        // Its videos watched before this visit.
        int watchedAtStart = 0;
    };

    ShopScreen* Screen() const;
    Act Scan(ShopScreen& shop);
    Act NextTab(ShopScreen& shop);
    std::string ItemName(ShopScreen& shop, int slot) const;

    Stage m_stage = Stage::Idle;
    int m_tab = 0, m_slot = -1, m_frames = 0, m_attempts = 0, m_watchedBefore = 0;
    int m_visits = 0;
    bool m_videoDone = false;
    VideoTarget m_target;
    // The item whose buy button was tapped, counted once it is owned.
    ShopItemData* m_pending = nullptr;
    std::string m_pendingName;
    std::vector<ShopPurchase> m_purchases;
    ShopOwned m_atStart;
    std::string m_videoProblem;
};

// The summary's line of the shop: visits, what they got, and what is owned and current now.
std::string FormatShop(const ShopVisit& visit);

}  // namespace app
