/*
 * Sets up the process state the fuzz targets share and reports broken properties. QuietProcess
 * does its work once, and the preference and world helpers call it first, so a target may start
 * with any of them. The function-local store owns the current preferences, while PlayerPrefs gets
 * only a raw pointer to them. Scratch files go under one folder per process, made on first use,
 * and WriteAsset also points the resource root into it.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fuzz {
namespace {
std::unique_ptr<engine::PrefsStore>& store() {
    static std::unique_ptr<engine::PrefsStore> s;
    return s;
}
}  // namespace

void Fail(std::string_view what) {
    // A string_view need not end in a zero byte, so its length is passed along as the precision.
    std::fprintf(stderr, "fuzz property violated: %.*s\n", static_cast<int>(what.size()), what.data());
    // abort need not flush streams, so the message is pushed out before it.
    std::fflush(stderr);
    std::abort();
}

void QuietProcess() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetEchoToStderr(false);
    store() = engine::MakeMemoryPrefs();
    engine::PlayerPrefs::SetStore(store().get());
    // 2026-03-01 12:00:00 UTC, as the tests use.
    engine::WallClock::SetFixed(1772366400000, 0);
    engine::Random::InitState(12345);
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
}

engine::PrefsStore& Prefs() {
    QuietProcess();
    return *store();
}

void ClearPrefs() {
    QuietProcess();
    // The assignment destroys the earlier store, so SetStore must follow at once, and a reference
    // taken from Prefs() before this call must not be used again.
    store() = engine::MakeMemoryPrefs();
    engine::PlayerPrefs::SetStore(store().get());
}

engine::World& SharedWorld() {
    QuietProcess();
    // Never destroyed: libFuzzer ends the process with exit(), and a world torn down then would run
    // hooks after the globals they use are gone.
    static engine::World* world = new engine::World();
    return *world;
}

const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        // Memory-backed where there is one: the readers under test open a file every run.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // The process id keeps fuzzers running side by side out of each other's files.
        std::filesystem::path d = base / ("posewall-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return dir;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    // Parent folders are made as needed, so an asset path may name subfolders that do not exist
    // yet.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "the scratch file could be written");
}

void WriteAsset(const std::filesystem::path& relative, std::string_view bytes) {
    static const std::filesystem::path root = [] {
        std::filesystem::path r = ScratchDir() / "assets";
        engine::Resources::SetRoot(r);
        return r;
    }();
    WriteFile(root / relative, bytes);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzz
