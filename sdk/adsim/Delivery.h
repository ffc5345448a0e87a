#pragma once
// How the stand-ins hand a network's answers to the game, with the faults the plan drew: an answer
// the network repeats arrives a second time shortly after the first, and the handler is told which
// copy it holds, since only the first one settles the ad's state. Every stand-in goes through here,
// so the fault behaves alike across networks and a seeded run posts its events in the same order.
#include <memory>

#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/Plans.h"

namespace adsim {

// Seconds between an answer and its repeated copy: a load's answer, and a show's closing (or
// finishing) event.
inline constexpr double kRepeatedLoadGap = 0.01;
inline constexpr double kRepeatedCloseGap = 0.02;

// Calls fn(ad) on the main thread in delay seconds, unless the ad has been released by then.
template <class Ad, class Fn>
void PostTo(const std::shared_ptr<Ad>& ad, double delay, Fn fn) {
    std::weak_ptr<Ad> weak = ad;
    MainThread::Post(delay, [weak, fn]() {
        if (auto a = weak.lock()) fn(*a);
    });
}

namespace detail {
template <class Fn>
void PostCopies(bool duplicate, double delay, double gap, const Fn& fn) {
    for (int i = 0; i < (duplicate ? 2 : 1); ++i)
        MainThread::Post(delay + i * gap, [fn, repeat = i > 0]() { fn(repeat); });
}
template <class Ad, class Fn>
void PostCopiesTo(const std::shared_ptr<Ad>& ad, bool duplicate, double delay, double gap, const Fn& fn) {
    for (int i = 0; i < (duplicate ? 2 : 1); ++i)
        PostTo(ad, delay + i * gap, [fn, repeat = i > 0](Ad& a) { fn(a, repeat); });
}
}  // namespace detail

// A load's answer: fn(repeat) in delay seconds, once more when the plan repeats it.
template <class Fn>
void DeliverAnswer(const LoadPlan& plan, double delay, const Fn& fn) {
    detail::PostCopies(plan.duplicate, delay, kRepeatedLoadGap, fn);
}
// The same for an ad held weakly: fn(ad, repeat), dropped once the ad is released.
template <class Ad, class Fn>
void DeliverAnswer(const std::shared_ptr<Ad>& ad, const LoadPlan& plan, double delay, const Fn& fn) {
    detail::PostCopiesTo(ad, plan.duplicate, delay, kRepeatedLoadGap, fn);
}

// A show's closing (or finishing, or failing) event: fn(repeat) at seconds from now, once more
// when the plan repeats it.
template <class Fn>
void DeliverClosing(const ShowPlan& plan, double at, const Fn& fn) {
    detail::PostCopies(plan.duplicate, at, kRepeatedCloseGap, fn);
}
template <class Ad, class Fn>
void DeliverClosing(const std::shared_ptr<Ad>& ad, const ShowPlan& plan, double at, const Fn& fn) {
    detail::PostCopiesTo(ad, plan.duplicate, at, kRepeatedCloseGap, fn);
}

}  // namespace adsim
