// What one durable preference change costs: the SQLite store against rewriting a whole JSON file,
// each against the rewrite that makes the same promise (run them together, e.g.
// --benchmark_filter=BM_PrefsSet --benchmark_repetitions=5):
//   survives a crash or kill of the program:
//     BM_PrefsSetDurable (WAL, synchronous NORMAL)   vs  BM_PrefsSetWholeFileNoFlush
//   survives a power cut too:
//     BM_PrefsSetDurableSyncFull (device flush each)  vs  BM_PrefsSetWholeFile
// and what a change costs the frame while another program holds the store's write lock:
//     BM_PrefsSetWhileLocked (tries again once a second)  vs  BM_PrefsSetWhileLockedTryingEachChange
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 40;

class BenchDir {
public:
    BenchDir() {
        m_path = fs::temp_directory_path() / ("posewall-prefs-bench-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()));
        fs::create_directories(m_path);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string EntryKey(int i) {
    return "settings.entry_" + std::to_string(i);
}

std::string EntryText(int i) {
    return "text value of entry " + std::to_string(i) + ", as long as a setting gets";
}

// A realistic spread: half counters, half short texts, about 2 KB as JSON.
void Seed(engine::PrefsStore& store) {
    for (int i = 0; i < kEntries; ++i) {
        if (i % 2 == 0)
            store.SetInt(EntryKey(i), i * 1000);
        else
            store.SetString(EntryKey(i), EntryText(i));
    }
}

void SetDurable(benchmark::State& state, engine::PrefsSync sync) {
    engine::Log::SetEchoToStderr(false);
    BenchDir dir;
    {
        engine::PrefsOpenResult opened = engine::OpenSqlitePrefs(dir.Path() / "prefs.db", sync);
        if (!opened.store) {
            engine::Log::SetEchoToStderr(true);
            state.SkipWithError(opened.error.c_str());
            return;
        }
        engine::PrefsStore* store = opened.store.get();
        Seed(*store);
        std::string text = "player 0";
        int32_t i = 0;
        for (auto _ : state) {
            ++i;
            if (i % 2 == 0) {
                store->SetInt("score", i);
            } else {
                text.resize(7);
                text += std::to_string(i);
                store->SetString("name", text);
            }
        }
        benchmark::DoNotOptimize(store->GetInt("score"));
    }
    engine::Log::SetEchoToStderr(true);
}

void BM_PrefsSetDurable(benchmark::State& state) {
    SetDurable(state, engine::PrefsSync::Normal);
}
BENCHMARK(BM_PrefsSetDurable)->UseRealTime();

// With a device flush on every change: survives a power cut.
void BM_PrefsSetDurableSyncFull(benchmark::State& state) {
    SetDurable(state, engine::PrefsSync::Full);
}
BENCHMARK(BM_PrefsSetDurableSyncFull)->UseRealTime();

// Another program holds the write lock for the whole run; each change waits for it (changeWait, 4 ms)
// only when a try is due. The baseline tries with every change, as a store without a pause between
// tries would.
void SetWhileLocked(benchmark::State& state, std::chrono::milliseconds pollEvery) {
    engine::Log::SetEchoToStderr(false);
    BenchDir dir;
    const fs::path file = dir.Path() / "prefs.db";
    {
        engine::PrefsOptions options;
        options.pollEvery = pollEvery;
        engine::PrefsOpenResult opened = engine::OpenSqlitePrefs(file, options);
        sqlite3* locker = nullptr;
        if (!opened.store || sqlite3_open(file.c_str(), &locker) != SQLITE_OK ||
            sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(locker);
            engine::Log::SetEchoToStderr(true);
            state.SkipWithError("no store, or its lock could not be taken");
            return;
        }
        int32_t i = 0;
        for (auto _ : state) opened.store->SetInt("score", ++i);
        state.counters["waiting"] = opened.store->FailedChanges();
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
    }
    engine::Log::SetEchoToStderr(true);
}

void BM_PrefsSetWhileLocked(benchmark::State& state) {
    SetWhileLocked(state, std::chrono::milliseconds(1000));
}
BENCHMARK(BM_PrefsSetWhileLocked)->UseRealTime();

void BM_PrefsSetWhileLockedTryingEachChange(benchmark::State& state) {
    SetWhileLocked(state, std::chrono::milliseconds(0));
}
BENCHMARK(BM_PrefsSetWhileLockedTryingEachChange)->UseRealTime();

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The usual way: the whole document written to a temporary file and renamed over the old one, so
// that a reader finds the old document or the new one, never half of one. With flush, the file is
// flushed before the rename and the folder after it (a power cut keeps the change); without, the
// change is with the OS when the call returns (a crash of the program keeps it; a power cut may
// lose it, and on file systems that do not order the rename after the data, the document too).
void SetWholeFile(benchmark::State& state, bool flush) {
    BenchDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    const fs::path temp = dir.Path() / "prefs.json.tmp";
    nlohmann::json doc = nlohmann::json::object();
    for (int i = 0; i < kEntries; ++i) {
        if (i % 2 == 0)
            doc[EntryKey(i)] = i * 1000;
        else
            doc[EntryKey(i)] = EntryText(i);
    }
    const int dirFd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        state.SkipWithError("cannot open the folder");
        return;
    }
    int32_t i = 0;
    for (auto _ : state) {
        ++i;
        if (i % 2 == 0)
            doc["score"] = i;
        else
            doc["name"] = "player " + std::to_string(i);
        const std::string bytes = doc.dump();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && WriteAll(fd, bytes) && (!flush || ::fsync(fd) == 0);
        if (fd >= 0 && ::close(fd) != 0) ok = false;
        ok = ok && ::rename(temp.c_str(), file.c_str()) == 0 && (!flush || ::fsync(dirFd) == 0);
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["doc_bytes"] = static_cast<double>(doc.dump().size());
    ::close(dirFd);
}

void BM_PrefsSetWholeFile(benchmark::State& state) {
    SetWholeFile(state, true);
}
BENCHMARK(BM_PrefsSetWholeFile)->UseRealTime();

void BM_PrefsSetWholeFileNoFlush(benchmark::State& state) {
    SetWholeFile(state, false);
}
BENCHMARK(BM_PrefsSetWholeFileNoFlush)->UseRealTime();

}  // namespace
