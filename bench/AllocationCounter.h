#pragma once
// Counts heap allocations made on any thread while an AllocationCounter is alive. The counting
// operator new lives in AllocationCounter.cpp and replaces the global one for the bench program.
#include <atomic>
#include <cstdint>

namespace bench {

std::atomic<bool>& CountingOn();
std::atomic<uint64_t>& AllocationTotal();

class AllocationCounter {
public:
    AllocationCounter() : m_start(AllocationTotal().load()) { CountingOn() = true; }
    ~AllocationCounter() { CountingOn() = false; }
    uint64_t Count() const { return AllocationTotal().load() - m_start; }

private:
    uint64_t m_start;
};

}  // namespace bench
