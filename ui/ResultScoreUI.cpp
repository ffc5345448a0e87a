/*
 * Fills in the run's score and shows either the best score or the new-record mark, never both.
 * Without a GamePlay the score reads 0 and the best score stays visible.
 */
#include "ui/ResultScoreUI.h"

#include <string>

#include "game/GamePlay.h"
#include "model/Game.h"

void ResultScoreUI::Refresh() {
    GamePlay* gp = GamePlay::Instance.get();
    if (engine::Text* t = ScoreText.get()) t->text = std::to_string(gp ? gp->Score() : 0);
    engine::Text* best = BestScoreText.get();
    if (best) best->text = "Best score: " + std::to_string(GGame::Game::User().BestScore.Value());
    const bool record = gp && gp->IsNewRecord;
    if (best) best->gameObject->SetActive(!record);
    if (engine::GameObject* mark = NewRecord.get()) mark->SetActive(record);
}
