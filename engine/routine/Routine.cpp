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

void Routine::await_suspend(std::coroutine_handle<>) { Scheduler::Get().current_->stack.push_back(Release()); }

void WaitForSeconds::await_suspend(std::coroutine_handle<>) {
    Scheduler::Get().Suspend(Scheduler::kScaled, Time::time() + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) {
    Scheduler::Get().Suspend(Scheduler::kReal, Time::realtimeSinceStartup() + seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<>) {
    Scheduler& s = Scheduler::Get();
    s.Suspend(Scheduler::kUntil, 0);
    s.current_->wait.predicate = predicate;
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
    while (!task.dead && !task.stack.empty()) {
        Routine::Handle h = task.stack.back();
        size_t depth = task.stack.size();
        task.wait.kind = kNone;
        h.resume();
        if (task.dead) break;
        if (task.stack.size() > depth) continue;   // it awaited a child: run the child now
        if (h.done()) {
            task.stack.pop_back();
            h.destroy();
            continue;   // the parent goes on from its co_await
        }
        break;   // waiting
    }
    task.running = false;
    current_ = previous;
    if (task.stack.empty()) task.dead = true;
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
    task->stack.push_back(routine.Release());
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
    if (task.running) return;   // its frames go when its resume returns
    for (auto it = task.stack.rbegin(); it != task.stack.rend(); ++it) it->destroy();
    task.stack.clear();
}

[[gnu::always_inline]] inline bool Scheduler::Due(const Task& t, Phase phase) const {
    const Wait& w = t.wait;
    if (w.pass == pass_) return false;
    switch (w.kind) {
    case kFrame: return phase == Phase::Update && frame_ > w.frame;
    case kFixed: return phase == Phase::FixedStep;
    case kEndFrame: return phase == Phase::EndOfFrame;
    case kScaled: return phase == Phase::Update && frame_ > w.frame && time_ >= w.until;
    case kReal: return phase == Phase::Update && frame_ > w.frame && realtime_ >= w.until;
    case kUntil: return phase == Phase::Update && w.predicate();
    default: return false;
    }
}

void Scheduler::Resume(Phase phase) {
    ++pass_;
    ++resumeDepth_;
    frame_ = Time::frameCount();
    time_ = Time::time();
    realtime_ = Time::realtimeSinceStartup();
    bool finished = false;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        // Owners that go away stop their routines at once (StopOwnedBy), so no check here
        if (t.dead || t.running || !Due(t, phase)) continue;
        Run(t);
        finished |= t.dead;
    }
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
        (*it)->wait.predicate = nullptr;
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
        bool owned = t->starterKey == owner;
        for (auto h : t->stack) {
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
