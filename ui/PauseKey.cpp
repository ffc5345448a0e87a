/*
 * Toggles the pause screen on Escape, using PausedScreen::Instance to tell whether it is open.
 */
#include "ui/PauseKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/GamePlay.h"
#include "ui/PausedScreen.h"
#include "ui/UIManager.h"

void PauseKey::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (PausedScreen* open = PausedScreen::Instance.get()) {
        engine::Destroy(open->gameObject);
        // Without this return the same key press could go on to open a new pause screen.
        return;
    }
    GamePlay* gp = GamePlay::Instance.get();
    UIManager* ui = UIManager::Instance.get();
    if (gp && ui && gp->GameState == GameState::Gaming) ui->ShowPausedScreen();
}
