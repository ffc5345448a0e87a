/*
 * Reduces a build and a running game to short texts that a recording and its replay can be
 * compared by. CurrentBuild hashes the program file and the assets, ReplayDigest packs the game's
 * state into five words, and DifferingParts names the words in which two such digests differ. The
 * comparison goes by position, so the order and width of the words must agree between the last
 * two.
 */
#include "app/replay/RunTape.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "game/PlayerContral.h"
#include "model/Game.h"
#include "model/User.h"
#include "sdk/common/Sha256.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The digest of texts and files, on the program's own SHA-256 (the browser build has no OpenSSL).
class Sha256 {
public:
    void Add(const void* data, size_t size) {
        m_hash.Update(std::string_view(static_cast<const char*>(data), size));
    }
    void Add(std::string_view text) { m_hash.Update(text); }
    // False when the file could not be read to its end.
    bool AddFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::array<char, 1 << 16> chunk;
        // A short last read fails but still delivers bytes, hence the gcount test: 70000 bytes
        // come as 65536, then 4464, then none.
        while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
            Add(chunk.data(), static_cast<size_t>(in.gcount()));
        // Tells the end of the file from a read error; an empty file counts as read.
        return in.eof();
    }
    std::string Hex() {
        std::string out;
        char two[3];
        for (uint8_t byte : m_hash.Finish()) {
            std::snprintf(two, sizeof two, "%02x", byte);
            out += two;
        }
        return out;
    }

private:
    sdk::Sha256 m_hash;
};

// FNV-1a over the bytes of each value: one word of the digest.
class Word {
public:
    // Hashes the value's memory, so pass plain numbers: a pointer would add its address, and a
    // padded struct bytes of no fixed value.
    template <class T>
    Word& operator<<(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) m_h = (m_h ^ b) * 16777619u;
        return *this;
    }
    uint32_t value() const { return m_h; }

private:
    uint32_t m_h = 2166136261u;
};

// In the order ReplayDigest prints its words; a new part needs a place in both.
constexpr const char* kDigestParts[] = {"the random generator", "the clock or the objects", "the level",
                                        "the figure", "the coins or the level reached"};

}  // namespace

ReplayBuild CurrentBuild() {
    // Hashed once per process. Where this Linux path cannot be read, the digest is "unknown".
    static const std::string program = [] {
        Sha256 h;
        return h.AddFile("/proc/self/exe") ? h.Hex() : std::string("unknown");
    }();
    ReplayBuild b;
    b.version = POSEWALL_VERSION;
    b.program = program;
    // The data files are the build's as much as the code: every file of the assets, by path.
    Sha256 data;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(engine::Resources::Root(), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is not fixed, so without sorting equal assets could give different digests.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        data.Add(fs::relative(f, engine::Resources::Root(), ec).generic_string());
        // Parts the name from the content; otherwise file "a" holding "bc" would hash like file
        // "ab" holding "c".
        data.Add("\n", 1);
        data.AddFile(f);
    }
    b.data = data.Hex();
    return b;
}

std::string ReplayDigest(engine::World& world) {
    Word rng, clock, level, figure, player;
    for (uint32_t s : engine::Random::Shared().State()) rng << s;
    const engine::TimeState& t = world.time();
    // The cast fixes the count's width, as each byte fed in changes the word.
    clock << t.time << t.realtime << t.timeScale << static_cast<uint64_t>(world.ObjectCount())
          << engine::WallClock::UtcNowMs();
    // With no GamePlay, the level and figure words keep their start value and print as 811c9dc5.
    if (GamePlay* gp = GamePlay::Instance.get()) {
        level << gp->CurrentLevel << gp->realLevel << static_cast<int>(gp->GameState) << gp->gamestart
              << gp->IsSkipping;
        if (Level* l = gp->Level.get()) level << l->idx << l->CombCount << l->GemCount << l->multiple;
        if (PlayerContral* p = gp->player.get()) {
            const engine::Vector3 at = p->transform->position();
            figure << p->num << static_cast<int>(p->playerState) << at.x << at.y << at.z;
        }
    }
    ::User& user = GGame::Game::User();
    player << user.Coins.Value() << user.LevelNum();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08x.%08x.%08x.%08x.%08x", rng.value(), clock.value(), level.value(),
                  figure.value(), player.value());
    return buf;
}

std::string DifferingParts(const std::string& recorded, const std::string& replayed) {
    constexpr size_t kParts = std::size(kDigestParts);
    // Five words of eight digits and four dots make 5 * 9 - 1 = 44 characters. With another length
    // no part can be located.
    if (recorded.size() != kParts * 9 - 1 || replayed.size() != recorded.size()) return "the state";
    std::string out;
    // Word i starts at i * 9, so the figure, i = 3, is at 27 to 34.
    for (size_t i = 0; i < kParts; ++i)
        if (recorded.compare(i * 9, 8, replayed, i * 9, 8) != 0)
            out += (out.empty() ? "" : ", ") + std::string(kDigestParts[i]);
    // Equal digests also end here, so the result is no test of equality.
    return out.empty() ? "the state" : out;
}

}  // namespace app
