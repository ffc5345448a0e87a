#include "engine/prefs/DataDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <fstream>

#include <cstdlib>
#include <functional>
#include <optional>
#include <variant>

#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct DirCase {
    const char* name;
    // XDG_DATA_HOME relative to the temp dir ("/" prefix) or taken as is; none unsets it.
    std::optional<std::string> xdg;
    bool expectXdg;
};

TEST(DataDir, FollowsXdgThenHome) {
    const DirCase cases[] = {
        {"absolute XDG_DATA_HOME", std::string("/xdg"), true},
        {"unset", std::nullopt, false},
        {"empty", std::string(""), false},
        {"relative is ignored", std::string("relative/share"), false},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path home = dir.Path() / "home";
        std::optional<std::string> xdg = c.xdg;
        if (xdg && xdg->starts_with("/")) xdg = (dir.Path() / xdg->substr(1)).string();
        ScopedEnv homeEnv("HOME", home.string());
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);

        const fs::path expected =
            c.expectXdg ? fs::path(*xdg) / "posewall" : home / ".local" / "share" / "posewall";
        EXPECT_EQ(DefaultDataDir(), expected);
    }
}

// What Acquire said, or empty when it took the lock.
std::string AcquireError(const fs::path& dir) {
    auto result = DataDirLock::Acquire(dir);
    if (auto* error = std::get_if<std::string>(&result)) return error->empty() ? "an empty error" : *error;
    return {};
}

// Nobody but root may add to it: neither its owner when the tests run as a user, nor the
// unprivileged child when they run as root.
constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

TEST(DataDirLock, FolderThatCannotHoldTheDataIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        // Sets up the temp dir and gives the folder to lock.
        std::function<fs::path(const fs::path& tmp)> place;
        // Run as a player would, where permissions apply.
        bool unprivileged;
        const char* reason;
    };
    const Case cases[] = {
        {"empty path", [](const fs::path&) { return fs::path(); }, false, "empty path"},
        {"a file",
         [](const fs::path& tmp) {
             test::WriteBytes(tmp / "data", "keep me");
             return tmp / "data";
         },
         false, "is not a folder"},
        {"below a file",
         [](const fs::path& tmp) {
             test::WriteBytes(tmp / "file", "keep me");
             return tmp / "file" / "data";
         },
         false, "cannot be created"},
        {"a folder this user may not write",
         [](const fs::path& tmp) {
             fs::create_directories(tmp / "theirs");
             fs::permissions(tmp / "theirs", kReadOnlyFolder);
             return tmp / "theirs";
         },
         true, "cannot be written: Permission denied"},
        {"a folder this user may not create",
         [](const fs::path& tmp) {
             fs::permissions(tmp, kReadOnlyFolder);
             return tmp / "new" / "data";
         },
         true, "cannot be created: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const fs::path dir = c.place(tmp.Path());
        const std::optional<std::string> error =
            testing_support::TextFromChild([&]() { return AcquireError(dir); }, c.unprivileged);
        ASSERT_TRUE(error.has_value()) << "the child did not report";
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_NE(error->find("data folder " + dir.string()), std::string::npos) << *error;
        // Nothing was written where it could be.
        if (fs::is_regular_file(tmp.Path() / "data")) {
            EXPECT_EQ(test::ReadBytes(tmp.Path() / "data"), "keep me");
        }
    }
}

TEST(DataDirLock, OneProcessAtATimeAndFreeOnceTheHolderEnds) {
    test::TempDir tmp;
    const fs::path dir = tmp.Path() / "new" / "data";
    // A longer id left by an earlier holder must not show through the new one.
    fs::create_directories(dir);
    {
        std::ofstream stale(dir / DataDirLock::FileName);
        stale << "4194304999\n";
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The holder takes the lock, making the folder, and keeps it until it is killed, as a crash would end it.
    const pid_t holder = testing_support::ForkChild([&]() {
        auto lock = DataDirLock::Acquire(dir);
        const char ok = std::holds_alternative<DataDirLock>(lock) ? 1 : 0;
        if (::write(ready[1], &ok, 1) != 1 || !ok) return 1;
        for (;;) ::pause();
    });
    ASSERT_GT(holder, 0);
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 1) << "the holder could not take the lock";

    const std::string refused = AcquireError(dir);
    EXPECT_NE(refused.find("data folder " + dir.string() + " is in use"), std::string::npos) << refused;
    EXPECT_NE(refused.find("(process " + std::to_string(holder) + ")"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("4194304999"), std::string::npos) << refused;

    ::kill(holder, SIGKILL);
    EXPECT_EQ(testing_support::WaitForChild(holder, std::chrono::seconds(10)), 128 + SIGKILL);
    {
        auto lock = DataDirLock::Acquire(dir);
        ASSERT_TRUE(std::holds_alternative<DataDirLock>(lock)) << std::get<std::string>(lock);
        // A second hold from the same process is refused as well, and a moved lock still holds.
        DataDirLock moved = std::move(std::get<DataDirLock>(lock));
        EXPECT_NE(AcquireError(dir).find("is in use"), std::string::npos);
    }
    EXPECT_EQ(AcquireError(dir), "");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Whatever is done to the file that names the holder, a second copy is kept out while the holder runs.
TEST(DataDirLock, RemovingTheLockFileLetsNoSecondCopyIn) {
    struct Tamper {
        const char* name;
        void (*apply)(const fs::path& dir);
    };
    const Tamper tampers[] = {
        {"the lock file deleted", [](const fs::path& dir) { fs::remove(dir / DataDirLock::FileName); }},
        {"the lock file replaced",
         [](const fs::path& dir) {
             fs::remove(dir / DataDirLock::FileName);
             std::ofstream(dir / DataDirLock::FileName) << "1\n";
         }},
    };
    for (const Tamper& t : tampers) {
        SCOPED_TRACE(t.name);
        test::TempDir tmp;
        const fs::path dir = tmp.Path() / "data";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = testing_support::ForkChild([&]() {
            auto lock = DataDirLock::Acquire(dir);
            const char ok = std::holds_alternative<DataDirLock>(lock) ? 1 : 0;
            if (::write(ready[1], &ok, 1) != 1 || !ok) return 1;
            for (;;) ::pause();
        });
        ASSERT_GT(holder, 0);
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(ok, 1) << "the holder could not take the lock";

        t.apply(dir);
        const std::string refused = AcquireError(dir);
        EXPECT_NE(refused.find("data folder " + dir.string() + " is in use"), std::string::npos) << refused;

        ::kill(holder, SIGKILL);
        EXPECT_EQ(testing_support::WaitForChild(holder, std::chrono::seconds(10)), 128 + SIGKILL);
        EXPECT_EQ(AcquireError(dir), "");
    }
}

}  // namespace
}  // namespace engine
