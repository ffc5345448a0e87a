// The figure: its pose clip as the game plays it, the shapes its colliders take, and the bonus
// judgement's frame arithmetic on that clip.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/FigureRig.h"
#include "game/GlassPlayer.h"
#include "game/LevelCheck.h"
#include "game/TemplateNames.h"
#include "layout/MainScene.h"
#include "tests/support/WorldFixture.h"

namespace {

// Templates are registered before each test body because the tests instantiate the figures by
// template name.
class Figure : public testing_support::WorldFixture {
protected:
    Figure() { layout::RegisterTemplates(); }
};

// Starts at infinity, so an empty set of shapes fails the ground check and cannot pass as standing
// at height 0.
float Lowest(const FigureShapes& shapes) {
    float y = INFINITY;
    for (const auto& s : shapes) y = std::min(y, s.Bounds().min.y);
    return y;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    return (a - b).magnitude();
}

}  // namespace

TEST_F(Figure, ThePoseClipHasOneHundredTwentyFramesAndHoldsItsPose) {
    auto clip = FigureRig::PoseClip();
    // The judgement's own arithmetic, in single precision.
    EXPECT_EQ(clip->length() / (1.f / clip->frameRate), 120.f);

    engine::GameObject* figure = engine::Instantiate(TemplateNames::Player);
    auto* anim = figure->GetComponent<engine::Animator>();
    anim->Play(FigureRig::kStateName, 0, 0.3f);
    RunFrames(1);
    // Read after one frame, when the pose at 0.3 has been applied, then compared exactly 120
    // frames later: a clip that ran on would move both the normalized time and the arm.
    engine::Vector3 hand = figure->transform->Find("root/LowerArm.R")->position();
    RunFrames(120);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    EXPECT_EQ(figure->transform->Find("root/LowerArm.R")->position(), hand);
}

TEST_F(Figure, TheAnimatorPlaysTheEightKeyPosesAtTheirTimesAndEveryPoseStandsOnTheGround) {
    FigurePoser poser;
    ASSERT_TRUE(poser.valid());
    engine::GameObject* figure = engine::Instantiate(TemplateNames::Player);
    auto* anim = figure->GetComponent<engine::Animator>();
    const auto& parts = FigureRig::Parts();
    for (int k = 0; k < FigureRig::kKeyCount; ++k) {
        // The expected placements come straight from the rig's key pose, without the animator.
        // expect[i] belongs to parts[i], so Place must keep the order of Parts().
        auto expect = FigureRig::Place(FigureRig::KeyPoses()[static_cast<size_t>(k)]);
        anim->Play(FigureRig::kStateName, 0, FigureRig::kKeyTimes[static_cast<size_t>(k)]);
        // A zero step applies the pose just selected without advancing time, so the transforms can
        // be read at once without running a frame.
        anim->Update(0.f);
        for (size_t i = 0; i < parts.size(); ++i) {
            engine::Transform* t = figure->transform->Find("root/" + std::string(parts[i].name));
            EXPECT_LT(Distance(t->localPosition(), expect[i].position), 1e-4f)
                << "key " << k << " " << parts[i].name;
        }
    }
    // Feet on the ground in every pose, and no jump between neighbouring drag positions.
    FigureShapes previous = poser.ShapesAt(0.f);
    // The 401 samples are 0.0025 apart in normalized time. The first is compared with itself, as
    // previous also starts at pose 0; after that no part's centre may move 0.15 units or more
    // between neighbours.
    for (int i = 0; i <= 400; ++i) {
        FigureShapes now = poser.ShapesAt(static_cast<float>(i) / 400.f);
        EXPECT_NEAR(Lowest(now), 0.f, 0.01f) << "pose " << i / 400.f;
        for (size_t p = 0; p < now.size(); ++p)
            EXPECT_LT(Distance(now[p].center, previous[p].center), 0.15f)
                << "pose " << i / 400.f << " part " << p;
        previous = now;
    }
}

TEST_F(Figure, TheBonusJudgementOnTheOneHundredTwentyFrameClip) {
    engine::GameObject* figure = engine::Instantiate(TemplateNames::Player);
    auto* anim = figure->GetComponent<engine::Animator>();
    engine::GameObject* glassObject = engine::Instantiate(TemplateNames::GlassPlayer);
    auto* glass = glassObject->GetComponent<GlassPlayer>();
    RunFrames(1);
    struct Case {
        float pose, target;
        bool matched;
    };
    // The pose becomes a whole frame and c is that frame over 120: pose 0.12 gives 14.4, so frame
    // 14 and c = 0.1167. The end targets 0 and 1 accept a wider gap than the ones between: 0.1
    // matches there and 0.1167 does not, while at inner targets 0.036 matches and 0.06 does not.
    const Case cases[] = {
        {0.1f, 0.f, true},      // frame 12: c = 0.1
        {0.1f, 0.136f, true},   // 0.036 away
        {0.12f, 0.f, false},    // frame 14
        {0.1f, 0.227f, false},  //
        {0.4f, 0.41f, true},    // frame 48
        {0.35f, 0.41f, false},  // frame 42: 0.06 away
        {0.9f, 1.f, true},      // frame 108
        {0.89f, 1.f, false},    // frame 106
        {1.f, 1.f, true},       // clamped to frame 110
        {1.f, 0.836f, false},   // c never passes 110/120
        {0.8f, 0.836f, true},   // frame 96
        {0.f, 0.f, true},       //
        {0.77f, 0.773f, true},  //
        {0.5f, 0.59f, false},   //
    };
    // One glass figure serves all the rows, so a matched row followed by an unmatched one also
    // shows that succ and the colour change back.
    for (const Case& c : cases) {
        glass->num = c.target;
        anim->Play(FigureRig::kStateName, 0, c.pose);
        // Judges the pose set by Play on the line before, with no frame run between, and updates
        // both succ and the material's colour.
        glass->GetAnimTimes(anim);
        EXPECT_EQ(glass->succ, c.matched) << "pose " << c.pose << " target " << c.target;
        auto* r = glassObject->GetComponentInChildren<engine::Renderer>();
        engine::Color color = r->material()->GetColor("_Color");
        EXPECT_EQ(color.g > color.r, c.matched) << "green when matched, red otherwise";
    }
    const float frames = FigureRig::kClipLength / (1.f / FigureRig::kFrameRate);
    // The frame is limited to 0 through 110: pose 1 would be frame 120 and is cut to 110, -0.5 is
    // raised to 0, and a pose that is not a number lands on the upper limit.
    EXPECT_EQ(GlassPlayer::JudgedFrame(1.f, frames), 110);
    EXPECT_EQ(GlassPlayer::JudgedFrame(std::numeric_limits<float>::quiet_NaN(), frames), 110);
    EXPECT_EQ(GlassPlayer::JudgedFrame(0.1f, frames), 12);
    EXPECT_EQ(GlassPlayer::JudgedFrame(-0.5f, frames), 0);
}

TEST_F(Figure, AGlassFigureShowsOneOfItsPosesInRedAtItsStart) {
    engine::GameObject* glassObject = engine::Instantiate(TemplateNames::GlassPlayer);
    auto* glass = glassObject->GetComponent<GlassPlayer>();
    RunFrames(1);
    // The target is drawn from the figure's own list, and the animator has to stand at that same
    // value, since the player copies the pose that is shown.
    EXPECT_NE(std::find(glass->nums.begin(), glass->nums.end(), glass->num), glass->nums.end());
    EXPECT_FLOAT_EQ(glass->anim->GetCurrentAnimatorStateInfo(0).normalizedTime, glass->num);
    for (auto* r : glassObject->GetComponentsInChildren<engine::Renderer>()) {
        engine::Color c = r->material()->GetColor("_Color");
        EXPECT_GT(c.r, c.g);
    }
}
