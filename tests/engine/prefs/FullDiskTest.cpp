// The preference store on a small file system: each case runs in a child that mounts its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallDisk.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks how the SQLite preference store behaves on a disk of fixed size where room is short or
// gone. A case's body runs in a child process and reports by text: an empty string is success,
// anything else is the failure, which goes back through OnSmallDisk to the macro that asserts on
// it. The bodies therefore return messages instead of using gtest assertions. A text that begins
// with this prefix says that the disk could not be mounted, and it becomes a skip, not a failure.
constexpr const char* kNoMount = "no small disk: ";

// Runs `body` in a child on a disk of `bytes` mounted at `disk`: empty when all went as it should,
// else what went wrong. Skips the test where no such disk can be mounted.
std::string OnSmallDisk(const fs::path& disk, size_t bytes, const std::function<std::string()>& body) {
    const std::optional<std::string> said = testing_support::TextFromChild([&]() -> std::string {
        std::string why;
        if (!testing_support::MountSmallDisk(disk, bytes, &why)) return kNoMount + why;
        Log::SetEchoToStderr(false);
        return body();
    });
    // Empty text means success, so a missing report needs words of its own or it would pass as a
    // good run.
    return said ? *said : "the child did not report";
}

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test
// itself. The prefix is looked at before the comparison, or a machine that cannot mount would
// fail. Braces do not shield commas from the preprocessor, so a body may have commas only inside
// parentheses: "int a, b;" would split it into two arguments.
#define RUN_ON_SMALL_DISK(disk, bytes, body)                     \
    do {                                                         \
        const std::string said = OnSmallDisk(disk, bytes, body); \
        if (said.starts_with(kNoMount)) GTEST_SKIP() << said;    \
        EXPECT_EQ(said, "");                                     \
    } while (false)

// A store of a few KB, as the game's is.
void Seed(PrefsStore& store) {
    for (int i = 0; i < 40; ++i) store.SetString("key " + std::to_string(i), std::string(100, 'v'));
}

TEST(PrefsOnASmallDisk, SmallStoreKeepsSavingWithAFewHundredKBFree) {
    test::TempDir tmp;
    const fs::path disk = tmp.Path() / "disk";
    RUN_ON_SMALL_DISK(disk, 2 << 20, [&]() -> std::string {
        PrefsOpenResult opened = OpenSqlitePrefs(disk / "prefs.db");
        if (!opened.store) return opened.error;
        Seed(*opened.store);
        if (!testing_support::FillDisk(disk / "filler", 300 << 10)) return "the disk could not be filled";
        // 4000 changes to the same two keys: the data hardly grows, so running out of room here
        // would mean that space taken by earlier changes is not used again.
        for (int i = 0; i < 2000; ++i)
            if (!opened.store->SetInt("coins", i) ||
                !opened.store->SetString("name", "player " + std::to_string(i)))
                return "change " + std::to_string(i) + " failed: " + opened.store->Trouble();
        return "";
    });
}

TEST(PrefsOnASmallDisk, FullDiskIsSaidOnceAndSavingGoesOnOnceThereIsRoom) {
    test::TempDir tmp;
    const fs::path disk = tmp.Path() / "disk";
    RUN_ON_SMALL_DISK(disk, 1 << 20, [&]() -> std::string {
        LogCapture log;
        // Every change tries the waiting ones again, not only one a second.
        PrefsOptions options;
        options.pollEvery = std::chrono::milliseconds(0);
        PrefsOpenResult opened = OpenSqlitePrefs(disk / "prefs.db", options);
        if (!opened.store) return opened.error;
        PrefsStore& store = *opened.store;
        Seed(store);
        if (!testing_support::FillDisk(disk / "filler", 0)) return "the disk could not be filled";
        // More than merging the log into the file can make room for.
        int failed = 0;
        // 40 values of 65536 bytes are 2621440 bytes in all, against a disk of 1048576. The letter
        // moves on with i, so neighbouring values differ and each set is a real change.
        for (int i = 0; i < 40; ++i)
            failed += store.SetString("big", std::string(64 << 10, 'a' + i % 26)) ? 0 : 1;
        // Without a failure the checks below would prove nothing.
        if (failed == 0) return "nothing failed on a full disk";
        if (store.Health() != PrefsHealth::Failing) return "not failing: " + store.Trouble();
        int errors = 0;
        for (const LogLine& l : log.Lines()) errors += l.level == LogLevel::Error ? 1 : 0;
        // The whole run of failures may log one error line, however many changes failed.
        if (errors != 1)
            return std::to_string(errors) + " error lines for " + std::to_string(failed) + " failures";
        if (store.Trouble().find("no space left") == std::string::npos)
            return "not named: " + store.Trouble();

        fs::remove(disk / "filler");
        if (!store.SetInt("coins", 7)) return "no change stored once there was room: " + store.Trouble();
        // The store is closed first, so the values read below come from the file and not from its
        // memory.
        opened.store.reset();
        PrefsOpenResult again = OpenSqlitePrefs(disk / "prefs.db");
        if (!again.store) return again.error;
        // The last value set was for i = 39, and 39 % 26 is 13, so "big" must hold the letter n
        // throughout. It failed or waited while the disk was full and must have been stored along
        // with "coins".
        if (again.store->GetInt("coins") != 7 ||
            again.store->GetString("big") != std::string(64 << 10, 'a' + 39 % 26))
            return "the waiting changes were not stored";
        return "";
    });
}

TEST(PrefsOnASmallDisk, StartOnAFullDiskNamesItAndLeavesNoEmptyFiles) {
    test::TempDir tmp;
    const fs::path disk = tmp.Path() / "disk";
    RUN_ON_SMALL_DISK(disk, 256 << 10, [&]() -> std::string {
        const fs::path data = disk / "data";
        // Made before the disk is filled, since a new directory may need room itself.
        fs::create_directories(data);
        if (!testing_support::FillDisk(disk / "filler", 0)) return "the disk could not be filled";
        {
            // The lock and the failed open's result end with this block, so the directory is
            // listed after both are gone.
            auto lock = DataDirLock::Acquire(data);
            if (auto* error = std::get_if<std::string>(&lock)) return "no lock: " + *error;
            PrefsOpenResult opened = OpenSqlitePrefs(data / "prefs.db");
            if (opened.store) return "a store opened on a full disk";
            if (opened.error.find("no space left") == std::string::npos) return "not named: " + opened.error;
        }
        for (const auto& entry : fs::directory_iterator(data))
            if (fs::file_size(entry.path()) == 0) return "left empty: " + entry.path().string();
        return "";
    });
}

}  // namespace
}  // namespace engine
