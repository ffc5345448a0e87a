/*
 * While the waiting test holds, one looping clock drives both the tilt and the height of the
 * body's root in each late update; once the test fails or the component is disabled, the neutral
 * transform is put back, and m_swaying makes that happen once per stop.
 */
#include "game/FigureIdle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "game/GamePlay.h"
#include "game/PlayerContral.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
}

bool FigureIdle::Waiting() const {
    const GamePlay* gp = GamePlay::Instance.get();
    const auto* figure = GetComponent<PlayerContral>();
    if (!gp || !figure || !figure->root || figure->playerState != PlayerState::Obstacl) return false;
    return gp->GameState == GameState::Hall || (gp->GameState == GameState::Gaming && !gp->gamestart);
}

void FigureIdle::LateUpdate() {
    if (!Waiting()) {
        if (m_swaying) Stand();
        return;
    }
    // Wrapping keeps the clock below kPeriod, so a long wait costs the sine no precision.
    m_time = std::fmod(m_time + engine::Time::deltaTime(), kPeriod);
    const float phase = m_time / kPeriod * kTwoPi;
    engine::Transform* root = GetComponent<PlayerContral>()->root->transform;
    root->SetLocalRotation(engine::Quaternion::Euler(0.f, 0.f, kSwayDegrees * std::sin(phase)));
    // Two breaths to a sway, in at each side.
    const float breath = kBreath * 0.5f * (1.f - std::cos(2.f * phase));
    // A quarter into the period 2 * phase is pi, breath is its full 0.015 and the root is 1.015
    // tall.
    root->SetLocalScale({1.f, 1.f + breath, 1.f});
    m_swaying = true;
}

void FigureIdle::OnDisable() {
    if (m_swaying) Stand();
}

void FigureIdle::Stand() {
    m_swaying = false;
    m_time = 0.f;
    if (auto* figure = GetComponent<PlayerContral>(); figure && figure->root) {
        figure->root->transform->SetLocalRotation(engine::Quaternion::identity());
        figure->root->transform->SetLocalScale(engine::Vector3::one());
    }
}
