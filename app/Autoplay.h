#pragma once
// The autoplay bot: plays the game as a person would, only through input. It drags the pointer to
// the pose each wall was cut for (read from the level's data file; with a chance of a wrong one),
// matches the glass figures it sees, and taps the screens' buttons through the UI event system:
// next on the success screen; on the failure screen replay first, then revive by video, then skip by
// video; the HUD's skip button on a level it keeps losing; after a revive it plays the run on from
// the wall it hit. Every few runs it visits the shop before the first press (ShopVisit). It reports
// every run of a level when the next one begins.
//
// Call Tick once before each frame of the world; it issues at most one pointer event per frame. A
// bot may be made at any time in a running world: it takes over the run it finds, and its patience
// with a game that shows no progress counts from its making. Progress is what the game does (its
// state, the level, the walls passed, the screens up, the coins), never the bot's own taps.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay/HomeTour.h"
#include "app/autoplay/OfferScreens.h"
#include "app/autoplay/ShopVisit.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/math/Vector.h"
#include "game/GlassPlayer.h"
#include "game/Level.h"
#include "game/LevelResource.h"

namespace engine {
class World;
}
class GamePlay;

namespace app {

struct AutoplayOptions {
    // Runs of a level to play and report.
    int levels = 10;
    // The chance of a wrong pose at each wall and each glass figure.
    double mistakes = 0.05;
    // Seeds the bot's own choices (wrong poses, reaction times).
    uint32_t seed = 1;
    // The shop is visited before the first press of a run once this many runs were reported since
    // the last visit; 0: never.
    int shopEvery = 3;
    // Extra report lines: what the store holds after each run and purchase; memory and live objects.
    bool reportSaves = false;
    bool reportMemory = false;
};

// One run of a level, from its start to the result screen and what the player did there.
struct AutoplayRun {
    int32_t level = 0;
    // Index of the table record played, and its level resource.
    int32_t record = 0;
    std::string name;
    int walls = 0;
    int wallsPassed = 0;
    bool won = false;
    // The game's reason, in the player's words: which wall was hit, how the bonus stage ended.
    std::string why;
    int bestCombo = 0;
    int gems = 0;
    int multiple = 0;
    double gameSeconds = 0.0;
    // The way on from the result screen, with the outcome of a video.
    std::string then;
    // Coins when the run ended and when the next one began (the success screen's bonus between).
    int32_t coinsAtEnd = 0, coinsAfter = 0;
    // The world's live objects at the run's first press: its level loaded and settled.
    size_t objectsAtStart = 0;
    // How the run was reached when not by the last run's way on: the visit to the home screen.
    std::string via;
};

class AutoplayBot {
public:
    explicit AutoplayBot(AutoplayOptions options);

    void Tick();
    // Every run asked for has been reported (the next run has begun, so the progress is kept).
    bool Finished() const { return m_reported >= m_options.levels; }
    // Set when the game showed no progress for a long while; the run should stop.
    const std::string& Stuck() const { return m_stuck; }
    // The runs reported last, oldest first: all of a short session, the last kKeptRuns of a long one
    // (whose report lines are its record), so a soak of thousands of levels holds its memory.
    static constexpr size_t kKeptRuns = 100;
    const std::vector<AutoplayRun>& Runs() const { return m_runs; }
    // Every run reported, and those of them won.
    int Reported() const { return m_reported; }
    int Won() const { return m_won; }
    // The level and the coins at the start of the first run.
    int32_t FirstLevel() const { return m_firstLevel; }
    int32_t CoinsAtStart() const { return m_coinsAtStart; }
    // The shop visits and what they got.
    const ShopVisit& Shop() const { return m_shop; }
    // Called with each run as it is reported.
    std::function<void(const AutoplayRun&)> onRun;
    // Screens shown so far, by class name.
    const std::map<std::string, int, std::less<>>& ScreensShown() const { return m_offers.Shown(); }

    // Where pose drags are pressed, as a fraction of the screen: the lower middle, clear of every
    // button of the HUD.
    static constexpr engine::Vector2 kDragPoint{0.5f, 0.26f};

private:
    enum class Phase { Idle, Playing, Result };
    // The way on tapped on the result screen.
    enum class Choice { None, Next, Replay, Revive, Skip };

    void Observe(GamePlay& gp);
    void BeginRun(GamePlay& gp, Level& level);
    // The revive video brought the run back: its lost part is reported and the rest played on.
    void ContinueRun(GamePlay& gp, Level& level);
    // Notes progress when what the game shows has changed since the last call.
    void WatchProgress(GamePlay* gp);
    void PlayRun(GamePlay& gp, Level& level);
    void EndRun(GamePlay& gp, Level& level, bool won);
    void OnResultScreen(GamePlay& gp);
    // Drives a shop visit when one is due or under way; false when the run may start.
    bool VisitShop();
    // The visit to the home screen when it is due; true while it acts.
    bool TourHome(GamePlay& gp);
    void Report();

    // A wrong pose by chance, or always when asked to.
    float ChoosePose(float right, bool& wrong, bool forceWrong = false);
    void DragPose(float from, float to);
    void Tap(engine::GameObject* button);
    void React(float minSeconds, float maxSeconds);
    void Progressed();

    AutoplayOptions m_options;
    engine::RandomGenerator m_rng;
    engine::ScriptedPointer m_pointer;
    // Frames still taken by input already issued, or by a reaction pause.
    int m_busy = 0;

    Phase m_phase = Phase::Idle;
    engine::Ref<Level> m_level;
    LevelFile m_file;
    AutoplayRun m_run;
    bool m_runOpen = false;
    double m_runStart = 0.0;
    // The wall and glass figure whose pose is set, and where the bot went wrong.
    int m_posedWall = -1;
    engine::Ref<GlassPlayer> m_posedGlass;
    std::vector<float> m_wallPose;
    std::vector<bool> m_wrongWall, m_wrongGlass;
    int m_seenZones = 0;
    // The first press is made; a reaction pause before the next act is over; the result screen
    // has shown; the revive video brought the run back.
    bool m_started = false, m_reacted = false, m_ended = false, m_revived = false;
    bool m_usedSkipButton = false;
    Choice m_choice = Choice::None;
    // Failures in a row of each level, and those of them that brought a revive countdown.
    std::map<int32_t, int> m_failures, m_countdowns;

    // The coin and skin rewards and the revive countdowns; this run is lost on purpose to reach one.
    autoplay::OfferScreens m_offers;
    bool m_throwRun = false;

    ShopVisit m_shop;
    int m_shopAtRuns = 0;
    HomeTour m_tour;

    std::vector<AutoplayRun> m_runs;
    int m_reported = 0, m_won = 0;
    int32_t m_firstLevel = 0, m_coinsAtStart = 0;
    double m_lastProgress = 0.0;
    // What the game showed at the last look, in the terms of WatchProgress.
    std::vector<intptr_t> m_lastSeen;
    std::string m_stuck;
};

// What runs around each frame besides the game: a window's events before it (false: the window was
// closed, which ends the play), and showing the frame after it (an error ends the play).
struct AutoplayFrames {
    std::function<bool()> before;
    std::function<std::string()> after;
};

// The bot's play in the current world, from whatever scene it shows, one frame at a time, for a
// loop that is not its own (a browser's animation frames). Writes the header when made, a line per
// run as it goes, and the summary at Finish.
class AutoplaySession {
public:
    AutoplaySession(engine::World& world, const AutoplayOptions& options, std::ostream& out,
                    std::ostream& err, AutoplayFrames frames = {});
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    // One frame: the bot decides, then 1/60 s of game time runs. False, running nothing, once the
    // play is over (every run played, the game stuck, the window closed, a stop signal, a frame not
    // shown, no playable level).
    bool Step();
    // Writes the summary (none when there was no level to play) and gives the result: 0 when every
    // run was played or the window was closed; 1, with the reason on err, when the game got stuck or
    // a frame could not be shown; 2, naming the file, when it has no level it can play.
    int Finish();
    const AutoplayBot& bot() const { return m_bot; }

private:
    engine::World& m_world;
    AutoplayOptions m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    AutoplayFrames m_frames;
    AutoplayBot m_bot;
    size_t m_purchasesSaid = 0;
    std::chrono::steady_clock::time_point m_started;
    double m_gameStart = 0.0;
    std::string m_shown;
    bool m_over = false;
    bool m_noLevel = false;
};

// Plays an AutoplaySession to its end: a frame of 1/60 s of game time after each decision, in real
// time unless fast. Its result is the session's.
int RunAutoplay(engine::World& world, const AutoplayOptions& options, bool fast, std::ostream& out,
                std::ostream& err, const AutoplayFrames& frames = {});

// One line of the bot's report, and the header above such lines.
std::string FormatRun(const AutoplayRun& run);
std::string RunHeader();
// The last lines: runs won and lost, levels and coins from start to end, game and wall time.
std::string FormatSummary(int runs, int won, int32_t firstLevel, int32_t lastLevel, int32_t coinsBefore,
                          int32_t coinsAfter, double gameSeconds, double wallSeconds);

}  // namespace app
