// The small widgets no flow places: their texts, fills and marks, and the coin counter's box.
#include <gtest/gtest.h>

#include <climits>

#include "engine/animation/Animator.h"
#include "engine/ui/RectTransform.h"
#include "layout/UiParts.h"
#include "tests/game/GameFixture.h"
#include "ui/ArrowNumTip.h"
#include "ui/CoinUI.h"
#include "ui/GameScreen.h"
#include "ui/ProgressUI.h"
#include "ui/ResultScoreUI.h"

using namespace testing_support;
namespace ui = layout::ui;

namespace {

// Builds small widgets by hand under the top layer, or takes the HUD's own coin counter, feeds
// them values and reads back texts, fills, active flags and widths. A widget's fields are wired to
// freshly made texts, images and objects before its first update call, because that call writes
// through them. Input comes either as an argument, as with SetProgresss and SetNum, or from the
// shared game state behind gp() and User(), which the test sets before the refresh. StartMain runs
// first in each test, since the layers and that state are used right after it.
class Widgets : public GameFixture {
protected:
    // Gives the new text a child object of its own under parent, so a widget can hide one text
    // without hiding its siblings.
    engine::Text* MakeText(engine::GameObject* parent, const char* name) {
        return ui::AddText(ui::Rect(name, parent->transform, {0.5f, 0.5f}, {}, {200.f, 50.f}), "", 40);
    }
};

TEST_F(Widgets, ProgressShowsTheLevelsTheBarWithinItsRangeAndTheResultLine) {
    StartMain();
    engine::GameObject* go = ui::Stretch("Progress", ui()->Top.get());
    auto* p = go->AddComponent<ProgressUI>();
    p->CurrLevelNum1 = MakeText(go, "c1");
    p->CurrLevelNum2 = MakeText(go, "c2");
    p->NextLevelNum1 = MakeText(go, "n1");
    p->NextLevelNum2 = MakeText(go, "n2");
    p->CompletedText = MakeText(go, "completed");
    p->CleardText = MakeText(go, "cleared");
    p->ProgressBar = ui::AddImage(ui::Stretch("Bar", go->transform), engine::Color::white());
    p->ProgressBarRange = {0.2f, 0.8f};

    struct Case {
        float progress, fill;
    };
    // Progress is held to 0..1 and then spread over the bar's range: 0.5 gives 0.2 + 0.5 * 0.6 =
    // 0.5, while -1 and 3 stop at the ends, 0.2 and 0.8.
    for (const Case& c : {Case{-1.f, 0.2f}, Case{0.5f, 0.5f}, Case{3.f, 0.8f}}) {
        p->SetProgresss(c.progress);
        EXPECT_FLOAT_EQ(p->ProgressBar->fillAmount(), c.fill) << c.progress;
    }

    gp()->CurrentLevel = 7;
    gp()->SetProgress(0.379f);
    p->RefreshResultUI(false);
    EXPECT_EQ(p->CurrLevelNum2->text, "7");
    EXPECT_EQ(p->NextLevelNum1->text, "8");
    EXPECT_EQ(p->CompletedText->text, "37% completed") << "truncated, not rounded";
    EXPECT_TRUE(p->CompletedText->gameObject->activeSelf());
    EXPECT_FALSE(p->CleardText->gameObject->activeSelf());
    // The same widget is refreshed again, so the cleared line must replace the percentage line
    // left showing by the first call.
    p->RefreshResultUI(true);
    EXPECT_EQ(p->CleardText->text, "Level 7 cleared!");
    EXPECT_TRUE(p->CleardText->gameObject->activeSelf());
    EXPECT_FALSE(p->CompletedText->gameObject->activeSelf());
}

TEST_F(Widgets, ArrowTipSignsItsNumberAndGoesWhenItsAnimationEnds) {
    StartMain();
    struct Case {
        int32_t v;
        const char* add;
        const char* sub;
        const char* state;
    };
    // Zero counts as a loss and reads "-0". INT_MIN is there because its magnitude, 2147483648,
    // does not fit in int32_t, so negating it as one would overflow.
    const Case cases[] = {{3, "+3", "", "Add"},
                          {0, "", "-0", "Sub"},
                          {-4, "", "-4", "Sub"},
                          {INT_MIN, "", "-2147483648", "Sub"}};
    for (const Case& c : cases) {
        engine::GameObject* go = ui::Rect("Tip", ui()->Top.get(), {0.5f, 0.5f}, {}, {200.f, 80.f});
        auto* tip = go->AddComponent<ArrowNumTip>();
        tip->AddText = MakeText(go, "add");
        tip->SubText = MakeText(go, "sub");
        auto* anim = go->AddComponent<engine::Animator>();
        // The state names must match the ones SetNum plays, and the animator must be wired before
        // SetNum, whose state is read back without a frame in between.
        anim->SetController(ui::PulseController("Tip", {"Idle", "Add", "Sub"}));
        tip->Anim = anim;
        tip->SetNum(c.v);
        EXPECT_EQ(tip->AddText->text, c.add) << c.v;
        EXPECT_EQ(tip->SubText->text, c.sub) << c.v;
        EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).stateName, c.state) << c.v;
        // Called directly in place of waiting for the animation. The tip must be gone a frame
        // later, which also leaves the layer empty for the next case's count.
        tip->OnAnimEnd();
        Step(1);
        EXPECT_EQ(ui()->Top->childCount(), 0);
    }
}

TEST_F(Widgets, ResultScoreShowsTheBestScoreOrTheNewRecordMark) {
    StartMain();
    engine::GameObject* go = ui::Stretch("Score", ui()->Top.get());
    auto* s = go->AddComponent<ResultScoreUI>();
    s->ScoreText = MakeText(go, "score");
    s->BestScoreText = MakeText(go, "best");
    s->NewRecord = ui::Rect("NewRecord", go->transform, {0.5f, 0.5f}, {}, {100.f, 100.f});
    GGame::Game::User().BestScore.SetValue(42);
    // The score stays below the best in both rounds, so the mark can only come from IsNewRecord
    // and not from comparing 17 with 42.
    gp()->SetScore(17);
    for (bool record : {false, true}) {
        gp()->IsNewRecord = record;
        s->Refresh();
        EXPECT_EQ(s->ScoreText->text, "17");
        // The best score is written even in the round where its text is hidden.
        EXPECT_EQ(s->BestScoreText->text, "Best score: 42");
        EXPECT_EQ(s->BestScoreText->gameObject->activeSelf(), !record);
        EXPECT_EQ(s->NewRecord->activeSelf(), record);
    }
}

TEST_F(Widgets, TheCoinCounterWidensTwentyUnitsADigitFromOneSixtyAndFollowsTheCoins) {
    StartMain();
    CoinUI* counter = ui()->GameScreen->coinUI.get();
    auto* box = dynamic_cast<engine::RectTransform*>(counter->CoinNum->transform);
    struct Case {
        int32_t coins;
        float width;
    };
    // One digit gives 160 and each further digit adds 20: 1234 has three more, 160 + 60 = 220, and
    // 100000 has five more, 160 + 100 = 260.
    for (const Case& c : {Case{7, 160.f}, Case{1234, 220.f}, Case{100000, 260.f}}) {
        // Setting the coins is the only trigger; with no refresh call and no frame stepped, the
        // counter must react to the change itself.
        GGame::Game::User().Coins.SetValue(c.coins);
        EXPECT_EQ(counter->CoinNum->text, std::to_string(c.coins));
        EXPECT_FLOAT_EQ(box->rect().width, c.width) << c.coins;
    }
}

}  // namespace
