/*
 * Default Show operations, which pass a non-null task to its next slot and return false, and the
 * helper that adapters use to do the same.
 */
#include "ads/AdBase.h"

bool AdBase::ShowBigBanner(AdTaskPtr task) {
    if (task) task->ReqNextAd();
    return false;
}
bool AdBase::ShowBanner(AdTaskPtr task, int) {
    if (task) task->ReqNextAd();
    return false;
}
bool AdBase::ShowInterstitial(AdTaskPtr task, int) {
    if (task) task->ReqNextAd();
    return false;
}
bool AdBase::ShowRewardedVideo(AdTaskPtr task, int) {
    if (task) task->ReqNextAd();
    return false;
}
bool AdBase::ShowRewardedInterstitialAd(AdTaskPtr task, int) {
    if (task) task->ReqNextAd();
    return false;
}

void AdBase::HandOn(AdTaskPtr& held, const AdTaskPtr& task) {
    // A different held task stays. Never pass the held variable itself as task: the reset would
    // empty it first.
    if (held == task) held.reset();
    if (task) task->ReqNextAd();
}
