#pragma once
// The one place that includes <coroutine>: a C++ library that still has only the experimental
// header (the browser build's) gets it mapped into std here
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include "engine/routine/ExperimentalCoroutine.h"
#endif
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace velmoro {

// Liveness of a runtime object: shared by the object and everything that refers to it
// (Ref<T>, routines tied to it). `alive` turns false when the object is destroyed.
struct Life {
    bool alive = true;
};
using LifePtr = std::shared_ptr<Life>;

// Base of everything a routine can be tied to. A routine that is a member function of a
// RoutineOwner records its owner, and ends for good once that owner is gone or deactivated.
class RoutineOwner {
public:
    RoutineOwner() : life_(std::make_shared<Life>()) {}
    virtual ~RoutineOwner() { life_->alive = false; }
    RoutineOwner(const RoutineOwner&) = delete;
    RoutineOwner& operator=(const RoutineOwner&) = delete;
    const LifePtr& life() const { return life_; }

protected:
    LifePtr life_;
};

class Scheduler;

template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, decltype(void(sizeof(T)))> : std::true_type {};
template <class T>
concept TiesTo = IsComplete<std::remove_cvref_t<T>>::value &&
                 std::is_base_of_v<RoutineOwner, std::remove_cvref_t<T>>;

// A timed sequence: a C++20 coroutine returning Routine. Nothing runs until it is started
// (Behaviour::StartCoroutine) or awaited by another routine.
class Routine {
public:
    struct promise_type {
        promise_type() = default;
        // Member routines of an owner record it (the object parameter comes first). Lambdas
        // are not tied: their closure type is still incomplete here.
        template <class Self, class... Args>
            requires TiesTo<Self>
        promise_type(Self& self, Args&&...) : owner(self.life()) {}
        template <class First, class... Args>
            requires(!TiesTo<First>)
        promise_type(First&&, Args&&...) {}

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        LifePtr owner;   // set for a member routine of a RoutineOwner (keeps only the Life block)
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await child(): the child runs at once up to its first wait; the parent goes on when it ends
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(std::coroutine_handle<> parent);
    void await_resume() noexcept {}

private:
    Handle handle_;
};

// --- Waits ---
struct NextFrame {   // resumes after the next frame's Update
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
struct FixedStep {   // resumes after the next physics step (never at time scale 0)
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
struct EndOfFrame {   // resumes at the end of the current frame, after rendering
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
struct WaitForSeconds {   // scaled game time; stands still at time scale 0
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {   // real time, whatever the time scale
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};
// Has a constructor on purpose: g++ 12 destroys a braced aggregate temporary twice when it is
// built inside a co_await expression, which frees the std::function twice
struct WaitUntil {   // checked once per frame after Update; true at once does not wait
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

// Runs every started routine. Resumption is a loop over a per-routine stack of coroutine frames
// (a trampoline), so long chains of routines that finish at once never deepen the native stack.
// Cost: one vector entry per running routine; each frame scans the running list once per phase.
class Scheduler {
public:
    enum class Phase { FixedStep, Update, EndOfFrame };
    enum WaitKind { kNone, kFrame, kFixed, kEndFrame, kScaled, kReal, kUntil };

    static Scheduler& Get() { return instance_; }

    // Runs the routine at once up to its first wait. `starter` is the life of the behaviour that
    // started it (may be null): the routine ends when it is stopped through that starter.
    RoutineId Start(Routine routine, const LifePtr& starter);
    void Stop(RoutineId id);
    // Ends every routine started by, or written as a member of, the object with this life
    void StopOwnedBy(const Life* owner);
    void StopStartedBy(const Life* starter);
    size_t Count() const;

    // Frame loop: resume the routines whose wait is over in this phase
    void Resume(Phase phase);
    void Clear();
    // The routine being resumed ends for good once it suspends (used on an escaped exception)
    void AbortCurrent();

private:
    // What a task waits for. With the task's flags and its innermost routine it fills the first
    // cache line of the task, which is all a pass reads of a task that is not due
    struct Wait {
        int kind = kNone;
        uint64_t pass = 0;
        int64_t frame = 0;
        double until = 0;
    };
    struct alignas(64) Task {
        bool dead = false;
        bool running = false;
        Wait wait;
        Routine::Handle top;                     // the one to resume: the innermost routine
        std::vector<Routine::Handle> parents;    // the routines awaiting it, outermost first
        RoutineId id = 0;
        // The starter's life, which Stop* compare against: held (starter) only once the routine
        // outlives its first run, so one that ends at once never touches the count
        const Life* starterKey = nullptr;   // null: started by nothing that can go away
        LifePtr starter;
        std::function<bool()> predicate;   // of a WaitUntil
    };
    friend struct NextFrame;
    friend struct FixedStep;
    friend struct EndOfFrame;
    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct WaitUntil;
    friend class Routine;

    static Scheduler instance_;   // a plain global (no guard on each Get): built before main

    void Run(Task& task);
    template <Phase P>
    bool Due(const Task& task) const;
    template <Phase P>
    bool ResumeIn();   // one pass; true when a routine ended in it
    // The routine being resumed waits (in the header: the waits that need no clock are written
    // into the routine's body where it awaits)
    void Suspend(int kind, double until) {
        Wait& w = current_->wait;
        w.kind = kind;
        w.until = until;
        w.frame = frame_;
        w.pass = pass_;
    }
    void Kill(Task& task);
    void Collect();

    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<Task>> free_;   // finished tasks kept for reuse (their stacks keep capacity)
    int64_t frame_ = 0;   // clocks read once per Resume
    double time_ = 0, realtime_ = 0;
    Task* current_ = nullptr;   // the task being resumed (its waits record themselves here)
    RoutineId nextId_ = 1;
    uint64_t pass_ = 0;   // one per Resume call: a wait set during a pass is not due in it
    int resumeDepth_ = 0;
};

inline void NextFrame::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(Scheduler::kFrame, 0); }
inline void FixedStep::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(Scheduler::kFixed, 0); }
inline void EndOfFrame::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(Scheduler::kEndFrame, 0); }

} // namespace velmoro
