#pragma once
// One request of a screen for one ad, walked over a waterfall one slot per frame until a network
// delivers or the list runs out. The outcome reaches the requester once, one frame after the
// deciding report, on the main thread. A slot whose network never answers keeps the task pending.
#include <memory>

#include "ads/AdTypes.h"

class AdTask : public std::enable_shared_from_this<AdTask> {
public:
    AdTask(::AdType type, AdListPtr list, AdCallback cb);

    AdShow Current{};
    bool HasCurrent = false;
    ::AdType AdType;
    AdPlacement Placement = AdPlacement::Banner;
    AdCallback Callback;
    AdListPtr AdList;
    int CurrentAdIdx = -1;
    bool HasReward = false;

    bool IsFinished() const { return m_finished; }
    void SetIsFinished(bool v) { m_finished = v; }

    // Asks the next slot one frame from now (the manager starts the task with it; an adapter whose
    // slot cannot deliver hands the task on with it).
    void ReqNextAd();
    void OnAdCompletedSuccess(Advertiser ad);
    void OnAdCompletedSuccess(bool isRewarded, Advertiser ad);
    void OnFinished(bool isReqSucc, bool isRewarded, Advertiser ad);

    // How many slots have been asked so far (diagnostics of the fault runs and the bench).
    int StepsTaken() const { return m_steps; }

private:
    void Report(bool isReqSucc, bool isRewarded, Advertiser ad);
    bool m_finished = false;
    int m_steps = 0;
};

using AdTaskPtr = std::shared_ptr<AdTask>;
