#include "app/autoplay/Reports.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/prefs/PlayerPrefs.h"
#include "model/Game.h"

namespace app {

namespace {

// Why nothing can be said to be kept; empty while the store has kept every change.
std::string Unsaved() {
    const engine::PrefsStore* store = engine::PlayerPrefs::Store();
    if (!store) return "not saved: no preference store";
    if (const int failed = store->FailedChanges(); failed > 0)
        return "not saved: " + std::to_string(failed) + " changes of this session could not be stored";
    return {};
}

}  // namespace

std::string SavedLine() {
    if (std::string why = Unsaved(); !why.empty()) return why;
    const User& user = GGame::Game::User();
    return "saved: level " + std::to_string(user.LevelNum()) + ", coins " +
           std::to_string(user.Coins.Value());
}

std::string PurchaseLine(const ShopPurchase& p) {
    if (std::string why = Unsaved(); !why.empty()) return why;
    return "saved: bought " + p.item + " for " + std::to_string(p.coins) + " coins; coins " +
           std::to_string(GGame::Game::User().Coins.Value());
}

std::string MemoryLine(const AutoplayRun& run) {
    // A run the bot never pressed in (a skip by video that lands before it) has no settled count.
    return "memory: level " + std::to_string(run.level) + ", record " + std::to_string(run.record) +
           ", rss " + std::to_string(ResidentKiB()) + " KiB, objects " +
           (run.objectsAtStart > 0 ? std::to_string(run.objectsAtStart) : std::string("-"));
}

int64_t ResidentKiB() {
    // The second field of statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace app
