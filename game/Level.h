#pragma once
// The root of a level resource: the track of walls that slides towards the figure, the bonus stage
// behind it, and the run's counters.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Stimulate;

class Level : public engine::Behaviour {
public:
    // Distance between consecutive props along the track.
    float PropGap = 3.9f;
    // Seconds between consecutive props, by stage (see GetTimeGapIdx).
    std::vector<float> TimeGap = {2.8f, 2.28f, 2.08f, 1.88f, 1.68f, 1.48f, 1.28f, 1.28f, 1.28f, 1.28f, 1.28f};
    // Units per second, recomputed every physics step while the run moves.
    float Speed = 1.56f;
    // The walls, in the order they reach the figure.
    std::vector<engine::Ref<engine::Transform>> Props;
    // Pass zones passed so far: walls, then glass figures.
    int32_t idx = 0;
    engine::Ref<::Stimulate> stimulate;
    int32_t CombCount = 0;
    int32_t GemCount = 0;
    // Reward multiplier: one for the last wall and one for every glass figure passed.
    int32_t multiple = 0;

    // The stage's entry of TimeGap: the walls and the approach to the first glass figure use entry 0;
    // after the a-th glass figure entry a + 1 (entry 1 is never used), capped at the last entry.
    int GetTimeGapIdx() const;
    // The same for idx zones passed on a track of propCount walls and a table of gapCount entries.
    static int TimeGapIndex(int idx, int propCount, int gapCount);
    // Moves the track back along its way so that wall `prop` stands at least `clearance` ahead of the
    // figure: the run can go on from a wall that was hit.
    void MoveClear(int prop, float clearance);

protected:
    void FixedUpdate() override;
};
