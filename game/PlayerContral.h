#pragma once
// The player's figure: turns the horizontal drag into a pose, reports passed zones, raises the
// combo, judges the bonus stage and falls when the run is lost.
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "foundation/Multicast.h"
#include "game/PlayerState.h"

class GlassPlayer;
class Level;
class PlayerShadow;
class PropComplete;

class PlayerContral : public engine::Behaviour {
public:
    // Where the shadow stands on the wall it is attached to.
    static constexpr engine::Vector3 kShadowOffset{0.f, -0.0135f, 0.f};

    engine::Ref<engine::Animator> anim;
    // Every new pose value, for the shadow.
    Multicast<float> onChanged;
    engine::Ref<Level> moveContarl;
    engine::Ref<PlayerShadow> playerShadow;
    PlayerState playerState = PlayerState::Obstacl;
    // The glass figure being judged in the bonus stage.
    engine::Ref<GlassPlayer> CurrPlayer;
    // Root of the physical body parts.
    engine::Ref<engine::GameObject> root;
    // The pose position, 0 (first frame) to 1 (last frame).
    float num = 0.5f;

    // The current pose value; setting it tells onChanged.
    float Sp() const { return speed; }
    void SetSp(float value);

    // Set-up after the flow controller made the figure for a new level.
    void Init();
    // The fall: the body parts drop under gravity, the root is pushed back, and 1.5 s later the
    // fallen body freezes.
    void Fail();
    // Undoes the fall: the body stands again in the pose it held, the shadow shows the pose on the
    // wall ahead, and the figure meets the walls again.
    void StandUp();

protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void SetKinematic(bool kinematic, bool clearVelocity);
    void AttachShadow(int propIndex);
    void PassZone(PropComplete* zone);
    static engine::Routine BonusFinale(PlayerContral* self);

    float speed = 0.f;
    engine::Vector2 m_previousPointer{};
    // The press being held began over the interface.
    bool m_pressOverUi = false;
};
