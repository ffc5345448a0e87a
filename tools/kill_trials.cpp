// Kill trials: the autoplay runs in a child process on one data folder and is killed with SIGKILL at
// a random moment, again and again. After each kill the folder must hold everything the child had
// said was kept ("saved:" lines): the level, the coins and the purchases; the store must open as it
// is (never set aside), and the reminder schedule and the event log must read. Each following start
// must open the folder without an error.
//
//   kill-trials --trials N [--posewall FILE] [--data-dir DIR] [--seed S] [--min-ms A] [--max-ms B]
//               [--services]
//
// With --services the child sends its analytics events to a local collector of ours on 127.0.0.1
// (every 100 ms, so kills fall during sends); after the trials one clean run sends what is left, and
// every event of the event log must have reached the collector, at most one batch per kill twice.
//
// The trials take turns: a kill at a random moment; a kill 0-4 ms after the child said a purchase
// was kept (or at the random moment when none came by then); and a second copy started on the
// folder while the child runs, with posewall.lock deleted first, which must be refused.
//
// Ends with "N trials, L lost", L counting every acknowledged value found missing; exits 1 when
// something was lost, a start failed or a second copy was let in.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "model/AttrName.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CollectorBatch.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/server/ServiceServer.h"
#include "shop/ShopCatalogues.h"
#include "shop/ShopData.h"

namespace fs = std::filesystem;

namespace {

// What the child said it had kept. Items are "<catalogue> <index>" or "<catalogue> <car>.<colour>".
struct Acknowledged {
    int32_t level = 0;
    std::optional<int32_t> coins;
    std::set<std::string> items;
};

// What the folder holds after a kill.
struct Found {
    int32_t level = 0;
    int32_t coins = 0;
    std::set<std::string> items;
};

// Every coin item of both catalogues and its price, as the shipped catalogues give them.
std::map<std::string, int32_t> CoinPrices() {
    std::map<std::string, int32_t> prices;
    ShopCars cars;
    ShopControls controls;
    if (!ShopCatalogues::LoadCars(ShopCatalogues::kCarsAsset, cars).empty() ||
        !ShopCatalogues::LoadControls(ShopCatalogues::kControlsAsset, controls).empty())
        return prices;
    const std::string carKey(ShopCars::kName), controlKey(ShopControls::kName);
    for (size_t c = 0; c < cars.DataList.size(); ++c) {
        const ShopCarData& car = cars.DataList[c];
        if (!car.WatchVideo) prices[carKey + " " + std::to_string(c)] = car.Coin;
        for (size_t k = 0; k < car.Colours.size(); ++k)
            if (!car.Colours[k].WatchVideo)
                prices[carKey + " " + std::to_string(c) + "." + std::to_string(k)] = car.Colours[k].Coin;
    }
    for (size_t c = 0; c < controls.DataList.size(); ++c)
        if (!controls.DataList[c].WatchVideo)
            prices[controlKey + " " + std::to_string(c)] = controls.DataList[c].Coin;
    return prices;
}

// The owned items of a catalogue's stored state; a damaged text is an error.
std::string OwnedItems(const engine::PrefsStore& store, std::string_view catalogue,
                       std::set<std::string>& out) {
    const std::string key(catalogue);
    if (!store.HasKey(key)) return {};
    ShopData::SaveData save;
    if (std::string error = ShopData::Decode(store.GetString(key), save); !error.empty())
        return "the stored " + key + " does not read: " + error;
    for (size_t i = 0; i < save.Datas.size(); ++i) {
        const ShopItemData::Save& item = save.Datas[i];
        if (!item.Lock) out.insert(key + " " + std::to_string(i));
        for (size_t k = 0; k < item.SubSaves.size(); ++k)
            if (!item.SubSaves[k].Lock) out.insert(key + " " + std::to_string(i) + "." + std::to_string(k));
    }
    return {};
}

// The event log's part not read by an earlier check (from the end of its last complete line then),
// read by the game's own reader: the log only grows, and reading all of it after every kill would
// make the trials slower and slower. A torn last line is read again once the next start ends it.
std::string CheckEventLog(const fs::path& dir, uint64_t& checkedUpTo) {
    const fs::path log = dir / sdk::analytics::Analytics::EventLogFileName;
    std::ifstream in(log, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(checkedUpTo));
    std::string part((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path slice = dir.parent_path() / (dir.filename().string() + ".log-part.jsonl");
    std::ofstream(slice, std::ios::binary | std::ios::trunc) << part;
    sdk::analytics::CollectorBatch batch;
    std::string error = sdk::analytics::BuildCollectorBatch(slice, false, batch);
    fs::remove(slice);
    if (!error.empty()) return "the event log does not read: " + error;
    if (const size_t nl = part.rfind('\n'); nl != std::string::npos) checkedUpTo += nl + 1;
    return {};
}

// Opens the folder as a start of the game does and reads everything the child keeps there. Empty on
// success; otherwise what would stop a start or a reader.
std::string Inspect(const fs::path& dir, Found& found, uint64_t& logCheckedUpTo) {
    auto locked = engine::DataDirLock::Acquire(dir);
    if (auto* error = std::get_if<std::string>(&locked)) return *error;
    engine::PrefsOpenResult opened = engine::OpenSqlitePrefs(dir / "prefs.db");
    if (!opened.store) return opened.error;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.db.damaged"))
            return "the store was set aside as damaged: " + entry.path().string();
    const engine::PrefsStore& store = *opened.store;
    found.level = store.GetInt(AttrName::LevelNum, 1);
    found.coins = store.GetInt(AttrName::Coins, 0);
    found.items.clear();
    for (std::string_view catalogue : {ShopCars::kName, ShopControls::kName})
        if (std::string error = OwnedItems(store, catalogue, found.items); !error.empty()) return error;

    std::vector<std::string> reminders;
    if (std::string error = local_notifications::ListScheduled(dir, reminders); !error.empty())
        return "the reminder schedule does not read: " + error;
    return CheckEventLog(dir, logCheckedUpTo);
}

// Reads "saved: level N, coins C" and "saved: bought <catalogue> <item> for P coins; coins C".
// True for such a line.
bool Acknowledge(const std::string& line, Acknowledged& ack) {
    int level = 0, coins = 0, price = 0;
    if (std::sscanf(line.c_str(), "saved: level %d, coins %d", &level, &coins) == 2) {
        ack.level = std::max(ack.level, level);
        ack.coins = coins;
        return true;
    }
    // "saved: bought car 3 Roadster for 200 coins; coins 45", "colour 1 of car 3", "control 2".
    static const std::string kBought = "saved: bought ";
    const size_t forAt = line.rfind(" for ");
    if (!line.starts_with(kBought) || forAt == std::string::npos ||
        std::sscanf(line.c_str() + forAt, " for %d coins; coins %d", &price, &coins) != 2)
        return false;
    const std::string item = line.substr(kBought.size(), forAt - kBought.size());
    int a = 0, b = 0;
    if (std::sscanf(item.c_str(), "colour %d of car %d", &a, &b) == 2)
        ack.items.insert(std::string(ShopCars::kName) + " " + std::to_string(b) + "." + std::to_string(a));
    else if (std::sscanf(item.c_str(), "car %d", &a) == 1)
        ack.items.insert(std::string(ShopCars::kName) + " " + std::to_string(a));
    else if (std::sscanf(item.c_str(), "control %d", &a) == 1)
        ack.items.insert(std::string(ShopControls::kName) + " " + std::to_string(a));
    else
        return false;
    ack.coins = coins;
    return true;
}

// A line of a child's errors that says a start went wrong: any error of the log, and the program's
// own complaints (the analytics' note on a torn last line of its log is expected after a kill, and
// is only a warning).
bool StartProblem(const std::string& line) {
    return line.starts_with("error: ") || line.starts_with("posewall: ") ||
           line.find("preference store") != std::string::npos || line.find("damaged") != std::string::npos;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Spawn(const std::vector<std::string>& args, const fs::path& errFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Takes the complete lines of what has come from the child so far.
// Gives how many said something was kept; `bought` is set when one of them was a purchase.
int TakeLines(std::string& pending, Acknowledged& ack, bool* bought = nullptr) {
    int said = 0;
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, nl);
        if (Acknowledge(line, ack)) {
            ++said;
            if (bought && line.starts_with("saved: bought ")) *bought = true;
        }
        pending.erase(0, nl + 1);
    }
    return said;
}

// An event as the collector and the log both hold it, but for client_ts, which the sender moves onto
// the collector's clock for events made before its init was answered.
std::string EventKey(const std::string& line) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return {};
    j.erase("client_ts");
    return j.dump();
}

// Every event of the log reached the collector; counts what was stored twice. Empty when none lost.
std::string CompareWithCollector(const fs::path& dir, const sdk::server::ServiceServer& server, int trials) {
    std::map<std::string, long> made, stored;
    std::ifstream in(dir / sdk::analytics::Analytics::EventLogFileName);
    size_t madeCount = 0;
    for (std::string line; std::getline(in, line);)
        if (std::string k = EventKey(line); !k.empty()) {
            ++made[k];
            ++madeCount;
        }
    const std::vector<std::string> all = server.StoredEvents();
    for (const std::string& line : all) ++stored[EventKey(line)];
    long lost = 0, twice = 0;
    for (const auto& [k, n] : made) lost += std::max(0L, n - stored[k]);
    for (const auto& [k, n] : stored) twice += std::max(0L, n - made[k]);
    std::cout << madeCount << " events made, " << all.size() << " stored, " << lost << " lost, " << twice
              << " stored twice (" << server.EventCalls() << " posts over " << trials << " kills)\n";
    // A kill re-sends at most the batch that was in flight; a batch holds at most 500 events.
    if (lost > 0) return std::to_string(lost) + " events never reached the collector";
    if (twice > static_cast<long>(trials) * 500) return "more events stored twice than one batch per kill";
    return {};
}

enum class TrialKind { RandomKill, KillAfterPurchase, SecondCopy };

// True once the lock file names `pid`: the child holds the folder.
bool Holds(const fs::path& dir, pid_t pid) {
    std::ifstream in(dir / engine::DataDirLock::FileName);
    long holder = 0;
    return (in >> holder) && holder == pid;
}

// With the lock file deleted, a second copy on the folder of a running one must be refused, never
// run beside it. Empty when it was; else what it did.
std::string TrySecondCopy(std::vector<std::string> args, const fs::path& dir, const fs::path& errFile) {
    fs::remove(dir / engine::DataDirLock::FileName);
    Child second = Spawn(args, errFile);
    if (second.pid < 0) return "the second copy could not be started";
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(second.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(second.pid, SIGKILL);
            ::waitpid(second.pid, &status, 0);
            ::close(second.out);
            return "a second copy ran on the folder beside the first";
        }
        char buf[4096];
        pollfd p{second.out, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0 && ::read(second.out, buf, sizeof buf) <= 0) {
        }
    }
    ::close(second.out);
    std::ifstream errors(errFile);
    const std::string text((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 2) || text.find("is in use") == std::string::npos)
        return "the second copy was not refused as it should be (status " + std::to_string(status) +
               "): " + text;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 50;
    std::string posewall = "posewall";
    std::string dataDir;
    uint32_t seed = 1;
    int minMs = 50, maxMs = 1500;
    CLI::App cli{"Kills the autoplay at random moments and checks that nothing it said was kept is lost",
                 "kill-trials"};
    cli.add_option("--trials", trials, "kills to make")->check(CLI::Range(1, 1000000));
    cli.add_option("--posewall", posewall, "the program to run")->check(CLI::ExistingFile);
    cli.add_option("--data-dir", dataDir, "the data folder (default: a new one under the temporary folder)");
    cli.add_option("--seed", seed, "seeds the kill moments and each run's seed");
    cli.add_option("--min-ms", minMs, "earliest kill after a start")->check(CLI::Range(0, 600000));
    cli.add_option("--max-ms", maxMs, "latest kill after a start")->check(CLI::Range(1, 600000));
    bool services = false;
    cli.add_flag("--services", services,
                 "send the analytics events to a local collector and check them there");
    CLI11_PARSE(cli, argc, argv);
    if (maxMs < minMs) {
        std::cerr << "kill-trials: --max-ms is below --min-ms\n";
        return 2;
    }

    engine::Log::SetEchoToStderr(false);
    const bool ownDir = dataDir.empty();
    const fs::path dir =
        ownDir ? fs::temp_directory_path() / ("posewall-kill-trials-" + std::to_string(::getpid()))
               : fs::path(dataDir);
    if (ownDir) fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path errFile = dir.parent_path() / (dir.filename().string() + ".stderr");
    const std::map<std::string, int32_t> prices = CoinPrices();
    if (prices.empty()) {
        std::cerr << "kill-trials: the shop catalogues do not read\n";
        return 2;
    }

    // The local collector, on the loopback only, and settings that point the child at it.
    sdk::server::ServiceServer server;
    std::vector<std::string> serviceArgs;
    const fs::path settingsCopy = dir.parent_path() / (dir.filename().string() + ".settings.json");
    const fs::path serverDir = dir.parent_path() / (dir.filename().string() + ".services");
    if (services) {
        engine::BuildSettings& settings = engine::BuildSettings::Current();
        if (std::string error = settings.Load(engine::BuildSettings::DefaultPath()); !error.empty()) {
            std::cerr << "kill-trials: " << error << "\n";
            return 2;
        }
        fs::remove_all(serverDir);
        sdk::server::ServiceServerOptions options;
        options.DataDir = serverDir;
        options.GameKey = settings.GetString("analytics.game_key");
        options.SecretKey = settings.GetString("analytics.secret_key");
        if (std::string error = server.Start(options); !error.empty()) {
            std::cerr << "kill-trials: " << error << "\n";
            return 2;
        }
        std::ifstream shipped(engine::BuildSettings::DefaultPath());
        nlohmann::json doc = nlohmann::json::parse(shipped, nullptr, false);
        doc["analytics"]["send_interval_ms"] = 100;
        std::ofstream(settingsCopy) << doc.dump(2);
        serviceArgs = {"--settings", settingsCopy.string(), "--collector", server.Address()};
    }

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(minMs, maxMs);
    // What the store held at the last check, which every later check starts from.
    Found known;
    std::set<std::string> knownItems;
    uint64_t logCheckedUpTo = 0;
    int lost = 0, failedStarts = 0, acknowledged = 0, purchases = 0, secondCopies = 0, letIn = 0;
    const fs::path secondErrFile = dir.parent_path() / (dir.filename().string() + ".second.stderr");
    for (int trial = 1; trial <= trials; ++trial) {
        std::vector<std::string> args = {posewall,
                                         "--autoplay",
                                         "--fast",
                                         "--headless",
                                         "--report-saves",
                                         "--levels",
                                         "1000000",
                                         "--mistakes",
                                         "0.2",
                                         "--seed",
                                         std::to_string(seed + static_cast<uint32_t>(trial)),
                                         "--data-dir",
                                         dir.string()};
        args.insert(args.end(), serviceArgs.begin(), serviceArgs.end());
        Child child = Spawn(args, errFile);
        if (child.pid < 0) {
            std::cerr << "kill-trials: cannot start " << posewall << "\n";
            return 2;
        }
        Acknowledged ack;
        ack.level = known.level;
        std::string pending;
        const TrialKind kind = static_cast<TrialKind>(trial % 3);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(rng));
        // A purchase may take a few levels to come.
        if (kind == TrialKind::KillAfterPurchase) deadline += std::chrono::milliseconds(4 * maxMs);
        bool killNearPurchase = kind == TrialKind::KillAfterPurchase;
        bool secondCopyDue = kind == TrialKind::SecondCopy;
        std::uniform_int_distribution<int> nearPurchase(0, 4);
        bool exited = false;
        int status = 0;
        char buf[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{child.out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t n = ::read(child.out, buf, sizeof buf);
            if (n <= 0) {
                exited = true;
                break;
            }
            pending.append(buf, static_cast<size_t>(n));
            bool bought = false;
            acknowledged += TakeLines(pending, ack, &bought);
            if (bought && killNearPurchase) {
                deadline = std::min(deadline, std::chrono::steady_clock::now() +
                                                  std::chrono::milliseconds(nearPurchase(rng)));
                killNearPurchase = false;
            }
            if (secondCopyDue && Holds(dir, child.pid)) {
                secondCopyDue = false;
                ++secondCopies;
                std::vector<std::string> secondArgs = args;
                const auto seedAt = std::find(secondArgs.begin(), secondArgs.end(), "--seed") + 1;
                *seedAt = std::to_string(seed + 1000000u + static_cast<uint32_t>(trial));
                if (std::string problem = TrySecondCopy(secondArgs, dir, secondErrFile); !problem.empty()) {
                    ++letIn;
                    std::cerr << "kill-trials: trial " << trial << ": " << problem << "\n";
                }
            }
        }
        if (!exited) ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &status, 0);
        // Whatever the child had written before it died was said before the kill.
        for (ssize_t n; (n = ::read(child.out, buf, sizeof buf)) > 0;)
            pending.append(buf, static_cast<size_t>(n));
        ::close(child.out);
        acknowledged += TakeLines(pending, ack);
        purchases += static_cast<int>(ack.items.size());

        std::ifstream errors(errFile);
        for (std::string line; std::getline(errors, line);)
            if (StartProblem(line)) {
                ++failedStarts;
                std::cerr << "kill-trials: trial " << trial << ": " << line << "\n";
                break;
            }
        if (exited && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            ++failedStarts;
            std::cerr << "kill-trials: trial " << trial << ": the program ended by itself with status "
                      << status << "\n";
        }

        Found found;
        if (std::string error = Inspect(dir, found, logCheckedUpTo); !error.empty()) {
            ++failedStarts;
            std::cerr << "kill-trials: trial " << trial << ": " << error << "\n";
            continue;
        }
        if (found.level < ack.level) {
            ++lost;
            std::cerr << "kill-trials: trial " << trial << ": level " << found.level << " stored, "
                      << ack.level << " was said kept\n";
        }
        int32_t spentUnsaid = 0;
        for (const std::string& item : found.items) {
            if (knownItems.count(item) || ack.items.count(item)) continue;
            if (auto it = prices.find(item); it != prices.end()) spentUnsaid += it->second;
        }
        for (const std::string& item : ack.items)
            if (!found.items.count(item)) {
                ++lost;
                std::cerr << "kill-trials: trial " << trial << ": " << item
                          << " was said bought, not stored\n";
            }
        // Coins only fall by purchases: what is stored and what went on purchases not yet said cover
        // the last amount said kept.
        if (ack.coins && found.coins + spentUnsaid < *ack.coins) {
            ++lost;
            std::cerr << "kill-trials: trial " << trial << ": coins " << found.coins << " stored ("
                      << spentUnsaid << " spent since), " << *ack.coins << " were said kept\n";
        }
        known = found;
        knownItems = found.items;
    }
    std::string unsent;
    if (services) {
        // One clean run: its exit sends whatever the kills left queued.
        std::vector<std::string> args = {posewall, "--headless", "--frames",
                                         "30",     "--data-dir", dir.string()};
        args.insert(args.end(), serviceArgs.begin(), serviceArgs.end());
        Child child = Spawn(args, errFile);
        int status = 0;
        char buf[4096];
        if (child.pid > 0) {
            while (::read(child.out, buf, sizeof buf) > 0) {
            }
            ::close(child.out);
            ::waitpid(child.pid, &status, 0);
        }
        if (child.pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedStarts;
        server.Stop();
        unsent = CompareWithCollector(dir, server, trials);
        if (!unsent.empty()) std::cerr << "kill-trials: " << unsent << "\n";
        fs::remove(settingsCopy);
        fs::remove_all(serverDir);
    }
    if (ownDir) {
        fs::remove_all(dir);
        fs::remove(errFile);
        fs::remove(secondErrFile);
    }
    std::cout << acknowledged << " values said kept (" << purchases << " purchases); at the end level "
              << known.level << ", coins " << known.coins << ", " << known.items.size() << " items owned\n";
    std::cout << trials << " trials, " << lost << " lost" << std::endl;
    if (failedStarts > 0) std::cout << failedStarts << " starts failed" << std::endl;
    std::cout << secondCopies << " second copies started with the lock file deleted, " << letIn << " let in"
              << std::endl;
    return lost > 0 || failedStarts > 0 || letIn > 0 || !unsent.empty() ? 1 : 0;
}
