// The autoplay bot playing the main scene through the input alone, and the program's --autoplay run
// as a player meets it: its lines, its repeatability under a seed and the progress it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Time.h"
#include "sdk/adsim/TestAdScreen.h"
#include "shop/ShopCatalogues.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/ScreensFixture.h"

using namespace testing_support;

namespace {

class Autoplay : public ScreensFixture {
protected:
    // Loads the main scene and lets the bot play until it has reported `runs` runs.
    std::vector<app::AutoplayRun> Play(int runs, double mistakes, double maxSeconds = 240.0) {
        app::AutoplayOptions o;
        o.levels = runs;
        o.mistakes = mistakes;
        o.seed = 3;
        o.shopEvery = 0;
        app::AutoplayBot bot(o);
        PlayWith(bot, maxSeconds);
        return bot.Runs();
    }
    void PlayWith(app::AutoplayBot& bot, double maxSeconds) {
        engine::SceneManager::LoadScene("Main");
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0) && !bot.Finished(); ++f) {
            bot.Tick();
            Step(1);
        }
        EXPECT_EQ(bot.Stuck(), "");
        EXPECT_TRUE(bot.Finished());
    }
    // Two runs without mistakes, a shop visit before the second, and 700 coins to spend there.
    app::AutoplayOptions ShopVisitor() {
        GGame::Game::User().Coins.SetValue(700);
        app::AutoplayOptions o;
        o.levels = 2;
        o.mistakes = 0.0;
        o.seed = 3;
        o.shopEvery = 1;
        return o;
    }
    // A shop visit of the second run, and the level ending under it (see the tests below).
    void EndLevelUnderAShopVisit(bool skinReward);
};

TEST_F(Autoplay, PlaysLevelOneFromTheFirstPressToTheSuccessScreenAndTapsThroughToLevelTwo) {
    const std::vector<app::AutoplayRun> runs = Play(1, 0.0);
    ASSERT_EQ(runs.size(), 1u);
    const app::AutoplayRun& r = runs[0];
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.name, "Level_001");
    EXPECT_TRUE(r.won) << r.why;
    EXPECT_EQ(r.wallsPassed, r.walls);
    EXPECT_EQ(r.why, "all 10 glass figures matched");
    EXPECT_EQ(r.multiple, 11);
    EXPECT_EQ(r.bestCombo, r.walls - 1) << "every wall but the last raises the combo";
    EXPECT_GT(r.gems, 0);
    EXPECT_EQ(r.then, "next");
    // Each gem paid a coin on landing, and the success screen paid it ten times more.
    EXPECT_EQ(r.coinsAtEnd, r.gems);
    EXPECT_EQ(r.coinsAfter, r.gems * 11);
    EXPECT_EQ(Played("victory_03"), 1);

    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    EXPECT_EQ(gp()->CurrentLevel, 2);
    EXPECT_EQ(gp()->realLevel, 1);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
}

// A page steps the bot from its own animation frames, one frame a step; once the runs are played a
// step runs nothing, and the summary is the session's at its end.
TEST_F(Autoplay, ASessionSteppedByItsCallerPlaysItsRunsAndThenRunsNothing) {
    engine::SceneManager::LoadScene("Main");
    app::AutoplayOptions o;
    o.levels = 1;
    o.mistakes = 0.0;
    o.seed = 3;
    o.shopEvery = 0;
    std::ostringstream out, err;
    app::AutoplaySession session(world(), o, out, err);
    int steps = 0;
    while (steps < 240 * 60 && session.Step()) ++steps;
    ASSERT_TRUE(session.bot().Finished()) << err.str();
    const uint64_t frames = engine::Time::frameCount();
    EXPECT_FALSE(session.Step());
    EXPECT_EQ(engine::Time::frameCount(), frames) << "no frame after the end";
    EXPECT_EQ(session.Finish(), 0) << err.str();
    EXPECT_NE(out.str().find("1 runs: 1 won, 0 lost; level 1 -> 2"), std::string::npos) << out.str();
    EXPECT_GT(steps, 60) << "one frame a step";
}

TEST_F(Autoplay, AWrongPoseLosesAtItsWallAndNoThanksReplaysTheLevel) {
    const std::vector<app::AutoplayRun> runs = Play(1, 1.0);
    ASSERT_EQ(runs.size(), 1u);
    const app::AutoplayRun& r = runs[0];
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.wallsPassed, 0);
    EXPECT_TRUE(r.why.starts_with("hit wall 1/6 (posed ")) << r.why;
    EXPECT_NE(r.why.find(", cut for "), std::string::npos) << r.why;
    EXPECT_EQ(r.then, "replay");
    EXPECT_EQ(Played("defeat_04"), 1);

    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    EXPECT_EQ(gp()->CurrentLevel, 1);
    EXPECT_EQ(gp()->LevelData.Name, "Level_001");
    EXPECT_FALSE(gp()->gamestart) << "the replay waits for its first press";
}

TEST_F(Autoplay, ALevelLostAgainIsRevivedThenSkippedByVideo) {
    const std::vector<app::AutoplayRun> runs = Play(3, 1.0);
    ASSERT_EQ(runs.size(), 3u);
    for (const app::AutoplayRun& r : runs) {
        EXPECT_EQ(r.level, 1);
        EXPECT_FALSE(r.won);
    }
    EXPECT_EQ(runs[0].then, "replay");
    EXPECT_EQ(runs[1].then, "revive by video: watched, played on");
    EXPECT_EQ(runs[2].via, "revived at wall 1/" + std::to_string(runs[2].walls))
        << "the revived run goes on at the wall it hit, without a reset";
    EXPECT_EQ(runs[2].then, "skip by video: watched");
    EXPECT_EQ(gp()->CurrentLevel, 2);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
    EXPECT_EQ(gp()->ResetCount, 0);
}

TEST_F(Autoplay, InAWindowItWatchesEachFullScreenAdToTheEndAndClosesIt) {
    // As in a window: the ads wait on screen for their close button instead of deciding by dice.
    adsim::TestAdScreen::Install();
    const std::vector<app::AutoplayRun> runs = Play(3, 1.0);
    adsim::TestAdScreen* screen = adsim::TestAdScreen::Find();
    adsim::TestAdScreen::Uninstall();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].then, "revive by video: watched, played on");
    EXPECT_EQ(runs[2].then, "skip by video: watched");
    ASSERT_NE(screen, nullptr) << "the videos were shown on the screen";
    EXPECT_FALSE(screen->showing());
}

TEST_F(Autoplay, FromLevelThreeTheSkipButtonPassesALevelLostTwice) {
    GGame::Game::User().SetLevelNum(3);
    const std::vector<app::AutoplayRun> runs = Play(3, 1.0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0].won);
    EXPECT_FALSE(runs[1].won);
    EXPECT_TRUE(runs[2].won);
    EXPECT_TRUE(runs[2].why.starts_with("skipped by video at wall ")) << runs[2].why;
    EXPECT_EQ(runs[2].then, "next");
    EXPECT_EQ(gp()->CurrentLevel, 4);
}

// The skip video pauses the game: the bot waits for it rather than playing the walls behind it, and
// after a video closed early it plays the level as ever.
struct SkipVideoCase {
    const char* name;
    bool watched;
    const char* why;
};

class AutoplaySkipVideo : public Autoplay, public ::testing::WithParamInterface<SkipVideoCase> {};

TEST_P(AutoplaySkipVideo, IsWaitedForAndAfterOneNotWatchedTheLevelIsPlayed) {
    const SkipVideoCase& c = GetParam();
    GGame::Game::User().SetLevelNum(3);
    SetViewer("rewarded", c.watched ? Viewer::Watches : Viewer::ClosesEarly);
    const std::vector<app::AutoplayRun> runs = Play(3, 1.0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].won, c.watched);
    EXPECT_NE(runs[2].why.find(c.why), std::string::npos) << runs[2].why;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoplaySkipVideo,
                         ::testing::Values(SkipVideoCase{"Watched", true, "skipped by video at wall 1/"},
                                           SkipVideoCase{"ClosedEarly", false,
                                                         "after a skip video not watched"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Autoplay, EveryFewRunsItGoesHomeSwitchesTheSettingsAndPlaysALevelFromTheList) {
    const std::vector<app::AutoplayRun> runs = Play(9, 0.0, 600.0);
    ASSERT_EQ(runs.size(), 9u);
    const std::string settings = "home: settings, sound off/on, vibration off/on; list 1 - 11, chose ";
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(runs[i].won) << runs[i].why;
        if (i != 3 && i != 8) {
            EXPECT_EQ(runs[i].via, "");
        }
    }
    // The first visit plays on at the newest level; the second plays a passed one again, which
    // leaves the newest level where it was.
    EXPECT_EQ(runs[3].via, settings + "4 (newest)");
    EXPECT_EQ(runs[3].level, 4);
    EXPECT_TRUE(runs[8].via.starts_with(settings)) << runs[8].via;
    EXPECT_TRUE(runs[8].via.ends_with(std::to_string(runs[8].level) + " (passed, played again)"))
        << runs[8].via;
    EXPECT_LT(runs[8].level, 9);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 9);
    EXPECT_EQ(gp()->CurrentLevel, 9) << "after the replay's pass, on at the newest";
    EXPECT_EQ(EventCount("homepage:set:sound"), 4);
    EXPECT_EQ(EventCount("homepage:set:vibrate"), 4);
    EXPECT_TRUE(GGame::Game::User().SoundEnable.Value());
    EXPECT_TRUE(GGame::Game::User().VibratorEnable.Value());
}

TEST_F(Autoplay, ABotMadeLateInARunningWorldTakesOverTheLevelWaitingThere) {
    StartMain();
    StepSeconds(130.0);  // longer than the bot waits for progress before it gives up
    app::AutoplayOptions o;
    o.levels = 1;
    o.mistakes = 0.0;
    app::AutoplayBot bot(o);
    for (int f = 0; f < 120 * 60 && !bot.Finished() && bot.Stuck().empty(); ++f) {
        bot.Tick();
        Step(1);
    }
    EXPECT_EQ(bot.Stuck(), "");
    ASSERT_EQ(bot.Runs().size(), 1u);
    EXPECT_TRUE(bot.Runs()[0].won);
    EXPECT_EQ(bot.Runs()[0].level, 1);
}

// Between two runs the shop opens through the HUD's button: the bot buys in catalogue order what
// its coins pay for, unlocks the cheapest video item, and a new start of the game finds it all owned.
TEST_F(Autoplay, VisitsTheShopBuysWhatItCanAffordUnlocksAnItemByVideoAndTheNextStartFindsThem) {
    const app::AutoplayOptions o = ShopVisitor();
    app::AutoplayBot bot(o);
    PlayWith(bot, 300.0);
    const app::ShopVisit& shop = bot.Shop();
    const std::string line = app::FormatShop(shop);
    EXPECT_EQ(shop.Visits(), 1);
    EXPECT_EQ(shop.VideoProblem(), "");
    ASSERT_FALSE(shop.Purchases().empty());
    ShopCars& cars = *ShopCatalogues::Cars();
    ShopControls& controls = *ShopCatalogues::Controls();
    // In catalogue order the first thing the coins pay for is car 1 at 200.
    EXPECT_EQ(shop.Purchases().front().item, "car 1 " + cars.DataList[1].Name);
    EXPECT_EQ(shop.Purchases().front().coins, 200);
    int32_t spent = 0;
    int byVideo = 0;
    for (const app::ShopPurchase& p : shop.Purchases()) {
        spent += p.coins;
        byVideo += p.videos > 0;
    }
    EXPECT_EQ(byVideo, 1) << line;
    // Every purchase is an item owned now, and the last one got is current.
    const app::ShopOwned owned = app::ShopOwned::Now();
    const app::ShopOwned& was = shop.OwnedAtStart();
    EXPECT_EQ(owned.cars + owned.colours + owned.controls - was.cars - was.colours - was.controls,
              static_cast<int>(shop.Purchases().size()))
        << line;
    EXPECT_TRUE(line.starts_with("shop: 1 visit; bought car 1 ")) << line;
    // A fresh player owns the first car, every car's first colour and the first control.
    EXPECT_EQ(was.cars, 1);
    EXPECT_EQ(was.colours, was.carCount);
    EXPECT_EQ(was.controls, 1);
    const std::vector<app::AutoplayRun>& runs = bot.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].coinsAtEnd, runs[0].coinsAfter - spent + runs[1].gems)
        << "the visit before the second run's first press spent what it bought for";
    EXPECT_GE(runs[1].walls, 1);
    EXPECT_TRUE(runs[1].won) << "the shop's taps did not start the run behind it: " << runs[1].why;

    // The next start of the game: the catalogues are read again from the store.
    const int32_t currentCar = cars.GetCurrent();
    const int32_t currentControl = controls.GetCurrent();
    Relaunch();
    app::AutoplayBot next(o);
    EXPECT_EQ(next.Shop().OwnedAtStart(), owned);
    EXPECT_EQ(ShopCatalogues::Cars()->GetCurrent(), currentCar);
    EXPECT_EQ(ShopCatalogues::Controls()->GetCurrent(), currentControl);
}

// Headless the game runs on during a video, so a skip video's reward can end a level while the
// bot's shop visit is open over it, and at a fifth level the skin reward then hides the whole
// interface, shop and all: the reward is answered, the visit finished, and the run goes on from
// the success screen below.
void Autoplay::EndLevelUnderAShopVisit(bool skinReward) {
    const app::AutoplayOptions o = ShopVisitor();
    app::AutoplayBot bot(o);
    engine::SceneManager::LoadScene("Main");
    for (int f = 0; f < 240 * 60 && !bot.Shop().Active(); ++f) {
        bot.Tick();
        Step(1);
    }
    ASSERT_TRUE(bot.Shop().Active()) << "the bot never opened the shop";
    // A few taps into the visit, then the level ends as the skip reward ends it.
    for (int f = 0; f < 30; ++f) {
        bot.Tick();
        Step(1);
    }
    ASSERT_TRUE(bot.Shop().OnScreen());
    GamePlay::Instance->GameSuccess();
    if (skinReward) {
        GamePlay::Instance->ShowSkinReward();
        ASSERT_FALSE(bot.Shop().OnScreen());
    }
    for (int f = 0; f < 240 * 60 && !bot.Finished() && bot.Stuck().empty(); ++f) {
        bot.Tick();
        Step(1);
    }
    EXPECT_EQ(bot.Stuck(), "");
    ASSERT_TRUE(bot.Finished());
    EXPECT_FALSE(bot.Shop().OnScreen());
    ASSERT_EQ(bot.Runs().size(), 2u);
    EXPECT_TRUE(bot.Runs()[1].won) << bot.Runs()[1].why;
    EXPECT_EQ(bot.Runs()[1].then, skinReward ? "next; skin reward: car 2 taken by video" : "next");
}

TEST_F(Autoplay, AShopVisitOverALevelThatEndsUnderItIsFinishedAndTheRunsGoOn) {
    EndLevelUnderAShopVisit(false);
}

TEST_F(Autoplay, AShopHiddenByTheSkinRewardWaitsForItAndIsThenClosed) {
    EndLevelUnderAShopVisit(true);
}

// Nothing that a level brings stays behind when the next load replaces it: a level played again
// after others starts with as many live objects as before. (The lowest count of its runs: a gem
// still flying to the counter from the run before counts too.)
TEST_F(Autoplay, ALevelPlayedAgainAfterOthersStartsWithTheSameCountOfLiveObjects) {
    using Counts = std::map<int32_t, size_t>;
    auto play = [&](int runs) {
        Counts lowest;
        app::AutoplayOptions o;
        o.levels = runs;
        o.mistakes = 1.0;  // lost, replayed, revived, skipped: every way into a level
        o.seed = 4;
        app::AutoplayBot bot(o);
        bot.onRun = [&](const app::AutoplayRun& run) {
            if (run.objectsAtStart == 0) return;  // no press of its own: nothing settled to count
            auto [it, fresh] = lowest.emplace(run.level, run.objectsAtStart);
            if (!fresh) it->second = std::min(it->second, run.objectsAtStart);
        };
        for (int f = 0; f < 600 * 60 && !bot.Finished() && bot.Stuck().empty(); ++f) {
            bot.Tick();
            Step(1);
        }
        EXPECT_EQ(bot.Stuck(), "");
        return lowest;
    };
    // Back to the first level, as a new session at a lower level would be.
    auto back = [&] {
        GGame::Game::User().SetLevelNum(1);
        gp()->Restart();
        Step(3);
    };
    engine::SceneManager::LoadScene("Main");
    // The first pass makes what a session keeps once made (the banner, the ad screens); the two
    // after it must match.
    play(6);
    back();
    const Counts first = play(6);
    back();
    const Counts again = play(6);
    ASSERT_GE(first.size(), 2u);
    for (const auto& [level, count] : first) {
        ASSERT_TRUE(again.contains(level)) << "level " << level;
        EXPECT_EQ(again.at(level), count) << "level " << level;
        EXPECT_GT(count, 0u);
    }
}

struct ProgramRun {
    int exitCode;
    std::vector<std::string> lines;
};

pid_t SpawnAutoplay(const std::filesystem::path& dataDir, const std::filesystem::path& output,
                    const char* runs, const char* mistakes, const char* seed,
                    std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--autoplay", "--levels",      runs,
                                     "--fast",     "--mistakes", mistakes,        "--seed",
                                     seed,         "--data-dir", dataDir.string()};
    args.insert(args.end(), more.begin(), more.end());
    return SpawnProgram(POSEWALL_PROGRAM, args, output);
}

ProgramRun ReadRun(int exitCode, const std::filesystem::path& output) {
    ProgramRun run{exitCode, {}};
    std::istringstream in(engine::test::ReadBytes(output));
    // The report; warnings of the log (stderr, in the same file) are not part of it.
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("warning: ")) run.lines.push_back(line);
    return run;
}

ProgramRun AutoplayRuns(const std::filesystem::path& dataDir, const std::filesystem::path& output,
                        const char* runs, const char* mistakes, const char* seed) {
    const pid_t pid = SpawnAutoplay(dataDir, output, runs, mistakes, seed);
    return ReadRun(WaitForChild(pid, std::chrono::seconds(120)), output);
}

ProgramRun Autoplay3(const std::filesystem::path& dataDir, const std::filesystem::path& output) {
    return AutoplayRuns(dataDir, output, "3", "0.3", "5");
}

TEST(AutoplayProgram, ASeededRunRepeatsExactlyAndTheNextRunGoesOnFromItsProgress) {
    engine::test::TempDir tmp;
    ProgramRun a = Autoplay3(tmp.Path() / "a", tmp.Path() / "a.txt");
    ProgramRun b = Autoplay3(tmp.Path() / "b", tmp.Path() / "b.txt");
    ASSERT_EQ(a.exitCode, 0);
    // The header, three runs, the shop's line, the summary of two lines and the screens shown.
    ASSERT_EQ(a.lines.size(), 8u) << testing::PrintToString(a.lines);
    EXPECT_NE(a.lines[0].find("walls"), std::string::npos);
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(a.lines[i].find("  won: ") != std::string::npos ||
                    a.lines[i].find("  lost: hit wall ") != std::string::npos)
            << a.lines[i];
    EXPECT_TRUE(a.lines[4].starts_with("shop: ")) << a.lines[4];
    EXPECT_TRUE(a.lines[5].starts_with("3 runs: ")) << a.lines[5];
    EXPECT_TRUE(a.lines[7].starts_with("screens: ")) << a.lines[7];
    EXPECT_NE(a.lines[7].find("GameScreen "), std::string::npos) << a.lines[7];
    // The second last line is the wall time; everything the game did is the same.
    a.lines.erase(a.lines.begin() + 6);
    b.lines.erase(b.lines.begin() + 6);
    EXPECT_EQ(a.lines, b.lines);

    // Where the summary says the first run ended, the second begins.
    const std::string& summary = a.lines[5];
    const size_t arrow = summary.find("-> ");
    ASSERT_NE(arrow, std::string::npos);
    const int reached = std::stoi(summary.substr(arrow + 3));
    const ProgramRun again = Autoplay3(tmp.Path() / "a", tmp.Path() / "again.txt");
    ASSERT_EQ(again.exitCode, 0);
    ASSERT_GE(again.lines.size(), 2u);
    EXPECT_EQ(std::stoi(again.lines[1]), reached) << again.lines[1];
}

// Thirty runs reach every screen the game offers along the way: the coin reward both ways, the
// skin reward, a revive countdown of each kind left to run out, a retry by video. (Whether a
// reward's video loaded is up to the ad stand-ins: this seed's run has both coin videos ready.)
TEST(AutoplayProgram, ThirtyRunsShowEveryScreenOfTheWay) {
    engine::test::TempDir tmp;
    const ProgramRun run = AutoplayRuns(tmp.Path() / "d", tmp.Path() / "out.txt", "30", "0.05", "1");
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run.lines);
    ASSERT_FALSE(run.lines.empty());
    const std::string& screens = run.lines.back();
    for (const char* name : {"CoinReward", "CompleteScreen", "FailScreen", "GameScreen", "ReviveScreen",
                             "ReviveScreen2", "SkinReward", "SuccScreen"})
        EXPECT_NE(screens.find(std::string(" ") + name + " "), std::string::npos) << name << ": " << screens;
    std::string all;
    for (const std::string& line : run.lines) all += line + "\n";
    for (const char* did : {"coin reward: +300 free", "coin reward: +900 by video", "let run out",
                            "retry by video watched", "skin reward: car "})
        EXPECT_NE(all.find(did), std::string::npos) << did << "\n" << all;
}

// Seeds whose runs once stood still for good: a level played again from the list, skipped from the
// HUD, lost during the video, revived, and then the pass of the skip under a bot that tapped the
// HUD's reset for ever (seed 22 stopped after run 58, seed 27 after 208, seed 8 after 688). Each
// plays its runs to the end now.
TEST(AutoplayProgram, SeedsThatOnceStoodStillPlayTheirRunsToTheEnd) {
    struct Case {
        const char* seed;
        const char* runs;
    };
    const Case cases[] = {{"8", "1000"}, {"22", "100"}, {"27", "1000"}};
    engine::test::TempDir tmp;
    std::vector<pid_t> children;
    for (const Case& c : cases)
        children.push_back(SpawnAutoplay(tmp.Path() / c.seed, tmp.Path() / (std::string(c.seed) + ".txt"),
                                         c.runs, "0.2", c.seed));
    for (size_t i = 0; i < children.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("seed ") + c.seed);
        const ProgramRun run = ReadRun(WaitForChild(children[i], std::chrono::minutes(10)),
                                       tmp.Path() / (std::string(c.seed) + ".txt"));
        EXPECT_EQ(run.exitCode, 0) << (run.lines.empty() ? "" : run.lines.back());
        const std::string summary = std::string(c.runs) + " runs: ";
        EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& l) {
            return l.starts_with(summary);
        })) << (run.lines.size() > 3 ? run.lines[run.lines.size() - 4] : "");
    }
}

// Without the offers (the build setting), every failure shows the failure screen and no reward
// scene or countdown opens, however the bot plays.
TEST(AutoplayProgram, WithoutTheOffersEveryFailureShowsTheFailureScreen) {
    engine::test::TempDir tmp;
    std::ifstream in(engine::BuildSettings::DefaultPath());
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["offers"] = false;
    const std::filesystem::path file = tmp.Path() / "settings.json";
    std::ofstream(file) << settings.dump();
    const pid_t pid = SpawnAutoplay(tmp.Path() / "d", tmp.Path() / "out.txt", "12", "0.3", "1",
                                    {"--settings", file.string()});
    const ProgramRun run = ReadRun(WaitForChild(pid, std::chrono::seconds(300)), tmp.Path() / "out.txt");
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run.lines);
    const std::string& screens = run.lines.back();
    for (const char* name : {"CoinReward", "CompleteScreen", "ReviveScreen", "ReviveScreen2", "SkinReward"})
        EXPECT_EQ(screens.find(std::string(" ") + name + " "), std::string::npos) << name << ": " << screens;
    int lost = 0;
    for (const std::string& line : run.lines) lost += line.find("  lost: ") != std::string::npos;
    ASSERT_GT(lost, 0);
    EXPECT_NE(screens.find("FailScreen " + std::to_string(lost)), std::string::npos) << screens;
}

}  // namespace
