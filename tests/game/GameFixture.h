#pragma once
// The main scene on the virtual clock, played through the scripted pointer, with the sounds the game
// plays counted by name and the analytics stand-in fresh for each test.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "analytics/GAWrapper.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedPointer.h"
#include "game/GamePlay.h"
#include "game/GlassPlayer.h"
#include "game/Level.h"
#include "game/LevelResource.h"
#include "game/PlayerContral.h"
#include "game/PropComplete.h"
#include "game/Stimulate.h"
#include "layout/MainScene.h"
#include "model/Game.h"
#include "sdk/analytics/Analytics.h"
#include "services/AudioManager.h"
#include "tests/support/WorldFixture.h"
#include "ui/ScreenOffers.h"
#include "ui/UIManager.h"

namespace testing_support {

class GameFixture : public WorldFixture {
protected:
    // Where presses land: the lower middle of the 1080 x 1920 screen, clear of the HUD's buttons.
    static constexpr engine::Vector2 kPressPoint{540.f, 500.f};

    GameFixture() {
        EXPECT_EQ(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()), "");
        layout::RegisterScenes();
    }

    // Loads the main scene and runs until the first level waits for its first press.
    void StartMain() {
        engine::SceneManager::LoadScene("Main");
        ASSERT_TRUE(RunUntil(
            [&] { return gp() && gp()->GameState == GameState::Gaming && level() && figure(); }, 1.0));
        Step(3);  // the reset routine's frames: the HUD's guide is up
    }

    // Level n waiting for its first press: the main scene started on it, or the running game
    // restarted on it.
    void PlayLevel(int32_t n) {
        GGame::Game::User().SetLevelNum(n);
        if (!gp()) {
            StartMain();
        } else {
            gp()->Restart();
            Step(3);
        }
    }

    // The game launched again on this device: the profile is read back from the preference store.
    void RelaunchMain() {
        Relaunch();
        layout::RegisterScenes();
        StartMain();
    }

    GamePlay* gp() const { return GamePlay::Instance.get(); }
    PlayerContral* figure() const { return gp() ? gp()->player.get() : nullptr; }
    ::Level* level() const { return gp() ? gp()->Level.get() : nullptr; }
    UIManager* ui() const { return UIManager::Instance.get(); }
    GlassPlayer* Glass(int k) const { return level()->stimulate->glassPlayers[static_cast<size_t>(k)].get(); }
    PropComplete* Wall(int i) const {
        return level()->Props[static_cast<size_t>(i)]->gameObject->GetComponent<PropComplete>();
    }
    int WallCount() const { return static_cast<int>(level()->Props.size()); }
    // The data of the level in play, read from its file as the bot reads it.
    LevelFile File() const {
        LevelFile f;
        EXPECT_EQ(LevelResource::Load(gp()->LevelData.Name, f), "");
        return f;
    }
    // Distance from the figure to the front of wall i along the track.
    float WallDistance(int i) const { return level()->Props[static_cast<size_t>(i)]->position().z; }

    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            RunFrames(1);
            WatchSounds();
            KeepOffers();
        }
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Frames until cond holds (checked after each frame); false when maxSeconds pass first.
    bool RunUntil(const std::function<bool()>& cond, double maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0); ++f) {
            if (cond()) return true;
            Step(1);
        }
        return cond();
    }
    // How often a clip of that name started playing.
    int Played(std::string_view clip) const {
        auto it = m_plays.find(std::string(clip));
        return it == m_plays.end() ? 0 : it->second;
    }

    // Recorded analytics events with exactly this id ("Start:game:people:1").
    static int EventCount(std::string_view id) {
        int n = 0;
        for (const auto& e : sdk::analytics::Analytics::Events()) n += e.EventId == id;
        return n;
    }

    // A press, one horizontal move that takes the pose to target, and (unless told otherwise) the
    // release: a frame each.
    void PoseTo(float target, bool release = true) {
        float dx = (target - figure()->num) * gp()->playerAnimnum;
        if (!pointer.pressed()) {
            pointer.Press(kPressPoint);
            Step(1);
        }
        engine::Vector2 p = pointer.position();
        pointer.MoveTo(p.x + dx, p.y);
        Step(1);
        if (release) {
            pointer.Release();
            Step(1);
        }
    }
    // Moves the pose target by dx pixels while held.
    void DragBy(float dx) {
        if (!pointer.pressed()) {
            pointer.Press(kPressPoint);
            Step(1);
        }
        engine::Vector2 p = pointer.position();
        pointer.MoveTo(p.x + dx, p.y);
        Step(1);
    }

    // Plays wall i: the pose is set when the wall is 2.5 units away (and at once when the run has
    // not started), then the wall is passed (or the run ends). False when the wall was not passed.
    bool PlayWall(int i, float pose) {
        if (!gp()->gamestart) PoseTo(pose);  // the first press starts the run
        if (!RunUntil([&] { return WallDistance(i) < 2.5f || gp()->GameState == GameState::Result; }, 20.0))
            return false;
        PoseTo(pose);
        RunUntil([&] { return level()->idx > i || gp()->GameState == GameState::Result; }, 10.0);
        return level()->idx > i && gp()->GameState != GameState::Result;
    }

    engine::ScriptedPointer pointer;
    // The game offers a revive countdown at every second failure in a row and the reward scenes at
    // passes of set levels. Tests of other flows play without them; tests of those screens say so.
    bool rewardOffers = false;

private:
    void KeepOffers() {
        ScreenOffers* offers = ScreenOffers::Instance.get();
        if (rewardOffers || !offers || m_offersOff == offers) return;
        offers->ReviveCountdownEvery = offers->CoinRewardEvery = offers->SkinRewardEvery = 0;
        m_offersOff = offers;
    }
    engine::Ref<ScreenOffers> m_offersOff;
    void WatchSounds() {
        AudioManager* audio = AudioManager::Instance.get();
        if (!audio) return;
        for (auto& ref : audio->audioSourceList) {
            engine::AudioSource* s = ref.get();
            if (!s) continue;
            Seen& seen = m_seen[s];
            bool playing = s->isPlaying() && s->clip();
            float time = playing ? s->time() : 0.f;
            const engine::AudioClip* clip = playing ? s->clip().get() : nullptr;
            if (playing && (!seen.playing || clip != seen.clip || time < seen.time)) ++m_plays[clip->name];
            seen = {playing, clip, time};
        }
    }
    struct Seen {
        bool playing = false;
        const engine::AudioClip* clip = nullptr;
        float time = 0.f;
    };
    std::map<const engine::AudioSource*, Seen> m_seen;
    std::map<std::string, int> m_plays;
};

}  // namespace testing_support
