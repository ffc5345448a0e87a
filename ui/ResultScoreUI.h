#pragma once
// A score widget for a result screen: the run's score, and the best score or a new-record mark.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class ResultScoreUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::GameObject> NewRecord;
    engine::Ref<engine::Text> BestScoreText;

    void Refresh();
};
