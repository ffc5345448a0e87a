#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "ads/Ads.h"
#include "ads/SkipButton.h"
#include "app/StopSignal.h"
#include "app/autoplay/Lookups.h"
#include "app/autoplay/Reports.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/FigureRig.h"
#include "game/GamePlay.h"
#include "game/GlassPlayer.h"
#include "game/Level.h"
#include "game/PlayerContral.h"
#include "game/Stimulate.h"
#include "model/Game.h"
#include "sdk/adsim/TestAdScreen.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/SuccScreen.h"
#include "ui/UIManager.h"

namespace app {
namespace {

using autoplay::Child;
using autoplay::Shown;

// Seconds of play (unscaled, so counted also while game time stands still) without any sign of
// progress of the game after which the bot gives up: far longer than a level, a video or an
// interstitial takes.
constexpr double kStuckAfter = 120.0;
constexpr double kFrame = 1.0 / 60.0;

GameScreen* Hud() {
    UIManager* ui = UIManager::Instance.get();
    return ui ? ui->GameScreen.get() : nullptr;
}

std::string Pose(float p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", p);
    return buf;
}

}  // namespace

AutoplayBot::AutoplayBot(AutoplayOptions options)
    : m_options(options),
      m_rng(options.seed),
      m_tour(options.seed),
      m_lastProgress(engine::Time::unscaledTime()) {}

void AutoplayBot::Tick() {
    if (!m_stuck.empty() || Finished()) return;
    // Unscaled: a screen that stops game time for good must not stop the bot's patience with it.
    const double now = engine::Time::unscaledTime();
    GamePlay* gp = GamePlay::Instance.get();
    WatchProgress(gp);
    if (now - m_lastProgress > kStuckAfter) {
        m_stuck = !gp ? "the main scene never started a level"
                      : "no progress for " + std::to_string(static_cast<int>(kStuckAfter)) +
                            " s of play in level " + std::to_string(gp->CurrentLevel);
        return;
    }
    if (!gp) return;
    Observe(*gp);
    if (Finished()) return;
    if (m_busy > 0) {
        --m_busy;
        return;
    }
    // In a window a full-screen ad is on screen until someone closes it: the bot watches it to the
    // end, as a player who wants the reward does, then taps its close button.
    if (adsim::TestAdScreen* ad = adsim::TestAdScreen::Find(); ad && ad->showing()) {
        if (ad->remaining() <= 0.0 && ad->closeButton()) Tap(ad->closeButton()->gameObject);
        return;
    }
    // Headless a full-screen ad is on screen until the simulation closes it; the game is paused
    // under it, so there is nothing to play meanwhile.
    if (engine::World::Current().applicationPaused()) return;
    // The shop lies over every screen and takes their taps, so a visit under way is finished first,
    // whatever came up under it meanwhile: a skip video's reward can end the level while the shop
    // is open. A reward scene that hides the whole interface, shop and all, is answered first; the
    // visit goes on when the shop shows again.
    if (m_shop.Active() && m_shop.OnScreen()) {
        VisitShop();
        return;
    }
    // A visit to the home screen under way is finished first too, whatever ended the run it left
    // meanwhile (headless, a video's reward may arrive after the bot went home): its settings
    // screen stops game time until it is closed.
    if (m_tour.Underway() && TourHome(*gp)) return;
    Level* level = m_level.get();
    switch (m_phase) {
        case Phase::Idle:
            break;
        case Phase::Playing:
            // One visit at a time: the shop first when it is under way.
            if (!m_shop.Active() && TourHome(*gp)) break;
            if (level) PlayRun(*gp, *level);
            break;
        case Phase::Result:
            OnResultScreen(*gp);
            break;
    }
}

void AutoplayBot::WatchProgress(GamePlay* gp) {
    // Whatever the bot taps, a game that stands still shows the same on all of these.
    std::vector<intptr_t> seen;
    UIManager* ui = UIManager::Instance.get();
    Level* level = gp ? gp->Level.get() : nullptr;
    size_t videos = 0;
    if (Ads* ads = Ads::Instance.get())
        for (const AdTaskPtr& task : ads->TasksInFlight())
            videos += task && task->AdType != AdType::Banner && task->AdType != AdType::BigBanner;
    seen = {gp ? static_cast<intptr_t>(gp->GameState) : -1,
            reinterpret_cast<intptr_t>(level),
            level ? level->idx : -1,
            GGame::Game::User().LevelNum(),
            GGame::Game::User().Coins.Value(),
            ui && ui->Popup ? ui->Popup->childCount() : -1,
            ui && ui->Top ? ui->Top->childCount() : -1,
            ui ? ui->gameObject->activeSelf() : -1,
            static_cast<intptr_t>(videos)};
    if (seen != m_lastSeen) {
        m_lastSeen = std::move(seen);
        Progressed();
    }
}

void AutoplayBot::Observe(GamePlay& gp) {
    Level* level = gp.Level.get();
    if (level && level != m_level.get()) {
        // A run left for the home screen before its first press was no run of its level.
        if (m_runOpen && !m_tour.LeftRun()) Report();
        if (Finished()) return;
        BeginRun(gp, *level);
        m_run.via = m_tour.TakeSummary();
        m_tour.OnRunBegun(m_reported);
        return;
    }
    if (!level) return;
    if (m_phase == Phase::Playing) {
        m_run.bestCombo = std::max(m_run.bestCombo, level->CombCount);
        if (level->idx != m_seenZones) {
            m_seenZones = level->idx;
            Progressed();
        }
        if (gp.GameState == GameState::Result) {
            m_phase = Phase::Result;
            m_reacted = false;
            Progressed();
        }
    } else if (m_phase == Phase::Result && m_choice == Choice::Revive && gp.GameState == GameState::Gaming) {
        ContinueRun(gp, *level);
    }
}

void AutoplayBot::ContinueRun(GamePlay& gp, Level& level) {
    m_revived = true;
    Report();
    if (Finished()) return;
    BeginRun(gp, level);
    m_run.via = "revived at wall " + std::to_string(level.idx + 1) + "/" + std::to_string(m_run.walls);
    // Nothing is thrown away on purpose in a run paid for with a video.
    m_throwRun = false;
    m_seenZones = level.idx;
}

void AutoplayBot::BeginRun(GamePlay& gp, Level& level) {
    m_level = &level;
    m_run = AutoplayRun{};
    m_run.level = gp.CurrentLevel;
    m_run.record = gp.realLevel;
    m_run.name = gp.LevelData.Name;
    m_run.walls = static_cast<int>(level.Props.size());
    m_file = LevelFile{};
    if (std::string error = LevelResource::Load(m_run.name, m_file); !error.empty()) m_stuck = error;
    m_wallPose.assign(static_cast<size_t>(m_run.walls), -1.f);
    m_wrongWall.assign(static_cast<size_t>(m_run.walls), false);
    m_wrongGlass.assign(Stimulate::kGlassCount, false);
    m_runStart = engine::Time::timeAsDouble();
    m_posedWall = -1;
    m_posedGlass.reset();
    m_seenZones = 0;
    m_started = m_reacted = m_ended = m_revived = false;
    m_usedSkipButton = false;
    m_choice = Choice::None;
    // Lost on purpose while a revive countdown is still to be tried (from level 3 on, or after a
    // failure that happened anyway), until a failure in a row brings one. A bot told to make no
    // mistakes makes none.
    m_throwRun = m_options.mistakes > 0.0 && (m_run.level >= 3 || m_failures[m_run.level] > 0) &&
                 m_offers.WantsCountdown(m_run.level, m_failures[m_run.level]);
    m_phase = Phase::Playing;
    m_runOpen = true;
    if (m_reported == 0) {
        m_firstLevel = m_run.level;
        m_coinsAtStart = GGame::Game::User().Coins.Value();
    }
    Progressed();
}

void AutoplayBot::PlayRun(GamePlay& gp, Level& level) {
    PlayerContral* figure = gp.player.get();
    if (!figure || gp.GameState != GameState::Gaming) return;

    if (!gp.gamestart) {
        // The level waits for the first press while the HUD shows its guide.
        GameScreen* hud = Hud();
        if (m_started || !hud || !Shown(hud->guide1.get()) || figure->playerState == PlayerState::Result)
            return;
        if (!m_reacted) {
            React(0.4f, 0.9f);
            m_reacted = true;
            return;
        }
        if (VisitShop()) return;
        m_reacted = false;
        // A level lost again and again: its skip button is worth a video. The video pauses the game
        // and a watched one passes the level; after one that was not, the bot plays the walls as ever.
        SkipButton* skip = hud->gameObject->GetComponent<SkipButton>();
        if (!m_usedSkipButton && m_failures[m_run.level] >= 2 && skip && Shown(skip->Button.get())) {
            m_usedSkipButton = true;
            Tap(skip->Button.get());
            React(0.5f, 0.5f);  // the time the video takes to open
            return;
        }
        m_started = true;
        m_run.objectsAtStart = engine::World::Current().ObjectCount();
    }

    const int zone = level.idx;
    if (zone < m_run.walls && zone != m_posedWall && zone < static_cast<int>(m_file.walls.size())) {
        bool wrong = false;
        const float pose =
            ChoosePose(m_file.walls[static_cast<size_t>(zone)].pose, wrong, m_throwRun && zone == 0);
        m_posedWall = zone;
        m_wallPose[static_cast<size_t>(zone)] = pose;
        m_wrongWall[static_cast<size_t>(zone)] = wrong;
        // The first press starts the walls, so a run waiting for it gets one even when the figure
        // already holds the pose (as after a revive).
        if (!gp.gamestart || std::fabs(pose - figure->num) > 1e-4f) DragPose(figure->num, pose);
        return;
    }
    if (figure->playerState == PlayerState::Stimulate) {
        GlassPlayer* glass = figure->CurrPlayer.get();
        Stimulate* stage = level.stimulate.get();
        if (!glass || glass == m_posedGlass.get() || !stage) return;
        bool wrong = false;
        const float pose = ChoosePose(glass->num, wrong);
        m_posedGlass = glass;
        if (stage->idx >= 0 && stage->idx < Stimulate::kGlassCount)
            m_wrongGlass[static_cast<size_t>(stage->idx)] = wrong;
        // A glass figure judges the pose only while the pointer is held: always a drag, even a still
        // one.
        DragPose(figure->num, pose);
    }
}

bool AutoplayBot::VisitShop() {
    if (!m_shop.Active()) {
        if (m_options.shopEvery <= 0 || m_reported < m_shopAtRuns + m_options.shopEvery) return false;
        m_shopAtRuns = m_reported;
        m_shop.Begin();
    }
    const ShopVisit::Act act = m_shop.Step();
    if (act.tap) Tap(act.tap);
    m_busy = std::max(m_busy, act.wait);
    // Back from the shop, the bot takes its time again before the first press.
    if (!m_shop.Active()) m_reacted = false;
    return true;
}

bool AutoplayBot::TourHome(GamePlay& gp) {
    HomeTour::Hands hands{[this](engine::GameObject* b) {
                              if (b) Tap(b);
                          },
                          [this](float lo, float hi) { React(lo, hi); }};
    if (!m_tour.Step(gp, hands)) return false;
    if (!m_tour.Failed().empty()) m_stuck = m_tour.Failed();
    return true;
}

void AutoplayBot::EndRun(GamePlay& gp, Level& level, bool won) {
    m_ended = true;
    m_run.won = won;
    m_run.gameSeconds = engine::Time::timeAsDouble() - m_runStart;
    m_run.wallsPassed = std::min(level.idx, m_run.walls);
    m_run.gems = level.GemCount;
    m_run.multiple = level.multiple;
    m_run.coinsAtEnd = GGame::Game::User().Coins.Value();
    const std::string of = "/" + std::to_string(m_run.walls);
    if (!won) {
        const int hit = std::min(level.idx, m_run.walls - 1);
        m_run.why = "hit wall " + std::to_string(hit + 1) + of;
        if (hit >= 0 && m_wrongWall[static_cast<size_t>(hit)])
            m_run.why += " (posed " + Pose(m_wallPose[static_cast<size_t>(hit)]) + ", cut for " +
                         Pose(m_file.walls[static_cast<size_t>(hit)].pose) +
                         (m_throwRun ? ", on purpose" : "") + ")";
        m_failures[m_run.level] += 1;
        return;
    }
    m_failures.erase(m_run.level);
    m_countdowns.erase(m_run.level);
    if (gp.IsSkipping) {
        m_run.why = m_run.wallsPassed < m_run.walls
                        ? "skipped by video at wall " + std::to_string(m_run.wallsPassed + 1) + of
                        : "skipped by video in the bonus stage";
        return;
    }
    Stimulate* stage = level.stimulate.get();
    const int glassPassed = level.multiple - 1;
    if (!stage || glassPassed <= 0) {
        m_run.why = "passed the last wall";
        return;
    }
    const int last = std::min(glassPassed, Stimulate::kGlassCount) - 1;
    GlassPlayer* lastGlass = stage->glassPlayers[static_cast<size_t>(last)].get();
    if (glassPassed >= Stimulate::kGlassCount && lastGlass && lastGlass->succ) {
        m_run.why = "all 10 glass figures matched";
    } else {
        m_run.why = "glass figure " + std::to_string(last + 1) + " not matched";
        if (m_wrongGlass[static_cast<size_t>(last)]) m_run.why += " (wrong pose)";
    }
}

void AutoplayBot::OnResultScreen(GamePlay& gp) {
    Level* level = m_level.get();
    SuccScreen* succ = SuccScreen::Instance.get();
    FailScreen* fail = FailScreen::Instance.get();
    if (!m_ended && level && (succ || fail || m_offers.CountdownUp())) {
        if (!succ && !fail) m_countdowns[m_run.level] += 1;
        EndRun(gp, *level, succ != nullptr);
        Progressed();
    }
    if (engine::GameObject* offer = m_offers.Choose()) {
        if (!m_reacted) {
            React(0.6f, 1.4f);
            m_reacted = true;
            return;
        }
        m_reacted = false;
        Tap(offer);
        m_offers.Tapped();
        return;
    }
    if (m_choice != Choice::None || !m_ended || m_offers.CountdownUp()) return;

    engine::GameObject* button = nullptr;
    Choice choice = Choice::None;
    if (succ) {
        button = succ->BtnNext.get();
        choice = Choice::Next;
    } else if (fail) {
        // Failures that showed this screen: a revive countdown may take some of them.
        const int failures = m_failures[m_run.level] - m_countdowns[m_run.level];
        choice = failures <= 1 ? Choice::Replay : failures == 2 ? Choice::Revive : Choice::Skip;
        button = choice == Choice::Replay ? fail->BtnNoThank.get()
                                          : Child(fail, choice == Choice::Revive ? "BtnRevive" : "BtnSkip");
    }
    if (!Shown(button)) return;
    if (!m_reacted) {
        React(0.6f, 1.4f);
        m_reacted = true;
        return;
    }
    m_reacted = false;
    m_choice = choice;
    Tap(button);
}

void AutoplayBot::Report() {
    GamePlay* gp = GamePlay::Instance.get();
    const int32_t now = gp ? gp->CurrentLevel : 0;
    if (!m_ended) {
        m_run.why = "left before the end";
        m_run.gameSeconds = engine::Time::timeAsDouble() - m_runStart;
    }
    switch (m_choice) {
        case Choice::None:
            break;
        case Choice::Next:
            m_run.then = "next";
            break;
        case Choice::Replay:
            m_run.then = "replay";
            break;
        case Choice::Revive:
            m_run.then =
                m_revived ? "revive by video: watched, played on" : "revive by video: not watched, replay";
            break;
        case Choice::Skip:
            m_run.then = now > m_run.level ? "skip by video: watched" : "skip by video: not watched, replay";
            break;
    }
    if (m_usedSkipButton && !(m_run.won && m_run.why.starts_with("skipped")))
        m_run.why += " after a skip video not watched";
    if (std::string notes = m_offers.TakeNotes(); !notes.empty())
        m_run.then += (m_run.then.empty() ? "" : "; ") + notes;
    m_run.coinsAfter = GGame::Game::User().Coins.Value();
    m_runOpen = false;
    ++m_reported;
    m_won += m_run.won;
    if (m_runs.size() >= kKeptRuns) m_runs.erase(m_runs.begin());
    m_runs.push_back(m_run);
    if (onRun) onRun(m_runs.back());
}

float AutoplayBot::ChoosePose(float right, bool& wrong, bool forceWrong) {
    wrong = forceWrong || m_options.mistakes >= 1.0 ||
            (m_options.mistakes > 0.0 && m_rng.value() < m_options.mistakes);
    if (!wrong) return right;
    // Another of the key poses, far enough from the right one to be a different pose.
    std::vector<float> others;
    for (float k : FigureRig::kKeyTimes)
        if (std::fabs(k - right) > 0.05f) others.push_back(k);
    if (others.empty()) {
        wrong = false;
        return right;
    }
    return others[static_cast<size_t>(m_rng.Range(0, static_cast<int>(others.size())))];
}

void AutoplayBot::DragPose(float from, float to) {
    GamePlay* gp = GamePlay::Instance.get();
    if (!gp || gp->playerAnimnum <= 0.f) return;
    const engine::DeviceProfile& screen = engine::DeviceProfile::Current();
    const engine::Vector2 press{kDragPoint.x * static_cast<float>(screen.screenWidth),
                                kDragPoint.y * static_cast<float>(screen.screenHeight)};
    const float dx = (to - from) * gp->playerAnimnum;
    // A quick flick of the finger: a few frames, more for a longer way.
    const int frames = std::clamp(static_cast<int>(std::fabs(dx) / 60.f) + 2, 2, 8);
    m_pointer.Drag(press, {press.x + dx, press.y}, frames);
    m_busy = frames + 1;
}

void AutoplayBot::Tap(engine::GameObject* button) {
    auto* rect = dynamic_cast<engine::RectTransform*>(button->transform);
    if (!rect) return;
    m_pointer.Tap(rect->worldRect().center());
    m_busy = 1;
}

void AutoplayBot::React(float minSeconds, float maxSeconds) {
    m_busy = static_cast<int>(std::lround(m_rng.Range(minSeconds, maxSeconds) / kFrame));
}

void AutoplayBot::Progressed() {
    m_lastProgress = engine::Time::unscaledTime();
}

AutoplaySession::AutoplaySession(engine::World& world, const AutoplayOptions& options, std::ostream& out,
                                 std::ostream& err, AutoplayFrames frames)
    : m_world(world),
      m_options(options),
      m_out(out),
      m_err(err),
      m_frames(std::move(frames)),
      m_bot(options),
      m_started(std::chrono::steady_clock::now()),
      m_gameStart(engine::Time::timeAsDouble()) {
    m_out << RunHeader() << "\n";
    m_bot.onRun = [this](const AutoplayRun& run) {
        m_out << FormatRun(run) << std::endl;
        if (m_options.reportSaves) m_out << SavedLine() << std::endl;
        if (m_options.reportMemory) m_out << MemoryLine(run) << std::endl;
    };
}

bool AutoplaySession::Step() {
    // A stop signal lets the frame under way finish; the summary is then that of the runs so far.
    if (m_over || m_bot.Finished() || !m_bot.Stuck().empty() || !m_shown.empty() || StopSignal() ||
        (m_frames.before && !m_frames.before())) {
        m_over = true;
        return false;
    }
    m_bot.Tick();
    m_world.Frame(kFrame);
    if (const GamePlay* gp = GamePlay::Instance.get(); gp && !gp->NoPlayableLevel.empty()) {
        m_err << "posewall: " << gp->NoPlayableLevel << "\n";
        m_noLevel = m_over = true;
        return false;
    }
    // Each purchase is said once the shop has it, which is once it is stored.
    for (const auto& bought = m_bot.Shop().Purchases(); m_purchasesSaid < bought.size(); ++m_purchasesSaid)
        if (m_options.reportSaves) m_out << PurchaseLine(bought[m_purchasesSaid]) << std::endl;
    if (m_frames.after) m_shown = m_frames.after();
    return true;
}

int AutoplaySession::Finish() {
    m_over = true;
    if (m_noLevel) return 2;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    // The shop's line above the run totals, so the totals and the wall time stay together.
    m_out << FormatShop(m_bot.Shop()) << "\n";
    m_out << FormatSummary(m_bot.Reported(), m_bot.Won(), m_bot.FirstLevel(), GGame::Game::User().LevelNum(),
                           m_bot.CoinsAtStart(), GGame::Game::User().Coins.Value(),
                           engine::Time::timeAsDouble() - m_gameStart, wall)
          << "\n"
          << autoplay::FormatScreens(m_bot.ScreensShown()) << std::endl;
    if (!m_bot.Stuck().empty() || !m_shown.empty()) {
        m_err << "posewall: autoplay stopped: " << (m_shown.empty() ? m_bot.Stuck() : m_shown) << "\n";
        return 1;
    }
    return 0;
}

int RunAutoplay(engine::World& world, const AutoplayOptions& options, bool fast, std::ostream& out,
                std::ostream& err, const AutoplayFrames& frames) {
    AutoplaySession session(world, options, out, err, frames);
    const auto frame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now() + frame;
    while (session.Step()) {
        if (!fast) {
            std::this_thread::sleep_until(next);
            next += frame;
        }
    }
    return session.Finish();
}

// ---------------------------------------------------------------- report lines

std::string RunHeader() {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%5s %6s %-10s %5s  %-50s %5s %4s %4s %7s  %s", "level", "record", "name",
                  "walls", "result", "combo", "gems", "mult", "time", "then");
    return buf;
}

std::string FormatRun(const AutoplayRun& r) {
    char walls[16];
    std::snprintf(walls, sizeof walls, "%d/%d", r.wallsPassed, r.walls);
    const std::string result = (r.won ? "won: " : "lost: ") + r.why;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%5d %6d %-10s %5s  %-50s %5d %4d  x%-2d %5.1f s  %s", r.level, r.record,
                  r.name.c_str(), walls, result.c_str(), r.bestCombo, r.gems, r.multiple, r.gameSeconds,
                  r.then.c_str());
    if (r.via.empty()) return buf;
    return std::string(buf) + "  [" + r.via + "]";
}

std::string FormatSummary(int runs, int won, int32_t firstLevel, int32_t lastLevel, int32_t coinsBefore,
                          int32_t coinsAfter, double gameSeconds, double wallSeconds) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "%d runs: %d won, %d lost; level %d -> %d; coins %d -> %d\n"
                  "%.1f s of game time in %.2f s (%.0fx real time)",
                  runs, won, runs - won, firstLevel, lastLevel, coinsBefore, coinsAfter, gameSeconds,
                  wallSeconds, wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0);
    return buf;
}

}  // namespace app
