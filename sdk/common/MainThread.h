#pragma once
// Delivery of the stand-ins' answers on the engine's main thread. Work posted here runs in the
// input phase of the first frame whose real time has reached its due time, the way a phone
// platform hands queued callbacks to the game loop between frames.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace sdk_common {

class MainThread : public engine::WorldSystem {
public:
    int Order() const override { return -100; }
    void Input() override;
    // The platform hands its answers on while the game is paused, as a phone's SDKs do.
    bool InputWhilePaused() const override { return true; }

    // Runs fn on the main thread no earlier than delaySeconds of real time from now (and never in
    // the frame that posts it). Posting outside a world drops the work.
    static void Post(double delaySeconds, std::function<void()> fn);
    // Work still waiting (tests drain the queue before they judge what is left pending).
    static size_t Pending();

private:
    struct Item {
        double due;
        uint64_t seq;
        uint64_t postedFrame;
        std::function<void()> fn;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void Push(double delay, std::function<void()> fn);
    std::vector<Item> m_heap;
    std::vector<Item> m_due;
    uint64_t m_seq = 0;
};

}  // namespace sdk_common
