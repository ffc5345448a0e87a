/*
 * Moves a request through its waterfall and delivers the outcome to its callback. ReqNextAd starts
 * a coroutine that steps to the next slot and calls the matching Show operation, whose adapter
 * then reports or asks for another step. Reports meet in Report, which starts the delivery. Both
 * coroutines run on the Ads manager, so without it nothing advances.
 */
#include "ads/AdTask.h"

#include <exception>
#include <string>

#include "ads/AdBase.h"
#include "ads/Ads.h"
#include "ads/Logger.h"
#include "engine/core/Routine.h"

namespace {

// The shared pointer is held by the coroutine and keeps the task alive across the waits.
engine::Routine ReqNextAdCo(AdTaskPtr task) {
    co_await engine::NextFrame();
    // The index starts at -1, so the first step asks slot 0; with two slots, the third step finds
    // index 2 and ends the request as failed.
    task->CurrentAdIdx += 1;
    if (task->AdList && task->CurrentAdIdx < static_cast<int>(task->AdList->size())) {
        task->Current = (*task->AdList)[task->CurrentAdIdx];
        task->HasCurrent = true;
        AdBase* ad = task->Current.AdBase;
        const int idx = task->Current.IdIdx;
        if (ad) {
            switch (task->AdType) {
                case AdType::Banner:
                    ad->ShowBanner(task, idx);
                    break;
                case AdType::BigBanner:
                    ad->ShowBigBanner(task);
                    break;
                case AdType::Interstitial:
                    ad->ShowInterstitial(task, idx);
                    break;
                case AdType::RewardedVideo:
                    ad->ShowRewardedVideo(task, idx);
                    break;
                case AdType::RewardedInterstitial:
                    ad->ShowRewardedInterstitialAd(task, idx);
                    break;
            }
        } else {
            // A built list never holds an empty slot; one that does is skipped rather than stall.
            task->ReqNextAd();
        }
        co_await engine::NextFrame();
        co_return;
    }
    task->OnFinished(false, false, Advertiser::AdMob);
}

engine::Routine CallbackCo(AdTaskPtr task, bool isReqSucc, bool isRewarded, Advertiser ad) {
    co_await engine::NextFrame();
    // The manager is told first, so a throwing callback cannot prevent it.
    if (Ads* ads = Ads::Instance.get()) ads->OnTaskCompleted(task.get());
    try {
        // Sends a missing callback to the same warning as one that throws.
        if (!task->Callback) throw std::runtime_error("no callback");
        task->Callback(isReqSucc, isRewarded, ad);
    } catch (const std::exception& e) {
        Logger::LogWarning(std::string("AdTask callback error: ") + e.what());
    } catch (...) {
        Logger::LogWarning("AdTask callback error");
    }
    co_await engine::NextFrame();
}

}  // namespace

AdTask::AdTask(::AdType type, AdListPtr list, AdCallback cb)
    : AdType(type), Callback(std::move(cb)), AdList(std::move(list)) {}

void AdTask::ReqNextAd() {
    Ads* ads = Ads::Instance.get();
    if (!ads) {
        Logger::LogWarning("AdTask: no ad manager to run the request");
        return;
    }
    ++m_steps;
    ads->StartCoroutine(ReqNextAdCo(shared_from_this()));
}

void AdTask::OnAdCompletedSuccess(Advertiser ad) {
    Report(true, false, ad);
}
void AdTask::OnAdCompletedSuccess(bool isRewarded, Advertiser ad) {
    Report(true, isRewarded, ad);
}
void AdTask::OnFinished(bool isReqSucc, bool isRewarded, Advertiser ad) {
    Report(isReqSucc, isRewarded, ad);
}

void AdTask::Report(bool isReqSucc, bool isRewarded, Advertiser ad) {
    if (m_finished) return;
    // Set at once and not at delivery, so a second report in the frame between is ignored.
    m_finished = true;
    Ads* ads = Ads::Instance.get();
    if (!ads) {
        Logger::LogWarning("AdTask: no ad manager to deliver the outcome");
        return;
    }
    ads->StartCoroutine(CallbackCo(shared_from_this(), isReqSucc, isRewarded, ad));
}
