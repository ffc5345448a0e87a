/*
 * Checks when an AudioSource counts as playing and what reaches the backend, without any real
 * sound. Clips are made from a length alone, and the world's frames of 1/60 s move playback on, so
 * the tests can name the exact frame at which a sound ends. Playback follows real time and not the
 * game's time scale. The last test looks at the null backend directly, to see the listener volume
 * arrive there.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
class AudioSourceTest : public testing_support::WorldFixture {
protected:
    // At 1000 samples per second one sample is one millisecond, so 0.5 s becomes 500 samples.
    // Starting is left to the tests, which call Play themselves.
    AudioSource* MakeSource(float seconds, bool loop = false) {
        GameObject* go = GameObject::Create("Speaker");
        AudioSource* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(AudioClip::Create("beep", static_cast<int64_t>(seconds * 1000), 1, 1000));
        s->SetLoop(loop);
        return s;
    }
};
}  // namespace

TEST_F(AudioSourceTest, StopsWhenTheClipLengthHasPassedInRealTime) {
    AudioSource* s = MakeSource(0.5f);
    s->Play();
    // 29 frames are about 0.483 s, just short of the 0.5 s clip; the 30th reaches its length.
    RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowPlayback) {
    AudioSource* s = MakeSource(0.5f);
    // The scale is frozen before Play, so a source that counted scaled time would still be playing
    // after the 30 frames.
    Time::SetTimeScale(0.f);
    s->Play();
    RunFrames(30);
    EXPECT_FALSE(s->isPlaying());
    Time::SetTimeScale(1.f);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedOrDisabled) {
    AudioSource* s = MakeSource(0.1f, true);
    s->Play();
    RunSeconds(1.0);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Disabling has stopped the loop. Play is called again after enabling, so that Stop has a
    // playing source to act on.
    s->SetEnabled(true);
    s->Play();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// Two separate reasons for silence. The disabled source logs a warning; then the source is enabled
// again, so that the missing clip is the sole cause in the second half.
TEST_F(AudioSourceTest, DisabledSourceOrMissingClipStaysSilent) {
    AudioSource* s = MakeSource(0.5f);
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log().Contains("cannot play while disabled", LogLevel::Warning));
    s->SetEnabled(true);
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* go = GameObject::Create("Speaker");
    // The object is inactive while the component and its clip are set up, so activation finds a
    // complete source to start.
    go->SetActive(false);
    AudioSource* s = go->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Create("beep", 500, 1, 1000));
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndReachesTheBackend) {
    // The volume is set to 0 first and then to 3, so the final 1 must come from clamping and not
    // from a value left unchanged.
    AudioListener::SetVolume(0.f);
    auto* backend = dynamic_cast<NullAudioBackend*>(&AudioSystem::Get().backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->listenerVolume(), 0.f);
    AudioListener::SetVolume(3.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_EQ(backend->listenerVolume(), 1.f);
}
