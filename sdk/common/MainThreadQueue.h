#pragma once
// Answers of the outside-service stand-ins arrive later, on the main thread, as a real service's
// would: a call posts its answer here with a delay in real seconds, and the frame delivers it.
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace sdk_common {

class MainThreadQueue final : public engine::WorldSystem {
public:
    int Order() const override { return 50; }
    void Input() override;

    // Runs fn in the first frame whose real time has reached now + delaySeconds (never during this
    // call, even for a delay of 0).
    static void Post(double delaySeconds, std::function<void()> fn);
    size_t PendingCount() const { return m_pending.size(); }

private:
    struct Item {
        double due;
        uint64_t postedFrame;
        std::function<void()> fn;
    };
    std::vector<Item> m_pending;
    std::vector<Item> m_due;
};

}  // namespace sdk_common
