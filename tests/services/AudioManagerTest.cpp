/*
 * Tests a sound manager that plays clips through a pool of audio sources. Playing a clip takes an
 * idle source or adds one; when the clip ends, the source is disabled and stays for reuse, or is
 * removed while the pool holds more than three. The tests step the world by frames against known
 * clip lengths and count the sources. The rest covers clip lookup with its cache and log lines,
 * the static Instance, and playing before the manager has started.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "services/AudioManager.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
class AudioManagerTest : public testing_support::WorldFixture {
protected:
    // Clip lengths come from samples over rate: fx1 has 1000 samples at 6000 a second, a sixth of
    // a second, which is 10 frames.
    AudioManagerTest() {
        GameObject* go = GameObject::Create("AudioManager");
        manager = go->AddComponent<AudioManager>();
        // Lengths in frames at 60 fps: 10, 20, 30, 40, 50.
        for (int i = 1; i <= 5; ++i)
            manager->audioClips.push_back(AudioClip::Create("fx" + std::to_string(i), i * 10 * 100, 1, 6000));
        RunFrames(1);  // start: base source and clip cache
    }
    size_t Pool() const { return manager->audioSourceList.size(); }
    int Playing() const {
        int n = 0;
        for (auto& s : manager->audioSourceList)
            if (s && s->isPlaying()) ++n;
        return n;
    }
    AudioManager* manager;
};
}  // namespace

TEST_F(AudioManagerTest, TwoOverlappingEffectsKeepTheirSourcesAfterwards) {
    manager->PlaySound("fx1", 1.f);
    manager->PlaySound("fx2", 1.f);
    EXPECT_EQ(Pool(), 2u);
    // Past the end of both clips, at frames 10 and 20. A pool of two is small enough to be kept
    // whole.
    RunFrames(25);
    EXPECT_EQ(Pool(), 2u);
    EXPECT_EQ(Playing(), 0);
    for (auto& s : manager->audioSourceList) EXPECT_FALSE(s->enabled());
    // An idle source is reused before a new one is made.
    manager->PlaySound("fx1", 1.f);
    EXPECT_EQ(Pool(), 2u);
}

TEST_F(AudioManagerTest, FiveOverlappingEffectsShrinkToThePlayingOnes) {
    // The clips end ten frames apart, so the pool goes from 5 to 4 at frame 10, to 3 at frame 20,
    // and stays at 3 when fx3 ends at frame 30.
    for (int i = 1; i <= 5; ++i) manager->PlaySound("fx" + std::to_string(i), 1.f);
    EXPECT_EQ(Pool(), 5u);
    RunFrames(10);  // fx1 ends in this frame; its watcher sees it at the frame's end
    EXPECT_EQ(Pool(), 4u);
    EXPECT_EQ(Playing(), 4);
    RunFrames(10);
    EXPECT_EQ(Pool(), 3u);
    RunFrames(10);  // three left: the idle one stays
    EXPECT_EQ(Pool(), 3u);
    EXPECT_EQ(Playing(), 2);
    // Gives removed sources a frame to leave the world, so the count shows they were destroyed and
    // not merely dropped from the list.
    RunFrames(1);
    EXPECT_EQ(world().FindObjectsOfType<AudioSource>(true).size(), 4u);  // base + three pooled
}

TEST_F(AudioManagerTest, LoopKeepsItsSourceUntilStopped) {
    Ref<AudioSource> loop = manager->PlaySoundLoop("fx1", 0.5f);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->loop());
    EXPECT_FLOAT_EQ(loop->volume(), 0.5f);
    // Twelve times the length of fx1, so a source that did not loop would have been disabled long
    // before.
    RunSeconds(2.0);
    EXPECT_TRUE(loop->enabled());
    loop->Stop();
    // The stopped source is disabled by the manager's watcher, which needs a frame to notice.
    RunFrames(1);
    EXPECT_FALSE(loop->enabled());
    EXPECT_FALSE(manager->PlaySoundLoop("no_such_sound", 1.f));
}

TEST_F(AudioManagerTest, ClipLookupPrefersTheListAndLogsMisses) {
    // Same name as a shipped resource: the listed clip (10 frames long) wins.
    manager->audioClipDic["Button_01"] = AudioClip::Create("Button_01", 60000, 1, 6000);
    // 60000 samples at 6000 a second make 10, as length() counts in seconds.
    EXPECT_FLOAT_EQ(manager->GetClipByName("Button_01")->length(), 10.f);
    EXPECT_EQ(log().Count("未序列化该音效"), 0u);

    // Shipped resource, loaded once and then cached.
    ASSERT_TRUE(manager->GetClipByName("victory_03"));
    ASSERT_TRUE(manager->GetClipByName("victory_03"));
    EXPECT_EQ(log().Count("<color=blue> 未序列化该音效 </color>victory_03"), 1u);

    // A miss is not cached: both calls search again and log both messages, and no source is added
    // for a clip that was not found.
    manager->PlaySound("missing_fx", 1.f);
    manager->PlaySound("missing_fx", 1.f);
    EXPECT_EQ(log().Count("<color=blue> 未序列化该音效 </color>missing_fx"), 2u);
    EXPECT_EQ(log().Count("<color=red> Resources加载失败 </color>missing_fx"), 2u);
    EXPECT_EQ(Pool(), 0u);

    manager->clipResourcePath.clear();
    EXPECT_FALSE(manager->GetClipByName("defeat_04"));
    EXPECT_TRUE(log().Contains("<color=blue> Resources路径为空 </color>defeat_04"));
}

TEST_F(AudioManagerTest, LastManagerIsTheInstanceAndAnOlderOneLeavesItAlone) {
    EXPECT_EQ(AudioManager::Instance.get(), manager);
    AudioManager* second = GameObject::Create("AudioManager2")->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance.get(), second);
    // The older manager's teardown must not clear Instance, which by now refers to the second one.
    engine::Destroy(manager->gameObject);
    RunFrames(1);
    EXPECT_EQ(AudioManager::Instance.get(), second);
    engine::Destroy(second->gameObject);
    RunFrames(1);
    EXPECT_FALSE(AudioManager::Instance);
}

TEST_F(AudioManagerTest, PlaysBeforeStartFromResourcesWithoutATemplate) {
    AudioManager* early = GameObject::Create("Early")->AddComponent<AudioManager>();
    // No frame has run since the component was added, so the manager has not started and has
    // neither base source nor clip cache; the call has to manage without them.
    early->PlaySound("coin_collect_04", 1.f);
    ASSERT_EQ(early->audioSourceList.size(), 1u);
    EXPECT_TRUE(early->audioSourceList[0]->isPlaying());
}
