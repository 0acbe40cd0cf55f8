#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace velmoro {

// --- Routine ---

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("routine: ended by an exception: " + what);
    Scheduler::Get().AbortCurrent();
}

void Routine::await_suspend(std::coroutine_handle<>) {
    Scheduler::Task& task = *Scheduler::Get().current_;
    task.parents.push_back(task.top);
    task.top = Release();
}

void WaitForSeconds::await_suspend(std::coroutine_handle<>) {
    Scheduler::Get().Suspend(Scheduler::kScaled, Time::time() + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) {
    Scheduler::Get().Suspend(Scheduler::kReal, Time::realtimeSinceStartup() + seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<>) {
    Scheduler& s = Scheduler::Get();
    s.Suspend(Scheduler::kUntil, 0);
    s.current_->predicate = predicate;
}

// --- Scheduler ---

// Constant-initialised where the standard library's vectors are constexpr (then nothing runs before
// the first Get); with an older one (the browser build's) it is built during static initialisation,
// before main. A plain global either way, so Get needs no guard
Scheduler Scheduler::instance_;

[[gnu::always_inline]] inline void Scheduler::Run(Task& task) {
    Task* previous = current_;
    current_ = &task;
    task.running = true;
    for (;;) {
        Routine::Handle h = task.top;   // not const: the browser build's coroutine handle resumes only as non-const
        task.wait.kind = kNone;
        h.resume();
        if (task.dead) break;
        if (task.top != h) continue;   // it awaited a child: run the child now
        if (!h.done()) break;          // waiting
        h.destroy();
        if (task.parents.empty()) {
            task.top = {};
            task.dead = true;
            break;
        }
        task.top = task.parents.back();   // the parent goes on from its co_await
        task.parents.pop_back();
    }
    task.running = false;
    current_ = previous;
    if (task.dead) Kill(task);
}

RoutineId Scheduler::Start(Routine routine, const LifePtr& starter) {
    if (!routine.valid()) return 0;
    std::unique_ptr<Task> task;
    if (!free_.empty()) {
        task = std::move(free_.back());
        free_.pop_back();
    } else {
        task = std::make_unique<Task>();
    }
    task->id = nextId_++;
    task->dead = false;
    task->wait.kind = kNone;
    task->top = routine.Release();
    task->starterKey = starter.get();
    frame_ = Time::frameCount();
    Task& t = *task;
    tasks_.push_back(std::move(task));
    // The caller holds the starter's life while the routine first runs
    Run(t);
    RoutineId id = t.id;
    if (!t.dead) {
        t.starter = starter;
    } else if (!t.running && tasks_.back().get() == &t) {
        // A routine that finished at once is the last entry: recycle it without a scan
        t.starterKey = nullptr;
        free_.push_back(std::move(tasks_.back()));
        tasks_.pop_back();
    }
    return id;
}

void Scheduler::Kill(Task& task) {
    task.dead = true;
    task.wait.kind = kNone;
    if (task.running) return;   // its frames go when its resume returns
    if (task.top) task.top.destroy();
    task.top = {};
    for (auto it = task.parents.rbegin(); it != task.parents.rend(); ++it) it->destroy();
    task.parents.clear();
}

// A task that is not waiting (running, ended or killed) has kind kNone, so the kind is all a pass
// reads of it. A wait on the frame count is never due in the pass that set it (the count is one
// per pass); the others compare the pass
template <Scheduler::Phase P>
[[gnu::always_inline]] inline bool Scheduler::Due(const Task& t) const {
    const Wait& w = t.wait;
    if constexpr (P == Phase::Update) {
        if (w.kind == kFrame) return frame_ > w.frame;
        switch (w.kind) {
        case kScaled: return frame_ > w.frame && time_ >= w.until;
        case kReal: return frame_ > w.frame && realtime_ >= w.until;
        case kUntil: return w.pass != pass_ && t.predicate();
        default: return false;
        }
    } else if constexpr (P == Phase::FixedStep) {
        return w.kind == kFixed && w.pass != pass_;
    } else {
        return w.kind == kEndFrame && w.pass != pass_;
    }
}

template <Scheduler::Phase P>
bool Scheduler::ResumeIn() {
    bool finished = false;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        // Owners that go away stop their routines at once (StopOwnedBy), so no check here
        if (!Due<P>(t)) continue;
        Run(t);
        finished |= t.dead;
    }
    return finished;
}

void Scheduler::Resume(Phase phase) {
    ++pass_;
    ++resumeDepth_;
    frame_ = Time::frameCount();
    time_ = Time::time();
    realtime_ = Time::realtimeSinceStartup();
    const bool finished = phase == Phase::Update      ? ResumeIn<Phase::Update>()
                          : phase == Phase::FixedStep ? ResumeIn<Phase::FixedStep>()
                                                      : ResumeIn<Phase::EndOfFrame>();
    if (!finished && resumeDepth_ == 1) {
        --resumeDepth_;
        return;
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) Collect();
}

void Scheduler::Collect() {
    auto keep = std::stable_partition(tasks_.begin(), tasks_.end(), [](const auto& t) { return !(t->dead && !t->running); });
    for (auto it = keep; it != tasks_.end(); ++it) {
        (*it)->starter.reset();
        (*it)->starterKey = nullptr;
        (*it)->predicate = nullptr;
        free_.push_back(std::move(*it));
    }
    tasks_.erase(keep, tasks_.end());
}

void Scheduler::Stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id && !t->dead) Kill(*t);
}

void Scheduler::StopStartedBy(const Life* starter) {
    for (auto& t : tasks_)
        if (!t->dead && t->starterKey == starter) Kill(*t);
}

void Scheduler::StopOwnedBy(const Life* owner) {
    for (auto& t : tasks_) {
        if (t->dead) continue;
        bool owned = t->starterKey == owner || (t->top && t->top.promise().owner.get() == owner);
        for (auto h : t->parents) {
            if (owned) break;
            owned = h.promise().owner.get() == owner;
        }
        if (owned) Kill(*t);
    }
}

void Scheduler::AbortCurrent() {
    if (current_) current_->dead = true;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& t : tasks_)
        if (!t->dead) ++n;
    return n;
}

void Scheduler::Clear() {
    for (auto& t : tasks_) {
        t->running = false;
        Kill(*t);
    }
    tasks_.clear();
    free_.clear();
    current_ = nullptr;
}

} // namespace velmoro
