/*
 * Checks how a task walks its waterfall, with scripted adapters in place of networks. ReqNextAd
 * asks the next slot one frame later; the adapter hands on by calling it again or reports through
 * the task, and the callback follows a frame after the report. The fixture's manager has its
 * networks disabled, so a request through it meets an empty waterfall, while Start runs a task on
 * a list of the test's own.
 */
#include <stdexcept>

#include "ads/AdTask.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

// An adapter whose interstitial show does what the test says, and notes when it was asked.
class ScriptedAd : public AdBase {
public:
    enum class Act { HandOn, Succeed, SucceedTwice, Never };
    explicit ScriptedAd(Act act, ::Advertiser who = ::Advertiser::FBAd) : m_act(act), m_who(who) {}
    ::Advertiser Advertiser() const override { return m_who; }
    std::string Name() const override { return "scripted"; }
    std::string GetPlacementId(AdPlacement, int) const override { return {}; }
    void InitSdkParams() override {}
    engine::Routine Init() override { co_return; }
    // The outcome travels through the task, not through the return value: Never also returns true,
    // yet its task stays open.
    bool ShowInterstitial(AdTaskPtr task, int) override {
        askedFrame = engine::World::Current().time().frameCount;
        ++asked;
        switch (m_act) {
            case Act::HandOn:
                task->ReqNextAd();
                return false;
            case Act::Succeed:
                task->OnAdCompletedSuccess(m_who);
                return true;
            case Act::SucceedTwice:
                // The two reports differ in the reward flag, so the outcome shows which of them
                // was taken.
                task->OnAdCompletedSuccess(true, m_who);
                task->OnAdCompletedSuccess(false, m_who);
                return true;
            case Act::Never:
                return true;
        }
        return false;
    }
    uint64_t askedFrame = 0;
    int asked = 0;

private:
    Act m_act;
    ::Advertiser m_who;
};

class AdTaskTest : public AdsFixture {
protected:
    AdTaskTest() {
        m_ads = MakeAds([](Ads& a) {
            a.adDisabled = {Advertiser::AdMob, Advertiser::FBAd, Advertiser::UnityAd};
        });
    }
    // Starts the walk as well as making the task. A test that keeps its own pointer to the list
    // can still change it while the task runs.
    AdTaskPtr Start(AdListPtr list, AdCallback cb) {
        auto task = std::make_shared<AdTask>(AdType::Interstitial, std::move(list), std::move(cb));
        task->ReqNextAd();
        return task;
    }
    Ads* m_ads = nullptr;
};

TEST_F(AdTaskTest, EmptyWaterfallReportsFailureTwoFramesAfterTheRequest) {
    Outcome o;
    const uint64_t start = Frame();
    m_ads->ShowInterstitial(Record(o));
    RunFrames(1);
    EXPECT_EQ(o.calls, 0);
    RunFrames(5);
    EXPECT_EQ(o.calls, 1);
    // One frame goes to finding that there is no slot, the next to the callback.
    EXPECT_EQ(o.frame, start + 2);
    EXPECT_FALSE(o.succ);
    // A failure names AdMob although no network was asked, so ad has a meaning only together with
    // succ.
    EXPECT_EQ(o.ad, Advertiser::AdMob);
    EXPECT_TRUE(m_ads->TasksInFlight().empty());
}

TEST_F(AdTaskTest, EachSlotIsAskedOneFrameAfterThePreviousHandedOn) {
    ScriptedAd a(ScriptedAd::Act::HandOn), b(ScriptedAd::Act::HandOn),
        c(ScriptedAd::Act::Succeed, Advertiser::UnityAd);
    // The slots point at local adapters, which therefore have to outlive the frames run below.
    auto list = std::make_shared<AdList>(AdList{{&a, 0}, {&b, 0}, {&c, 0}});
    Outcome o;
    const uint64_t start = Frame();
    Start(list, Record(o));
    RunFrames(10);
    EXPECT_EQ(a.askedFrame, start + 1);
    EXPECT_EQ(b.askedFrame, start + 2);
    EXPECT_EQ(c.askedFrame, start + 3);
    ASSERT_EQ(o.calls, 1);
    // Slot n is asked at start + n, so the third reports at start + 3 and the caller hears one
    // frame later.
    EXPECT_EQ(o.frame, start + 4);
    EXPECT_TRUE(o.succ);
    EXPECT_EQ(o.ad, Advertiser::UnityAd);
}

TEST_F(AdTaskTest, FirstReportDecidesAndLaterReportsAreIgnored) {
    ScriptedAd a(ScriptedAd::Act::SucceedTwice);
    Outcome o;
    auto task = Start(std::make_shared<AdList>(AdList{{&a, 0}}), Record(o));
    RunFrames(10);
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.succ);
    EXPECT_TRUE(o.rewarded);
    EXPECT_TRUE(task->IsFinished());
}

TEST_F(AdTaskTest, ACallbackThatThrowsIsLoggedAsWarningAndTheTaskLeaves) {
    ScriptedAd a(ScriptedAd::Act::Succeed);
    // This callback throws on a failure, from the manager's empty waterfall; the one below throws
    // on a success. Neither exception may escape into the frame loop or keep its task alive.
    m_ads->ShowInterstitial([](bool, bool, Advertiser) { throw std::runtime_error("boom"); });
    auto task = Start(std::make_shared<AdList>(AdList{{&a, 0}}),
                      [](bool, bool, Advertiser) { throw std::runtime_error("screen gone"); });
    RunFrames(6);
    EXPECT_TRUE(log().Contains("[ads]AdTask callback error: screen gone", engine::LogLevel::Warning));
    EXPECT_TRUE(log().Contains("[ads]AdTask callback error: boom", engine::LogLevel::Warning));
    EXPECT_TRUE(m_ads->TasksInFlight().empty());
}

TEST_F(AdTaskTest, MissingCallbackIsAWarningNotACrash) {
    // A null callback ends in the same warning as one that throws, and its task leaves in the same
    // way.
    m_ads->ShowInterstitial(nullptr);
    RunFrames(4);
    EXPECT_TRUE(log().Contains("AdTask callback error", engine::LogLevel::Warning));
    EXPECT_TRUE(m_ads->TasksInFlight().empty());
}

TEST_F(AdTaskTest, ASlotThatNeverAnswersKeepsOnlyItsTaskPending) {
    ScriptedAd never(ScriptedAd::Act::Never), ok(ScriptedAd::Act::Succeed);
    Outcome stuck, later;
    auto task = Start(std::make_shared<AdList>(AdList{{&never, 0}, {&ok, 0}}), Record(stuck));
    // There is no time limit on a slot: after 30 seconds the task is still open and the second
    // slot has not been asked.
    RunSeconds(30);
    EXPECT_EQ(stuck.calls, 0);
    EXPECT_FALSE(task->IsFinished());
    EXPECT_EQ(ok.asked, 0);
    // The same ok adapter serves a new task at once, so a stuck task holds up no other.
    Start(std::make_shared<AdList>(AdList{{&ok, 0}}), Record(later));
    RunFrames(5);
    EXPECT_EQ(later.calls, 1);
    EXPECT_EQ(stuck.calls, 0);
}

TEST_F(AdTaskTest, TaskWalksTheLiveListItWasGiven) {
    // The manager refills banner and interstitial lists in place; a walking task reads the new
    // contents at its own index.
    ScriptedAd first(ScriptedAd::Act::HandOn), replaced(ScriptedAd::Act::HandOn),
        fresh(ScriptedAd::Act::Succeed, Advertiser::UnityAd);
    auto list = std::make_shared<AdList>(AdList{{&first, 0}, {&replaced, 0}});
    Outcome o;
    Start(list, Record(o));
    // The first slot has been asked in this frame and has handed on; the second is due in the
    // next, so the swap falls between the two.
    RunFrames(1);
    (*list)[1] = {&fresh, 0};
    RunFrames(5);
    EXPECT_EQ(replaced.asked, 0);
    EXPECT_EQ(fresh.asked, 1);
    EXPECT_EQ(o.ad, Advertiser::UnityAd);
}

}  // namespace
