#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Object;

namespace detail {

enum class RoutineWaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame };

// What the innermost running routine of one started chain waits for; kept by the scheduler.
struct RoutineChain {
    std::coroutine_handle<> current;
    RoutineWaitKind wait = RoutineWaitKind::None;
    double secondsLeft = 0.0;
    // The frame in which the wait began: that frame's time never counts towards it.
    std::int64_t waitFrame = 0;
    // End-of-frame waits begun during the end-of-frame phase resume one frame later.
    bool waitFromEndOfFrame = false;
};

void BeginWait(RoutineChain& chain, std::coroutine_handle<> current, RoutineWaitKind kind, double seconds);
void ReportRoutineFailure();

} // namespace detail

// The return type of a routine: `Routine Countdown(int delay) { ...; co_await WaitForSeconds(1); ... }`.
// A routine does nothing until it is started with Routines::Start (or awaited by another routine);
// then it runs at once up to its first co_await. Move-only; destroying it destroys the coroutine.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineChain* chain = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                promise_type& promise = self.promise();
                if (promise.parent) {
                    // A nested routine hands control straight back to the routine that awaited it.
                    promise.chain->current = promise.parent;
                    return promise.parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { detail::ReportRoutineFailure(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // The scheduler takes the coroutine over when the routine is started.
    Handle Release() { return std::exchange(_handle, nullptr); }

    // `co_await Child();` runs the child at once and resumes the caller when the child has finished.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parentHandle) noexcept {
            promise_type& childPromise = child.promise();
            childPromise.chain = parentHandle.promise().chain;
            childPromise.parent = parentHandle;
            childPromise.chain->current = child;
            return child;
        }
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{_handle}; }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = nullptr;
        }
    }

    Handle _handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) const { BeginWait(*self.promise().chain, self, kind, seconds); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits scaled game seconds: stands still while the time scale is 0. Never resumes in the frame it began.
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(float scaledSeconds) : WaitAwaiter{detail::RoutineWaitKind::ScaledSeconds, scaledSeconds} {}
};
// Waits real (unscaled) seconds, whatever the time scale.
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(float realSeconds)
        : WaitAwaiter{detail::RoutineWaitKind::RealSeconds, realSeconds} {}
};
// Resumes in the next frame's routine phase (after Update).
struct WaitForNextFrame : detail::WaitAwaiter {
    WaitForNextFrame() : WaitAwaiter{detail::RoutineWaitKind::NextFrame, 0.0} {}
};
// Resumes after this frame's rendering (or the next frame's, when already at the end of a frame).
struct WaitForEndOfFrame : detail::WaitAwaiter {
    WaitForEndOfFrame() : WaitAwaiter{detail::RoutineWaitKind::EndOfFrame, 0.0} {}
};

// Identifies a started routine; stays safe to use after the routine has ended.
struct RoutineHandle {
    std::int64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// The routine scheduler of the current frame loop. Routines advance in the loop's Routines phase (after
// Update) and EndOfFrame phase; a routine ends for good, without further resumes, when its owner is
// destroyed or it is stopped. Stopping a routine from inside itself takes effect when it next suspends.
class Routines {
public:
    // Runs `routine` at once up to its first co_await. Without a current frame loop nothing runs and an
    // error is logged.
    static RoutineHandle Start(const Object& owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Object& owner);
    static bool IsRunning(RoutineHandle handle);
    // Routines of the current frame loop that have not ended (tests).
    static int RunningCount();
};

// Shorthands for components: `StartRoutine(*this, Countdown(3));`.
inline RoutineHandle StartRoutine(const Object& owner, Routine routine) {
    return Routines::Start(owner, std::move(routine));
}
inline void StopRoutine(RoutineHandle handle) {
    Routines::Stop(handle);
}
inline void StopAllRoutines(const Object& owner) {
    Routines::StopAll(owner);
}

} // namespace engine
