// How the program chooses its frontend, as a player meets it: the built program on a machine
// without a display, its exit code, what it says and the picture it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::test::ReadBytes;
using engine::test::TempDir;

// What one run left behind. The exit code is -1 when the process could not be started, a value no
// test here accepts.
struct ProgramRun {
    int exitCode;
    std::string output;
};

class WindowProgramTest : public ::testing::Test {
protected:
    // The variables are taken out of the test process itself, since the child gets a copy of its
    // environment. This has to happen before anything is spawned.
    void SetUp() override {
        // The program decides by the environment it inherits: no display server here.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // SDL takes its video driver from this variable, so a value set on the machine running the
        // tests could decide the outcome in place of the missing display.
        unsetenv("SDL_VIDEODRIVER");
    }
    // Puts a data directory in front of the given arguments, so no run touches the user's own data
    // and the runs of one test share the same folder. The output is read only after the child has
    // ended, so it is complete.
    ProgramRun Program(std::vector<std::string> args, const fs::path& program = POSEWALL_PROGRAM) {
        args.insert(args.begin(), {"--data-dir", (tmp.Path() / "data").string()});
        const fs::path out = tmp.Path() / "output.txt";
        const pid_t pid = testing_support::SpawnProgram(program, args, out);
        const int code = pid > 0 ? testing_support::WaitForChild(pid, std::chrono::seconds(90)) : -1;
        return {code, ReadBytes(out)};
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // The framework makes a new fixture object for every test, so each test begins with a folder
    // of its own.
    TempDir tmp;
};

TEST_F(WindowProgramTest, WithoutADisplayItSaysSoOnceAndRunsHeadless) {
    ProgramRun r = Program({"--frames", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "posewall: no display")) << r.output;
    EXPECT_TRUE(Has(r.output, "running headless")) << r.output;
    EXPECT_TRUE(Has(r.output, "ran 3 frames")) << r.output;
    // Asked for, headless says nothing about displays.
    ProgramRun quiet = Program({"--frames", "3", "--headless"});
    // This run works on the data the first one left, and differs from it only by the flag.
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_FALSE(Has(quiet.output, "display")) << quiet.output;
}

TEST_F(WindowProgramTest, ScreenshotWithoutADisplayIsDrawnOffscreen) {
    const fs::path shot = tmp.Path() / "shot.png";
    ProgramRun r = Program({"--frames", "4", "--screen", "360x640", "--screenshot", shot.string()});
    // Exit code 2 together with a mention of OpenGL means that this machine cannot draw offscreen,
    // which is a reason to skip. Code 2 for any other reason still fails at the next check.
    if (r.exitCode == 2 && Has(r.output, "OpenGL")) GTEST_SKIP() << "no offscreen GL here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Drawing offscreen is not the headless fallback; falling back would leave no picture to
    // write.
    EXPECT_FALSE(Has(r.output, "running headless")) << r.output;
    const std::string png = ReadBytes(shot);
    // A PNG begins with 8 signature bytes, then the first chunk's 4 byte length and 4 byte type.
    // Width is therefore at offset 16 and height at 20, and 24 bytes are needed before both can be
    // read.
    ASSERT_GT(png.size(), 24u);
    // The signature's first byte is not a letter, so the comparison starts at the second.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The picture is the device screen's size (IHDR: width, height, big-endian).
    auto be32 = [&](size_t at) {
        // Each byte goes through unsigned char because plain char may be signed. The height 640 is
        // 00 00 02 80, that is 2 * 256 + 128, and a signed 0x80 would turn into -128 and spoil the
        // sum.
        return (static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 360u);
    EXPECT_EQ(be32(20), 640u);
}

TEST_F(WindowProgramTest, ScreenshotOnAScreenIsTakenOnceItIsShownAndEndsTheRun) {
    const fs::path shot = tmp.Path() / "hud.png";
    // The HUD is shown when the first level is entered, about half a second after the start.
    ProgramRun r = Program({"--screen", "90x160", "--screenshot", shot.string(), "--screenshot-on",
                            "GameScreen", "--screenshot-delay", "3"});
    if (r.exitCode == 2 && Has(r.output, "OpenGL")) GTEST_SKIP() << "no offscreen GL here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadBytes(shot).substr(1, 3), "PNG");
    // No frame count is passed, so a run that went on after taking its picture would report its
    // full length here.
    EXPECT_FALSE(Has(r.output, "ran 3600 frames")) << "the run ends with the picture: " << r.output;
    // A screen that never comes writes nothing, and says so.
    const fs::path none = tmp.Path() / "none.png";
    // Five frames are over before a level can be won. The code is 1, for a run that took place
    // without giving its picture, not the 2 of a request refused at the start.
    ProgramRun missed = Program({"--frames", "5", "--screen", "90x160", "--screenshot", none.string(),
                                 "--screenshot-on", "SuccScreen"});
    EXPECT_EQ(missed.exitCode, 1) << missed.output;
    EXPECT_TRUE(Has(missed.output, "no SuccScreen was shown")) << missed.output;
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(WindowProgramTest, WithoutItsWindowModuleItPlaysHeadlessOrRefusesAPicture) {
    // The program alone, as an install that lost the module beside it.
    const fs::path alone = tmp.Path() / "bin" / "posewall";
    fs::create_directories(alone.parent_path());
    // Only the executable is copied, with its permissions, so it can be run but finds no module
    // next to it. The path in the expected message is built from the folder of this copy.
    fs::copy_file(POSEWALL_PROGRAM, alone);
    ProgramRun r = Program({"--frames", "3"}, alone);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "the window module " +
                                  (alone.parent_path() / "libposewall-window.so").string() +
                                  " cannot be loaded"))
        << r.output;
    EXPECT_TRUE(Has(r.output, "running headless")) << r.output;
    EXPECT_TRUE(Has(r.output, "ran 3 frames")) << r.output;
    // Without the module a plain run can go on headless, but a picture cannot be drawn that way,
    // so the same install must refuse this request with code 2.
    ProgramRun shot = Program({"--frames", "3", "--screenshot", (tmp.Path() / "x.png").string()}, alone);
    EXPECT_EQ(shot.exitCode, 2) << shot.output;
    EXPECT_TRUE(Has(shot.output, "cannot be loaded")) << shot.output;
    EXPECT_FALSE(fs::exists(tmp.Path() / "x.png"));
}

TEST_F(WindowProgramTest, ScreenshotAndHeadlessTogetherAreRefused) {
    ProgramRun r = Program({"--headless", "--screenshot", (tmp.Path() / "x.png").string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_TRUE(Has(r.output, "--screenshot")) << r.output;
    // A refused request must not leave even an empty picture file behind.
    EXPECT_FALSE(fs::exists(tmp.Path() / "x.png"));
}

TEST_F(WindowProgramTest, PictureThatCannotBeWrittenIsAnError) {
    // In a folder that is not there: refused before the run, naming the folder.
    const fs::path missing = tmp.Path() / "no/such/dir";
    ProgramRun early =
        Program({"--frames", "2", "--screen", "90x160", "--screenshot", (missing / "x.png").string()});
    EXPECT_EQ(early.exitCode, 2) << early.output;
    EXPECT_TRUE(Has(early.output, "its folder " + missing.string() + ": no such folder")) << early.output;
    // A run that has begun creates its preferences here, so their absence shows that the folder
    // was checked first.
    EXPECT_FALSE(fs::exists(tmp.Path() / "data" / "prefs.db")) << "the run began";

    // Where a folder stands in the picture's place: found when the picture is written.
    fs::create_directories(tmp.Path() / "taken.png");
    // The parent folder exists this time, so the early check passes and the run takes place. The
    // failure comes only at writing, hence code 1 instead of 2.
    ProgramRun r =
        Program({"--frames", "2", "--screen", "90x160", "--screenshot", (tmp.Path() / "taken.png").string()});
    if (r.exitCode == 2 && Has(r.output, "OpenGL")) GTEST_SKIP() << "no offscreen GL here: " << r.output;
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "cannot write")) << r.output;
}

TEST_F(WindowProgramTest, AnAssetsFolderThatIsNotThereIsNamed) {
    const std::string missing = (tmp.Path() / "nonexistent").string();
    // The first list spells out its type because the loop deduces the element type from it; bare
    // braces alone would give it nothing to deduce from.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--assets", missing},
                                                 {"check-levels", "--assets", missing}}) {
        SCOPED_TRACE(args.front());
        const fs::path out = tmp.Path() / "assets.txt";
        // Spawned directly, because Program would put --data-dir in front of the check-levels
        // command.
        const pid_t pid = testing_support::SpawnProgram(POSEWALL_PROGRAM, args, out);
        EXPECT_EQ(testing_support::WaitForChild(pid, std::chrono::seconds(60)), 2);
        const std::string output = ReadBytes(out);
        EXPECT_TRUE(Has(output, "--assets " + missing + ": no such folder")) << output;
    }
}

}  // namespace
