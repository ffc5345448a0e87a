/*
 * Poses the figure from horizontal drags and takes it through a run. Update turns pointer movement
 * into num, a pose from 0 to 1, and plays the clip at that point. Pass zones go through PassZone,
 * which counts walls, then glass figures, and ends the run; Fail drops the figure and StandUp
 * undoes that. playerState ties these together: Obstacl during the walls, Stimulate during the
 * bonus stage, Result once the run is over. Init has to come first, since it fetches the level and
 * the shadow.
 */
#include "game/PlayerContral.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/FigureRig.h"
#include "game/GamePlay.h"
#include "game/GameView.h"
#include "game/GlassPlayer.h"
#include "game/Level.h"
#include "game/PlayerShadow.h"
#include "game/PropComplete.h"
#include "game/Stimulate.h"
#include "game/WoedenChestProp.h"
#include "services/AudioManager.h"
#include "services/Vibrator.h"

namespace {

// A press on a button or a screen is the interface's; one on the play area's touch pad (or on no
// element) is the figure's.
bool PressedOnInterface(engine::Vector2 p) {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* hit = events ? events->Raycast(p).gameObject : nullptr;
    if (!hit) return false;
    return !GameView::Current().IsTouchPad(hit);
}

void PlayParticle(const engine::Ref<engine::ParticleSystem>& p) {
    if (engine::ParticleSystem* ps = p.get()) ps->Play();
}

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound(name, 1.f);
}

}  // namespace

void PlayerContral::SetSp(float value) {
    speed = value;
    onChanged.Invoke(value);
}

void PlayerContral::SetKinematic(bool kinematic, bool clearVelocity) {
    engine::GameObject* body = root.get();
    if (!body) return;
    for (engine::Rigidbody* rb : body->GetComponentsInChildren<engine::Rigidbody>(true)) {
        rb->isKinematic = kinematic;
        if (clearVelocity) {
            rb->velocity = engine::Vector3::zero();
            rb->angularVelocity = engine::Vector3::zero();
        }
    }
}

void PlayerContral::Init() {
    anim = GetComponent<engine::Animator>();
    SetKinematic(true, false);
    if (engine::Animator* a = anim.get()) a->SetEnabled(true);

    playerState = PlayerState::Obstacl;
    if (engine::Animator* a = anim.get()) a->Play(FigureRig::kStateName, 0, 0.5f);

    GamePlay* gp = GamePlay::Instance.get();
    moveContarl = gp ? gp->Level : engine::Ref<Level>();
    playerShadow = gp ? gp->playerShadow : engine::Ref<PlayerShadow>();

    if (PlayerShadow* shadow = playerShadow.get()) {
        if (Level* level = moveContarl.get()) AttachShadow(level->idx);
        shadow->gameObject->SetActive(true);
        shadow->Init();
    }
}

// Hangs the shadow on the wall at propIndex so that it moves along with it. An index outside Props
// leaves the shadow where it is.
void PlayerContral::AttachShadow(int propIndex) {
    PlayerShadow* shadow = playerShadow.get();
    Level* level = moveContarl.get();
    if (!shadow || !level || propIndex < 0 || propIndex >= static_cast<int>(level->Props.size())) return;
    engine::Transform* prop = level->Props[static_cast<size_t>(propIndex)].get();
    if (!prop) return;
    shadow->transform->SetParent(prop, false);
    shadow->transform->SetLocalPosition(kShadowOffset);
}

void PlayerContral::Update() {
    GamePlay* gp = GamePlay::Instance.get();
    // Presses on the home screen are not the figure's.
    if (!gp || gp->GameState != ::GameState::Gaming) return;

    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press on the interface neither starts the walls nor poses the figure, until it is lifted.
        m_pressOverUi = PressedOnInterface({pointer.x, pointer.y});
        if (m_pressOverUi) return;
        if (!gp->gamestart && playerState != PlayerState::Result) GameView::Current().CloseGuide();
        m_previousPointer = {pointer.x, pointer.y};
        engine::Log::Info("Mouse down: " + std::to_string(pointer.x) + ", " + std::to_string(pointer.y));
    }
    if (engine::Input::GetMouseButton(0) && !m_pressOverUi) {
        // Without the marker distance a drag has no scale; the pose stays.
        if (gp->playerAnimnum > 0.f) {
            // playerAnimnum is the drag distance for the whole pose range: at 400, moving 100 to
            // the right adds 0.25. The result is clamped, so from 0.9 that drag ends at 1 and not
            // at 1.15.
            num += (pointer.x - m_previousPointer.x) / gp->playerAnimnum;
            if (num <= 0.f) num = 0.f;
            if (num >= 1.f) num = 1.f;
        }
        SetSp(num);
        if (engine::Animator* a = anim.get()) a->Play(FigureRig::kStateName, 0, num);
        if (playerState == PlayerState::Stimulate)
            if (GlassPlayer* glass = CurrPlayer.get()) glass->GetAnimTimes(anim.get());
        // Updated even when the pose is clamped, so turning back at either end changes the pose at
        // once.
        m_previousPointer = {pointer.x, pointer.y};
    }
}

void PlayerContral::Fail() {
    // The animator goes off first so that it does not hold the parts in the pose while physics
    // moves them.
    if (engine::Animator* a = anim.get()) a->SetEnabled(false);
    if (PlayerShadow* shadow = playerShadow.get()) shadow->gameObject->SetActive(false);
    // Has to precede the push on the root below, because it zeroes the velocities.
    SetKinematic(false, true);
    if (engine::GameObject* body = root.get())
        if (auto* rb = body->GetComponent<engine::Rigidbody>())
            rb->velocity = engine::Vector3(0.f, 0.f, -10.f);
    Invoke("Freeze", 1.5f, [this] { SetKinematic(true, false); });
}

void PlayerContral::StandUp() {
    // A freeze still pending from this fall could otherwise cut short a new one.
    CancelInvoke("Freeze");
    SetKinematic(true, true);
    if (engine::GameObject* body = root.get()) {
        // The parts follow the pose clip relative to the root; the root itself fell.
        body->transform->SetLocalPosition(engine::Vector3::zero());
        body->transform->SetLocalRotation(engine::Quaternion::identity());
    }
    playerState = PlayerState::Obstacl;
    if (engine::Animator* a = anim.get()) {
        a->SetEnabled(true);
        // num is kept through the fall, so the figure returns in the pose it was last dragged to.
        a->Play(FigureRig::kStateName, 0, num);
    }
    if (PlayerShadow* shadow = playerShadow.get()) {
        if (Level* level = moveContarl.get()) AttachShadow(level->idx);
        shadow->gameObject->SetActive(true);
        SetSp(num);
    }
}

void PlayerContral::OnTriggerEnter(engine::Collider* other) {
    if (!other->CompareTag(PropComplete::kTag)) return;
    if (PropComplete* zone = other->GetComponent<PropComplete>()) PassZone(zone);
}

void PlayerContral::PassZone(PropComplete* zone) {
    if (playerState == PlayerState::Result || zone->HasComplete) return;
    Level* level = moveContarl.get();
    GamePlay* gp = GamePlay::Instance.get();
    if (!level || !gp) return;

    // Makes another entry into the same zone return above, and makes ObstaclProp ignore later
    // touches of this wall's solid parts.
    zone->HasComplete = true;
    PlaySound("perfect_04");
    // Glass zones count here as well as walls, so zones after the last wall also skip the branch
    // below. With five walls, the pass that brings idx to 5 is the first to go on to the bonus
    // stage.
    level->idx += 1;
    if (playerState == PlayerState::invincible) zone->CollierBox();

    if (level->idx < static_cast<int32_t>(level->Props.size())) {
        AttachShadow(level->idx);
        GameView::Current().AddProcess();
        PlayParticle(gp->particleCom);
        GameView::Current().ShowComb();
        Vibrator::VibratorMedium();
        return;
    }

    // Raised by the last wall and by each glass zone, including one whose pose was missed, since
    // the judgement comes after.
    level->multiple += 1;
    GameView::Current().HideComboNumber();
    if (PlayerShadow* shadow = playerShadow.get()) shadow->gameObject->SetActive(false);

    Stimulate* stage = level->stimulate.get();
    GlassPlayer* judged = CurrPlayer.get();
    // Goes on when the last wall has just been passed (the state is not yet Stimulate) or when the
    // glass figure in CurrPlayer was matched. A missed figure drops to the end of the method,
    // where the run still closes as a success.
    if (playerState != PlayerState::Stimulate || (judged && judged->succ)) {
        PlayParticle(gp->particleCom);
        if (!stage) {
            // A level without a bonus stage ends with its last wall.
            playerState = PlayerState::Result;
            gp->gamestart = false;
            gp->GameSuccess();
            return;
        }
        stage->idx += 1;
        GameView::Current().AddProcess();
        // The first glass figure is where the bonus stage is new to the player.
        GameView::Current().ShowBonusGuide(stage->idx == 0);
        // With ten figures, idx 0 to 9 choose the next one to match, and 10 means that the last
        // has been matched.
        if (stage->idx > Stimulate::kGlassCount - 1) {
            Vibrator::VibratorMedium();
            StartCoroutine(BonusFinale(this));
        } else {
            CurrPlayer = stage->glassPlayers[static_cast<size_t>(stage->idx)];
            playerState = PlayerState::Stimulate;
            Vibrator::VibratorMedium();
        }
        return;
    }
    playerState = PlayerState::Result;
    gp->gamestart = false;
    GameView::Current().ShowBonusGuide(false);
    zone->Close();
    gp->GameSuccess();
}

// Lets half a second pass after the last glass figure before ending the run. GamePlay and the
// level are looked up after the wait, as they may have gone meanwhile.
engine::Routine PlayerContral::BonusFinale(PlayerContral* self) {
    co_await engine::WaitForSeconds(0.5f);
    self->playerState = PlayerState::Result;
    if (GamePlay* gp = GamePlay::Instance.get()) gp->gamestart = false;
    Level* level = self->moveContarl.get();
    Stimulate* stage = level ? level->stimulate.get() : nullptr;
    if (WoedenChestProp* chest = stage ? stage->woeden.get() : nullptr) {
        // With a chest, this routine only starts its animation and does not call GameSuccess
        // itself.
        chest->PlayAnim();
    } else if (GamePlay* gp = GamePlay::Instance.get()) {
        gp->GameSuccess();
    }
}
