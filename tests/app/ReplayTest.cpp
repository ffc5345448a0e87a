// Recording a run and repeating it: the recording's file format with its errors, and the program's
// --record and --replay as a studio engineer uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/RunTape.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"

using namespace testing_support;

namespace {

using engine::PointerInput;

const char* kHead =
    "{\"posewall_replay\":1}\n"
    "{\"build\":{\"version\":\"0.1.0\",\"program\":\"p\",\"data\":\"d\"}}\n"
    "{\"run\":{\"seed\":5,\"dt\":0.016666666666666666,\"autoplay\":false,\"frames\":3}}\n"
    "{\"device\":{\"profile\":\"android\",\"platform\":\"Android\",\"model\":\"Pixel 7\",\"manufacturer\":"
    "\"Google\",\"os_version\":\"13\",\"screen\":[1080,2400],\"scale\":2.625,\"region\":\"US\",\"language\":"
    "\"en\"}}\n";

// Flattens the parser's two outcomes into one string: the error text when parsing failed, "ok"
// when it gave a recording. One text comparison then covers both.
std::string Parsed(const std::string& text) {
    auto r = app::ParseReplayText(text, "rec.jsonl");
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "ok";
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    app::ReplayFile head;
    head.build = {"0.1.0", "abc", "def"};
    // Larger than 2147483647, the top of a signed 32-bit integer, so a seed passed through such a
    // type on the way out or in would come back changed.
    head.run.seed = 4000000000u;
    head.run.autoplay = true;
    head.run.levels = 3;
    head.run.mistakes = 0.3;
    head.device = *engine::DeviceProfile::Named("iphone");
    // The value is itself JSON text holding quotes and a backslash followed by n. It has to be
    // escaped once more inside the recording's line and come back character for character.
    head.files["profile.ads"] = "{\"x\": \"line\\nbreak\"}";
    // One whole number and one string, because an entry's kind has to survive as well as its
    // value. The string adds quotes and a two-byte UTF-8 character.
    head.prefs = {{"Coins", 12}, {"name", std::string("quote \" and \xc3\xa9")}};
    head.state["notifications.json"] = "[]";
    std::ostringstream out;
    app::WriteReplayHeader(out, head);

    app::ReplayFrame a;
    a.frame = 1;
    a.dt = 1.0 / 60.0;
    a.digest = "00000001.00000002.00000003.00000004.00000005";
    // Neither 540.1 nor 624.3 has an exact binary form, and the loop below compares positions
    // without tolerance. The writer must therefore print enough digits to restore the same float.
    a.input = {{PointerInput::Kind::Down, -1, 0, {540.1f, 624.3f}},
               {PointerInput::Kind::KeyDown, -1, 0, {}, engine::KeyCode::Escape}};
    a.events = {nlohmann::json{{"category", "design"}, {"event_id", "a:b"}}};
    a.lines = {"    1      1 Level_001 ..."};
    app::ReplayFrame b = a;
    b.frame = 2;
    b.dt = 0.1;  // a frame of another length
    b.input = {{PointerInput::Kind::Move, 3, 0, {1e-3f, 2400.f}}};
    b.events.clear();
    b.lines.clear();
    b.serviceEvents = {"remote_config_fetch"};
    b.paused = true;
    std::string line;
    // The second argument is the length of the frame before. It equals a.dt here, so the line
    // leaves "dt" out; for b the call passes a.dt, and 0.1 differs from it. The string is used for
    // both calls and must hold just the newest frame after each, or frame 1 would be written
    // twice.
    app::FormatReplayFrame(a, 1.0 / 60.0, line);
    out << line;
    EXPECT_EQ(line.find("\"dt\""), std::string::npos) << "a frame as long as the last names no length";
    app::FormatReplayFrame(b, a.dt, line);
    out << line;
    // The count has to agree with the frames written above, because the parser refuses an end line
    // that counts 2 frames where the file has 1.
    app::WriteReplayEnd(out, 2, true);

    auto r = app::ParseReplayText(out.str(), "rec.jsonl");
    // The streamed message is evaluated just when the assertion fails. On success the variant
    // holds no string, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<app::ReplayFile>(r)) << std::get<std::string>(r);
    const app::ReplayFile& f = std::get<app::ReplayFile>(r);
    EXPECT_EQ(f.build, head.build);
    EXPECT_EQ(f.run.seed, head.run.seed);
    EXPECT_EQ(f.run.levels, 3);
    EXPECT_EQ(f.run.mistakes, 0.3);
    EXPECT_EQ(f.device.model, head.device.model);
    EXPECT_EQ(f.device.platform, head.device.platform);
    EXPECT_EQ(f.device.scale, head.device.scale);
    EXPECT_EQ(f.files, head.files);
    EXPECT_EQ(f.prefs, head.prefs);
    EXPECT_EQ(f.state, head.state);
    EXPECT_EQ(f.endFrames, 2u);
    EXPECT_TRUE(f.closed);
    // An assertion rather than an expectation, because the loop indexes the parsed frames and
    // would read past the end of a shorter list. The input sizes are asserted below for the same
    // reason.
    ASSERT_EQ(f.frames.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const app::ReplayFrame& want = i == 0 ? a : b;
        const app::ReplayFrame& got = f.frames[i];
        EXPECT_EQ(got.frame, want.frame);
        // Frame 1 has no length in the file, so the reader has to supply 1/60 itself. Frame 2
        // carries its own 0.1.
        EXPECT_EQ(got.dt, want.dt);
        EXPECT_EQ(got.digest, want.digest);
        EXPECT_EQ(got.events, want.events);
        EXPECT_EQ(got.serviceEvents, want.serviceEvents);
        EXPECT_EQ(got.lines, want.lines);
        EXPECT_EQ(got.paused, want.paused);
        ASSERT_EQ(got.input.size(), want.input.size());
        for (size_t k = 0; k < got.input.size(); ++k) {
            EXPECT_EQ(got.input[k].kind, want.input[k].kind);
            EXPECT_EQ(got.input[k].pointerId, want.input[k].pointerId);
            EXPECT_EQ(got.input[k].key, want.input[k].key);
            // Exactly: a position a bit off is another run.
            EXPECT_EQ(got.input[k].position, want.input[k].position);
        }
    }
}

// Each case pairs a file's text with a piece of the error it must give. The piece is searched for
// within the message, so a case may leave out the file name or the end of the sentence.
TEST(ReplayFile, AMalformedFileIsAnErrorNamingItsLine) {
    const std::string head = kHead;
    const std::string frame1 = "{\"f\":1,\"s\":\"x\"}\n";
    struct Case {
        std::string text, error;
    };
    // The case of broken JSON puts a whole frame after the damaged line. Without it the file would
    // merely stop mid-line, which the check after the loop accepts as an interrupted recording.
    const Case cases[] = {
        {"", "rec.jsonl: empty; not a recording of a posewall run"},
        {"{\"hello\":1}\n", "rec.jsonl: line 1: not a recording of a posewall run"},
        {"{\"posewall_replay\":2}\n",
         "rec.jsonl: line 1: written in format 2, newer than this program reads (1)"},
        {head + "{\"f\":1,\"s\":\"x\"\n" + frame1, "rec.jsonl: line 5: not valid JSON"},
        {head + "[1,2]\n", "rec.jsonl: line 5: not a JSON object"},
        {head + frame1 + "{\"f\":3,\"s\":\"x\"}\n", "rec.jsonl: line 6: frame 3 follows frame 1"},
        {head + "{\"f\":1,\"s\":\"x\",\"in\":[[\"wave\",1,0,0,0]]}\n",
         "rec.jsonl: line 5: unknown input event kind \"wave\""},
        {head + "{\"f\":1,\"s\":\"x\",\"in\":[[\"down\",-1,7,0,0]]}\n",
         "rec.jsonl: line 5: a pointer event is not"},
        {head + "{\"f\":1,\"s\":\"x\",\"in\":[[\"key_up\",\"f13\"]]}\n",
         "line 5: a key event names no known key"},
        {head + "{\"f\":1,\"s\":\"x\",\"inn\":[]}\n", "rec.jsonl: line 5: unknown key \"inn\""},
        {head + "{\"f\":1}\n", "rec.jsonl: line 5: \"s\" is missing"},
        {head + "{\"state\":\"../prefs.db\",\"text\":\"\"}\n",
         "line 5: the state file \"../prefs.db\" is not a plain"},
        {head + "{\"pref\":\"Coins\",\"int\":1,\"string\":\"1\"}\n",
         "line 5: the entry \"Coins\" needs one of"},
        {head + frame1 + "{\"end\":{\"frames\":2}}\n",
         "line 6: the end line counts 2 frames, the file has 1"},
        {head + frame1 + "{\"end\":{\"frames\":1}}\n" + frame1, "line 7: a line after the end line"},
        {head + frame1 + "{\"pref\":\"a\",\"int\":1}\n", "line 6: a start line after the first frame"},
        {std::string("{\"posewall_replay\":1}\n") + frame1, "line 2: a frame before the \"build\" line"},
        {std::string("{\"posewall_replay\":1}\n"), "rec.jsonl: no \"build\" line"},
        {head + "{\"f\":1,\"s\":\"x\",\"dt\":-1}\n", "line 5: \"dt\" is not a frame length"},
    };
    // Text that is wrongly accepted fails here too: Parsed then gives "ok", which contains none of
    // the expected errors.
    for (const Case& c : cases) {
        const std::string got = Parsed(c.text);
        EXPECT_NE(got.find(c.error), std::string::npos) << c.text << "\n gave: " << got;
    }
    // A recorder stopped mid-line leaves the frames before it standing.
    EXPECT_EQ(Parsed(head + frame1 + "{\"f\":2,\"s\":\"x"), "ok");
}

TEST(ReplayOptions, TheRecordingDecidesWhatAReplayDoes) {
    for (const char* option : {"--seed", "--device", "--frames"}) {
        // --device takes a profile name and the other two take numbers, so each value is fitting
        // in itself and the error can come from the combination with --replay alone.
        const std::string value = std::string(option) == "--device" ? "iphone" : "3";
        app::ParseResult r = app::ParseOptions({"--replay", "rec.jsonl", option, value});
        EXPECT_EQ(r.error, std::string(option) + " does not go with --replay: the recording decides it");
    }
    EXPECT_NE(app::ParseOptions({"--replay", "a", "--record", "b"}).error, "");
    // An empty error means the options were accepted. A replay may still choose where it runs and
    // where its data goes.
    EXPECT_EQ(app::ParseOptions({"--replay", "a", "--headless", "--data-dir", "d"}).error, "");
    EXPECT_EQ(app::ParseOptions({"--record", "a", "--autoplay", "--levels", "2", "--seed", "1"}).error, "");
}

// ---------------------------------------------------------------- the program

struct ProgramRun {
    // Stays -1 until a program has been run, which matches none of the exit codes the tests expect
    // (0, 1 and 2).
    int exitCode = -1;
    // The bot's report without the wall time, and the program's own notes apart.
    std::vector<std::string> report, notes;
};

// Waits for the program first and reads its output afterwards, so the text is complete. Lines are
// then sorted by their beginning: "posewall: " goes to the notes, warnings and the line with the
// elapsed time are dropped, and the rest forms the report. Two runs' reports can therefore be
// compared whole.
ProgramRun Program(const std::vector<std::string>& args, const std::filesystem::path& output) {
    const pid_t pid = SpawnProgram(POSEWALL_PROGRAM, args, output);
    ProgramRun run{WaitForChild(pid, std::chrono::seconds(180)), {}, {}};
    std::istringstream in(engine::test::ReadBytes(output));
    for (std::string line; std::getline(in, line);) {
        // This test comes first, so a line of the program's own is kept as a note even if it also
        // contains the phrase that would drop it from the report.
        if (line.starts_with("posewall: "))
            run.notes.push_back(line);
        else if (!line.starts_with("warning: ") && line.find(" of game time in ") == std::string::npos)
            run.report.push_back(line);
    }
    return run;
}

// The event log's lines without their time stamps.
std::vector<nlohmann::json> EventLog(const std::filesystem::path& file, const char* stamp) {
    // The key of the time stamp is a parameter because the two logs name it differently:
    // "client_ts" for analytics, "ts" for remote config. Text without lines gives an empty list,
    // not an error.
    std::vector<nlohmann::json> out;
    std::istringstream in(engine::test::ReadBytes(file));
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        j.erase(stamp);
        // The stamp may sit at the top of the line or inside its "event" object, so both places
        // are cleared. The contains check comes first because indexing a missing key would add a
        // null "event" to the line.
        if (j.contains("event") && j["event"].is_object()) j["event"].erase(stamp);
        out.push_back(std::move(j));
    }
    return out;
}

// Line endings are dropped, and index i holds line i + 1 of the file. Write puts an ending back
// after each line.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::istringstream in(engine::test::ReadBytes(file));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Replaces any earlier content. The stream closes on return, so a program started afterwards reads
// the whole file.
void Write(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
}

// The text has to lie within a single note; a phrase spread over two output lines is not found.
bool Has(const std::vector<std::string>& notes, const std::string& text) {
    for (const std::string& n : notes)
        if (n.find(text) != std::string::npos) return true;
    return false;
}

// The recording is shared, so tests leave run.jsonl as it is and write altered copies under names
// of their own. Each replay also needs a folder name not used before, since a folder that already
// holds progress is refused.
class ReplayProgram : public testing::Test {
protected:
    // One short recorded autoplay serves every test: three levels, with mistakes, so that a replay
    // goes through losses, the failure screen's choices and the next level.
    static void SetUpTestSuite() {
        // Must come before the run, because Dir and Recording read this pointer. A failed
        // recording is not reported here; the tests that use it check its exit code first.
        s_tmp = new engine::test::TempDir();
        s_recorded =
            Program({"--headless", "--autoplay", "--levels", "3", "--fast", "--mistakes", "0.3", "--seed",
                     "5", "--data-dir", (Dir() / "rec").string(), "--record", Recording().string()},
                    Dir() / "rec.txt");
    }
    static void TearDownTestSuite() {
        delete s_tmp;
        s_tmp = nullptr;
    }
    static std::filesystem::path Dir() { return s_tmp->Path(); }
    static std::filesystem::path Recording() { return Dir() / "run.jsonl"; }
    // The name serves twice: "short" gives the data folder short and the output file short.txt
    // beside it. The output stays outside the folder, which has to be new or empty.
    static ProgramRun Replay(const std::filesystem::path& file, const std::string& name) {
        return Program({"--headless", "--replay", file.string(), "--data-dir", (Dir() / name).string()},
                       Dir() / (name + ".txt"));
    }

    static inline engine::test::TempDir* s_tmp = nullptr;
    static inline ProgramRun s_recorded;
};

TEST_F(ReplayProgram, AReplayRepeatsTheLinesAndTheAnalyticsEventsOfTheRecordedRun) {
    ASSERT_EQ(s_recorded.exitCode, 0) << testing::PrintToString(s_recorded.notes);
    // Counts the report's won and lost lines. With --levels 3 there must be three, so a recording
    // that stopped early is not taken as the basis for the comparison.
    const auto runs =
        std::count_if(s_recorded.report.begin(), s_recorded.report.end(), [](const std::string& l) {
            return l.find("  won: ") != std::string::npos || l.find("  lost: ") != std::string::npos;
        });
    ASSERT_EQ(runs, 3) << testing::PrintToString(s_recorded.report);
    EXPECT_TRUE(Has(s_recorded.notes, "posewall: recorded ")) << testing::PrintToString(s_recorded.notes);

    const ProgramRun replay = Replay(Recording(), "replay");
    ASSERT_EQ(replay.exitCode, 0) << testing::PrintToString(replay.notes);
    // Line by line and in order. This can hold because Program has already removed the line with
    // the elapsed time.
    EXPECT_EQ(replay.report, s_recorded.report);
    EXPECT_TRUE(Has(replay.notes, " frames as recorded (")) << testing::PrintToString(replay.notes);
    // The same program recorded and replays, so the build in the file matches. The altered
    // recording in the next test shows the opposite.
    EXPECT_FALSE(Has(replay.notes, "another build")) << testing::PrintToString(replay.notes);

    const auto recordedEvents = EventLog(Dir() / "rec" / "analytics_events.jsonl", "client_ts");
    const auto replayedEvents = EventLog(Dir() / "replay" / "analytics_events.jsonl", "client_ts");
    // Two empty logs would also compare equal, so the recorded one must first be shown to hold
    // events.
    ASSERT_GT(recordedEvents.size(), 10u);
    EXPECT_EQ(replayedEvents, recordedEvents);
    EXPECT_EQ(EventLog(Dir() / "replay" / "remoteconfig_events.jsonl", "ts"),
              EventLog(Dir() / "rec" / "remoteconfig_events.jsonl", "ts"));
    // A replay starts from the recorded progress; a folder that holds progress is not overwritten.
    const ProgramRun again = Replay(Recording(), "replay");
    // Exit code 2 means the replay was refused at the start. A replay that ran but diverged, or
    // ran out of input, ends with 1.
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(Has(again.notes, "needs a new or empty folder")) << testing::PrintToString(again.notes);
}

TEST_F(ReplayProgram, AnAlteredInputIsNamedAsTheFrameWhereTheReplayDiverges) {
    ASSERT_EQ(s_recorded.exitCode, 0);
    std::vector<std::string> lines = Lines(Recording());
    // The first drag of the figure: a press, then moves; its second move goes 200 pixels further.
    size_t at = 0;
    int moves = 0;
    uint64_t frame = 0;
    // A frame of 0 stands for "not found yet": the loop ends once a frame number is stored, and
    // the assertion below fails if none was.
    for (size_t i = 0; i < lines.size() && !frame; ++i) {
        if (lines[i].find("[\"move\",") == std::string::npos) continue;
        // Counts lines, not events, so several moves within one frame count once. The first such
        // line is left alone and the second is altered.
        if (++moves < 2) continue;
        nlohmann::json j = nlohmann::json::parse(lines[i]);
        // Entry 0 is the frame's first event, and its element 3 is the first coordinate, after the
        // kind, the pointer id and one more number. A position of 540.1 becomes 740.1.
        j["in"][0][3] = j["in"][0][3].get<double>() + 200.0;
        frame = j["f"].get<uint64_t>();
        // The line is written back with its keys in alphabetical order, so it may no longer begin
        // with "f". The replay has to find the keys in any order.
        lines[i] = j.dump();
        at = i;
    }
    ASSERT_NE(frame, 0u) << "the recording has no drag";
    // And it claims another build made it.
    for (std::string& l : lines)
        if (l.starts_with("{\"build\":"))
            l = "{\"build\":{\"version\":\"0.0.1\",\"program\":\"old\",\"data\":\"old\"}}";
    const std::filesystem::path altered = Dir() / "altered.jsonl";
    Write(altered, lines);

    const ProgramRun replay = Replay(altered, "altered");
    EXPECT_EQ(replay.exitCode, 1);
    // The note must name the altered frame itself, not a later one, so the difference has to show
    // in the very frame that received the input.
    const std::string expected = "replay diverged at frame " + std::to_string(frame) + " (";
    EXPECT_TRUE(Has(replay.notes, expected)) << lines[at] << "\n" << testing::PrintToString(replay.notes);
    EXPECT_TRUE(Has(replay.notes, "the figure")) << testing::PrintToString(replay.notes);
    // A recording from another build is reported but not refused: the replay still ran as far as
    // the altered frame, and the exit code 1 comes from the divergence.
    EXPECT_TRUE(Has(replay.notes, "recorded by another build (0.0.1"))
        << testing::PrintToString(replay.notes);
}

TEST_F(ReplayProgram, ARecordingThatRunsOutOrWasCutShortSaysSo) {
    ASSERT_EQ(s_recorded.exitCode, 0);
    std::vector<std::string> lines = Lines(Recording());
    ASSERT_TRUE(lines.back().starts_with("{\"end\":"));
    // 100 frames fewer: with its end line the replayed run has not ended where the input stops...
    lines.erase(lines.end() - 101, lines.end() - 1);
    // The erased range stops just short of the end line, which stays last. The last frame kept is
    // therefore the second line from the end.
    const uint64_t last = nlohmann::json::parse(lines[lines.size() - 2])["f"].get<uint64_t>();
    // The count is rewritten to fit the shorter file. With the old one the parser would refuse the
    // file, and the replay would never reach the end of its input. Frame numbers rise by one, so
    // the last number serves as the count.
    lines.back() = "{\"end\":{\"frames\":" + std::to_string(last) + "}}";
    Write(Dir() / "short.jsonl", lines);
    const ProgramRun ranOut = Replay(Dir() / "short.jsonl", "short");
    EXPECT_EQ(ranOut.exitCode, 1);
    EXPECT_TRUE(Has(ranOut.notes, "the recording's input ran out after frame " + std::to_string(last)))
        << testing::PrintToString(ranOut.notes);

    // ...and without it, the recording was cut short (the recorder was killed): matched so far.
    lines.pop_back();
    Write(Dir() / "cut.jsonl", lines);
    const ProgramRun cut = Replay(Dir() / "cut.jsonl", "cut");
    // The same frames ended with 1 above. The missing end line alone turns running out of input
    // into a recording that was cut short and matched as far as it goes.
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_TRUE(Has(cut.notes, "was cut short at frame " + std::to_string(last)))
        << testing::PrintToString(cut.notes);

    // A malformed recording is refused before anything runs, naming its line.
    lines[2] = "{\"run\":{\"seed\":\"five\"}}";
    Write(Dir() / "bad.jsonl", lines);
    const ProgramRun bad = Replay(Dir() / "bad.jsonl", "bad");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(Has(bad.notes, "bad.jsonl: line 3: \"run.seed\" is not a whole number"))
        << testing::PrintToString(bad.notes);
}

TEST_F(ReplayProgram, ARunWithoutTheBotRepeatsWithTheLengthsItsFramesHad) {
    // Frames timed by the real clock, as in a window: each length is kept and replayed.
    const ProgramRun recorded =
        Program({"--headless", "--frames", "90", "--data-dir", (Dir() / "plain").string(), "--record",
                 (Dir() / "plain.jsonl").string()},
                Dir() / "plain.txt");
    ASSERT_EQ(recorded.exitCode, 0) << testing::PrintToString(recorded.notes);
    size_t lengths = 0;
    for (const std::string& l : Lines(Dir() / "plain.jsonl"))
        lengths += l.find("\"dt\":") != std::string::npos;
    // One match comes from the "run" line, which has a "dt" of its own. A second is needed to show
    // that at least one frame recorded its own length.
    EXPECT_GT(lengths, 1u) << "measured frames differ in length";
    const ProgramRun replay = Replay(Dir() / "plain.jsonl", "plain-replay");
    EXPECT_EQ(replay.exitCode, 0) << testing::PrintToString(replay.notes);
    EXPECT_TRUE(Has(replay.notes, "replayed 90 frames as recorded")) << testing::PrintToString(replay.notes);
}

TEST_F(ReplayProgram, ASessionRecordedInTheWindowReplaysHeadless) {
    // Drawn offscreen without a display: the window's frontend, with full-screen ads on its screen.
    unsetenv("DISPLAY");
    // These are removed from the test process itself and not put back, so tests that run later in
    // the same process do without them too.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // Has no --headless, so the window's frontend makes the recording. Replay adds that option
    // itself, which makes the second run headless.
    const ProgramRun recorded =
        Program({"--frames", "40", "--screenshot", (Dir() / "window.png").string(), "--data-dir",
                 (Dir() / "window").string(), "--record", (Dir() / "window.jsonl").string()},
                Dir() / "window.txt");
    // Both conditions are needed: exit code 2 alone may have another cause, and that must still
    // fail at the assertion below instead of skipping the test.
    if (recorded.exitCode == 2 && Has(recorded.notes, "OpenGL"))
        GTEST_SKIP() << "no offscreen GL here: " << testing::PrintToString(recorded.notes);
    ASSERT_EQ(recorded.exitCode, 0) << testing::PrintToString(recorded.notes);
    // The replay is headless and gets just this file and a folder, so the fact that ads were shown
    // on the screen has to be in the recording.
    EXPECT_NE(engine::test::ReadBytes(Dir() / "window.jsonl").find("\"ads_on_screen\":true"),
              std::string::npos);
    const ProgramRun replay = Replay(Dir() / "window.jsonl", "window-replay");
    EXPECT_EQ(replay.exitCode, 0) << testing::PrintToString(replay.notes);
    EXPECT_TRUE(Has(replay.notes, "replayed 40 frames as recorded")) << testing::PrintToString(replay.notes);
}

}  // namespace

namespace {

// The events a frame sent are part of its record: one changed in the file makes the replay stop at
// that frame and say which event differs.
TEST_F(ReplayProgram, AnAlteredEventIsNamedAsTheFrameWhereTheReplayDiverges) {
    ASSERT_EQ(s_recorded.exitCode, 0);
    std::vector<std::string> lines = Lines(Recording());
    uint64_t frame = 0;
    for (std::string& line : lines) {
        // Passes over the start lines and the end line without parsing them; frame lines are
        // written with "f" first.
        if (!line.starts_with("{\"f\":")) continue;
        nlohmann::json j = nlohmann::json::parse(line);
        // The order matters: the key must exist before it is indexed, and the list must have an
        // entry before its first one is read. A frame whose first event has no "event_id" is
        // passed over.
        if (!j.contains("ev") || j["ev"].empty() || !j["ev"][0].contains("event_id")) continue;
        // The frame's input and its "s" value stay as recorded, so the comparison of events is
        // what has to stop the replay.
        j["ev"][0]["event_id"] = "altered:event";
        frame = j["f"].get<uint64_t>();
        line = j.dump();
        break;
    }
    ASSERT_NE(frame, 0u) << "the recording has no events";
    const std::filesystem::path altered = Dir() / "altered-event.jsonl";
    Write(altered, lines);

    const ProgramRun replay = Replay(altered, "altered-event");
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_TRUE(Has(replay.notes, "replay diverged at frame " + std::to_string(frame) + " ("))
        << testing::PrintToString(replay.notes);
    // This text exists in the altered file alone, so finding it shows that the note quotes the
    // event from the recording.
    EXPECT_TRUE(Has(replay.notes, "altered:event")) << testing::PrintToString(replay.notes);
}

}  // namespace
