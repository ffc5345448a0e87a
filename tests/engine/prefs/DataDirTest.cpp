#include "engine/prefs/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TempDir.h"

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
        EXPECT_TRUE(fs::is_directory(expected));
    }
}

TEST(DataDir, UncreatableFolderIsReportedAndStillNamed) {
    test::TempDir dir;
    const fs::path blocker = dir.Path() / "blocker";
    test::WriteBytes(blocker, "x");
    ScopedEnv xdgEnv("XDG_DATA_HOME", blocker.string());
    LogCapture log;
    Log::SetEchoToStderr(false);
    const fs::path result = DefaultDataDir();
    Log::SetEchoToStderr(true);
    EXPECT_EQ(result, blocker / "posewall");
    EXPECT_TRUE(log.Contains(result.string(), LogLevel::Error));
}

}  // namespace
}  // namespace engine
