#pragma once
// The interstitial decision on the way to the next level, shared by the screens that lead there
// (success, completion, and the reward and revive screens that go on to the next level).
#include <functional>
#include <string_view>

// With the run's level taken now: when the ad layer allows an interstitial for it, one is shown and,
// if its request succeeded, the level is booked as played and reported; then nextLevel runs, whether
// or not an ad was shown. A screen that says so writes logLine just before it asks for the ad.
void ShowInterstitialThenNextLevel(std::function<void()> nextLevel, std::string_view logLine = {});
