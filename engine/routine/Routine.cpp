#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace velmoro {

enum WaitKind { kNone, kFrame, kFixed, kEndFrame, kScaled, kReal, kUntil };

struct Scheduler::Wait {
    int kind = kNone;
    double until = 0;
    int64_t frame = 0;
    uint64_t pass = 0;
    std::function<bool()> predicate;
};

struct Scheduler::Task {
    RoutineId id = 0;
    std::vector<Routine::Handle> stack;   // outermost first; the back is the one to resume
    std::weak_ptr<Life> starter;
    bool hasStarter = false;
    Wait wait;
    bool dead = false;
    bool running = false;
};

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

void NextFrame::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(kFrame, 0); }
void FixedStep::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(kFixed, 0); }
void EndOfFrame::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(kEndFrame, 0); }
void WaitForSeconds::await_suspend(std::coroutine_handle<>) {
    Scheduler::Get().Suspend(kScaled, Time::time() + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) {
    Scheduler::Get().Suspend(kReal, Time::realtimeSinceStartup() + seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<>) { Scheduler::Get().Suspend(kUntil, 0, predicate); }

// --- Scheduler ---

Scheduler& Scheduler::Get() {
    static Scheduler s;
    return s;
}

void Scheduler::Suspend(int kind, double until, std::function<bool()> predicate) {
    Wait& w = current_->wait;
    w.kind = kind;
    w.until = until;
    w.frame = Time::frameCount();
    w.pass = pass_;
    w.predicate = std::move(predicate);
}

RoutineId Scheduler::Start(Routine routine, const LifePtr& starter) {
    if (!routine.valid()) return 0;
    auto task = std::make_unique<Task>();
    task->id = nextId_++;
    task->stack.push_back(routine.Release());
    if (starter) {
        task->starter = starter;
        task->hasStarter = true;
    }
    Task& t = *task;
    tasks_.push_back(std::move(task));
    Run(t);
    RoutineId id = t.id;
    if (resumeDepth_ == 0) Collect();
    return id;
}

void Scheduler::Run(Task& task) {
    Task* previous = current_;
    current_ = &task;
    task.running = true;
    while (!task.dead && !task.stack.empty()) {
        Routine::Handle h = task.stack.back();
        size_t depth = task.stack.size();
        task.wait = Wait{};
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

void Scheduler::Kill(Task& task) {
    task.dead = true;
    if (task.running) return;   // its frames go when its resume returns
    for (auto it = task.stack.rbegin(); it != task.stack.rend(); ++it) it->destroy();
    task.stack.clear();
}

bool Scheduler::OwnersAlive(const Task& task) {
    if (task.hasStarter) {
        auto s = task.starter.lock();
        if (!s || !s->alive) return false;
    }
    for (auto h : task.stack) {
        const auto& p = h.promise();
        if (!p.tied) continue;
        auto o = p.owner.lock();
        if (!o || !o->alive) return false;
    }
    return true;
}

bool Scheduler::Due(const Task& t, Phase phase) const {
    const Wait& w = t.wait;
    if (w.pass == pass_) return false;
    switch (w.kind) {
    case kFrame: return phase == Phase::Update && Time::frameCount() > w.frame;
    case kFixed: return phase == Phase::FixedStep;
    case kEndFrame: return phase == Phase::EndOfFrame;
    case kScaled: return phase == Phase::Update && Time::frameCount() > w.frame && Time::time() >= w.until;
    case kReal:
        return phase == Phase::Update && Time::frameCount() > w.frame &&
               Time::realtimeSinceStartup() >= w.until;
    case kUntil: return phase == Phase::Update && w.predicate();
    default: return false;
    }
}

void Scheduler::Resume(Phase phase) {
    ++pass_;
    ++resumeDepth_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (t.dead || t.running) continue;
        if (!OwnersAlive(t)) {
            Kill(t);
            continue;
        }
        if (Due(t, phase)) Run(t);
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) Collect();
}

void Scheduler::Collect() {
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->dead && !t->running; }),
                 tasks_.end());
}

void Scheduler::Stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id && !t->dead) Kill(*t);
}

void Scheduler::StopStartedBy(const Life* starter) {
    for (auto& t : tasks_) {
        if (t->dead || !t->hasStarter) continue;
        auto s = t->starter.lock();
        if (!s || s.get() == starter) Kill(*t);
    }
}

void Scheduler::StopOwnedBy(const Life* owner) {
    for (auto& t : tasks_) {
        if (t->dead) continue;
        bool owned = false;
        if (t->hasStarter) {
            auto s = t->starter.lock();
            owned = !s || s.get() == owner;
        }
        for (auto h : t->stack) {
            if (owned) break;
            const auto& p = h.promise();
            if (!p.tied) continue;
            auto o = p.owner.lock();
            owned = !o || o.get() == owner;
        }
        if (owned) Kill(*t);
    }
}

void Scheduler::AbortCurrent() {
    if (current_) current_->dead = true;
}

bool Scheduler::IsRunning(RoutineId id) const {
    for (auto& t : tasks_)
        if (t->id == id) return !t->dead;
    return false;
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
    current_ = nullptr;
}

} // namespace velmoro
