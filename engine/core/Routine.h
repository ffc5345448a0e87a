#pragma once
// Routines: C++20 coroutines run by the world's scheduler on the main thread.
//
//   engine::Routine Blink(Behaviour* self) { co_await engine::WaitForSeconds(0.2f); ... }
//   StartCoroutine(Blink(this));
//
// Parameters are taken by value: a reference parameter dangles once the caller's temporary dies.
// Nothing scheduled in a frame resumes in that same frame; a wait of s seconds resumes in the first
// frame whose time has reached the wake time (to within 10 microseconds, so that 0.2 s at 60
// frames per second is exactly 12 frames).
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/RoutineTypes.h"

// The browser build's standard library (libc++ of clang 14) has the coroutine machinery only under
// its pre-standard name, which that compiler's C++20 coroutines look up.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace engine {
namespace coro = std::experimental;
}
#endif

namespace engine {

class Routine {
public:
    struct promise_type {
        uint32_t slot = UINT32_MAX;
        Routine get_return_object() noexcept {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Logged; the routine ends, the rest of the program goes on.
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Awaiting a routine runs it as a child: the parent resumes when the child ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{std::exchange(m_handle, {})}; }

    Handle Release() { return std::exchange(m_handle, {}); }

private:
    friend class Scheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// Game-time wait (scaled by the time scale; never ends while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Real-time wait (ignores the time scale).
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after rendering of this frame (or of the next, when already there).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once a frame in the routine phase, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits for another running routine to end; ready at once when it already has.
struct WaitForRoutine {
    RoutineHandle other;
    explicit WaitForRoutine(RoutineHandle h) : other(h) {}
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
