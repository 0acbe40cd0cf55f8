/*
 * Drives scene objects through their lives: it creates and registers them, calls their callbacks
 * in a fixed order each frame, and destroys them at its end. Registration and switching lead to
 * Refresh, which compares the wanted state with the one last reported and calls Awake, OnEnable or
 * OnDisable. Builds and nested switches collect components in lists that Propagate works through
 * later. Destruction has two stages: life blocks are marked dead, which empties every Ref, then
 * Collect frees the memory. Loads requested through SceneManager wait for EndOfFrameWork.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/time/Time.h"

namespace velmoro {

// [SECTION] Registry

Runtime& Runtime::Get() {
    static Runtime r;
    return r;
}

Runtime::Runtime() {
    persistent_ = std::make_unique<Scene>(Scene{"DontDestroyOnLoad", -1, true});
    active_ = std::make_unique<Scene>(Scene{"Untitled", -1, true});
}

int Runtime::AddHook(Hook hook, std::function<void()> fn) {
    int id = nextHook_++;
    hooks_[static_cast<int>(hook)].push_back({id, std::move(fn)});
    return id;
}

// Hook and function together form the key, so the same function may serve two hooks. Reset keeps
// both the hooks and this list, so a repeated call after it still adds nothing.
bool Runtime::AddHookOnce(Hook hook, void (*fn)()) {
    const std::pair<Hook, void (*)()> entry{hook, fn};
    if (std::find(installedOnce_.begin(), installedOnce_.end(), entry) != installedOnce_.end()) return false;
    installedOnce_.push_back(entry);
    AddHook(hook, fn);
    return true;
}

void Runtime::RemoveHook(int id) {
    for (auto& list : hooks_)
        list.erase(std::remove_if(list.begin(), list.end(), [id](auto& h) { return h.id == id; }), list.end());
}

void Runtime::RunHooks(Hook h) {
    auto& list = hooks_[static_cast<int>(h)];
    for (size_t i = 0; i < list.size(); ++i) list[i].fn();
}

Scene& Runtime::activeScene() { return *active_; }

GameObject& Runtime::NewObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject& g = *owned;
    g.name = std::move(name);
    // A child joins its parent's scene, and a root joins the active one. CarryOutLoad therefore
    // replaces active_ before it builds.
    g.scene_ = parent ? parent->gameObject().scene_ : active_.get();
    objects_.push_back(std::move(owned));

    // The Transform bypasses Attach and comes first in components_, so destruction, which runs
    // backwards, reaches it last.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = &g;
    t->transform_ = t.get();
    t->order_ = nextOrder_++;
    g.transform_ = t.get();
    g.components_.push_back(std::move(t));
    if (parent) {
        g.transform_->parent_ = parent;
        parent->children_.push_back(g.transform_);
        parent->Changed(TransformChange::Tree);
    }
    g.activeInHierarchy_ = !parent || parent->gameObject().activeInHierarchy_;
    return g;
}

void Runtime::Register(Component& c) {
    c.order_ = nextOrder_++;
    auto* b = KindCast<Behaviour>(&c);
    if (!b) return;
    behaviours_.push_back(b);
    // Only the lists for callbacks the class overrides are joined. AddComponent fills frameCalls_
    // before Attach, so the mask is final here.
    if (b->frameCalls_ & Behaviour::kFixedUpdate) fixedUpdates_.push_back(b);
    if (b->frameCalls_ & Behaviour::kUpdate) updates_.push_back(b);
    if (b->frameCalls_ & Behaviour::kLateUpdate) lateUpdates_.push_back(b);
    // In a build Awake waits until the whole tree stands; otherwise it runs before AddComponent
    // returns.
    if (building_ > 0)
        buildList_.emplace_back(&c);
    else
        Refresh(*b);
}

// A std::exception is logged and dropped, so one failing callback does not end the frame. Callers
// set their flags first, so the failed call counts as made and is not repeated.
void Runtime::Call(Behaviour& b, void (Behaviour::*fn)(), const char* what) {
    try {
        (b.*fn)();
    } catch (const std::exception& e) {
        Log::Error(b.TypeName() + "." + what + " on \"" + b.name() + "\": " + e.what());
    }
}

// Fn is a template argument, so the callback is fixed at compile time for each pass.
template <void (Behaviour::*Fn)()>
void Runtime::CallEach(const std::vector<Behaviour*>& list, const char* what) {
    // Walks by index and rereads the size, since a callback may add behaviours to this very list.
    // Newcomers are passed over until RunStarts has started them.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b->onEnabled_ || !b->started_) continue;
        try {
            (b->*Fn)();
        } catch (const std::exception& e) {
            Log::Error(b->TypeName() + "." + what + " on \"" + b->name() + "\": " + e.what());
        }
    }
}

// [SECTION] Lifecycle

void Runtime::Refresh(Behaviour& b) {
    GameObject& g = b.gameObject();
    // An object waiting for destruction gets no new Awake or OnEnable, but one already enabled can
    // still receive OnDisable.
    if (g.destroyQueued_ && !b.onEnabled_) return;
    // Awake depends on the object alone, so a disabled behaviour on an active object still gets
    // it. The flag is set first because Awake may call SetEnabled, which comes back here.
    if (g.activeInHierarchy_ && !b.awoken_) {
        b.awoken_ = true;
        Call(b, &Behaviour::Awake, "Awake");
    }
    // Worked out after Awake, which may have changed the answer. If Awake calls SetEnabled(false),
    // the nested Refresh finds nothing to do, and here want is false, so OnEnable is not called.
    bool want = g.activeInHierarchy_ && b.enabled_ && b.awoken_ && b.life()->alive;
    if (want && !b.onEnabled_) {
        b.onEnabled_ = true;
        Call(b, &Behaviour::OnEnable, "OnEnable");
        // startQueued_ keeps a behaviour switched off and on again before RunStarts from being
        // queued twice.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            pendingStart_.emplace_back(&b);
        }
    } else if (!want && b.onEnabled_) {
        b.onEnabled_ = false;
        Call(b, &Behaviour::OnDisable, "OnDisable");
    }
}

void Runtime::SetSceneOfTree(GameObject& g, Scene* s) {
    g.scene_ = s;
    for (Transform* c : g.transform_->children_) SetSceneOfTree(c->gameObject(), s);
}

void Runtime::RefreshTree(GameObject& root, bool) {
    Transform* parent = root.transform_->parent_;
    // A tree moved under a parent in another scene takes that scene, which decides whether it
    // survives a load.
    if (parent && parent->gameObject().scene_ != root.scene_) SetSceneOfTree(root, parent->gameObject().scene_);

    // Recompute activeInHierarchy top-down; only a subtree whose root changed can change
    std::vector<GameObject*> changed;
    auto recompute = [&](auto& self, GameObject& g, bool parentActive) -> void {
        bool now = g.activeSelf_ && parentActive;
        // Descent stops where the flag comes out unchanged, as everything below already agrees
        // with it. With the root switched off, a child whose own activeSelf_ is false was inactive
        // before, so its subtree is left alone.
        if (now == g.activeInHierarchy_ && &g != &root) return;
        if (now != g.activeInHierarchy_) {
            g.activeInHierarchy_ = now;
            changed.push_back(&g);
        }
        for (Transform* c : g.transform_->children_) self(self, c->gameObject(), now);
    };
    recompute(recompute, root, !parent || parent->gameObject().activeInHierarchy_);
    // In a build the flags are still updated, but the callbacks are left to EndBuild.
    if (changed.empty() || building_ > 0) return;

    bool entering = root.activeInHierarchy_;
    // Parents before children on enter, children first on exit
    if (!entering) std::reverse(changed.begin(), changed.end());
    // Held as Refs, so a component that dies before its turn reads as empty and CallTree skips it.
    std::vector<Ref<Component>> comps;
    for (GameObject* g : changed)
        for (auto& c : g->components_) comps.emplace_back(c.get());
    if (propagating_ > 0) {
        // Switched or moved from inside an OnEnable/OnDisable: the flags are already right, the
        // callbacks wait until the change being propagated has reached every object
        deferredTree_.insert(deferredTree_.end(), comps.begin(), comps.end());
        return;
    }
    Propagate(comps);
}

void Runtime::Propagate(const std::vector<Ref<Component>>& comps) {
    ++propagating_;
    CallTree(comps);
    // Only the outermost call works through the deferred changes. A nested one, from an EndBuild
    // inside a callback, handles its own list and leaves the rest to the outer loop.
    if (propagating_ == 1) {
        // Changes made by those callbacks, in the order they were made; theirs come after them
        constexpr int kMaxRounds = 64;
        for (int round = 0; !deferredTree_.empty(); ++round) {
            // The list is taken out first, so switches made during this round gather for the next.
            auto next = std::move(deferredTree_);
            deferredTree_.clear();
            // Rounds 0 to 63 are carried out; if changes remain after them, their callbacks are
            // dropped while the activeInHierarchy_ flags stay as last set.
            if (round == kMaxRounds) {
                std::string name = next.front() ? next.front()->name() : std::string("?");
                Log::Error("runtime: \"" + name + "\" is still switched on and off by OnEnable/OnDisable after " +
                           std::to_string(kMaxRounds) +
                           " rounds; the rest is dropped. Switch objects from Update or a routine instead");
                break;
            }
            CallTree(next);
        }
    }
    --propagating_;
}

void Runtime::CallTree(const std::vector<Ref<Component>>& comps) {
    for (auto& c : comps) {
        if (!c) continue;
        // Routines end with their object's activity; one moved back into an active tree by an
        // earlier callback of this propagation keeps them
        if (!c->gameObject().activeInHierarchy_) Scheduler::Get().StopOwnedBy(c->life().get());
        // Refresh reads the flags as they are now, so an object switched off and on again before
        // its turn gets neither OnDisable nor a second OnEnable.
        if (auto* b = KindCast<Behaviour>(c.get())) Refresh(*b);
    }
}

// Builds nest, and each BeginBuild needs its EndBuild, or callbacks stay held back.
void Runtime::BeginBuild() { ++building_; }

void Runtime::EndBuild() {
    // Only the outermost end goes on. Instantiate with a position wraps the plain one, so the
    // count runs 1, 2, 1, 0, and Awake already sees the final position.
    if (--building_ > 0) return;
    // Emptied before the callbacks run, because they may start builds that fill it again.
    auto list = std::move(buildList_);
    buildList_.clear();
    Propagate(list);
}

void Runtime::RunStarts() {
    // Behaviours enabled by a Start land in the fresh list and wait for the next frame.
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (!b) continue;
        // Cleared before the checks below, so a behaviour that is disabled now can be queued again
        // later.
        b->startQueued_ = false;
        if (b->started_) continue;
        if (!b->onEnabled_) continue;   // queued again when next enabled
        b->started_ = true;
        Call(*b, &Behaviour::Start, "Start");
    }
}

void Runtime::BroadcastPause(bool paused) {
    // Goes through a copy, since a callback may create behaviours and grow behaviours_. Disabled
    // behaviours are told too, provided they have had Awake.
    std::vector<Ref<Behaviour>> all;
    for (Behaviour* b : behaviours_)
        if (b->awoken_ && b->life()->alive) all.emplace_back(b);
    for (auto& r : all) {
        if (!r) continue;
        try {
            r->OnApplicationPause(paused);
        } catch (const std::exception& e) {
            Log::Error(r->TypeName() + ".OnApplicationPause on \"" + r->name() + "\": " + e.what());
        }
    }
}

// [SECTION] Destruction

void Runtime::QueueDestroy(GameObject& g) {
    // The flag makes a second request harmless, and also hides the object from Find.
    if (g.destroyQueued_) return;
    g.destroyQueued_ = true;
    destroyQueue_.emplace_back(&g);
}

void Runtime::QueueDestroy(Component& c) {
    if (ComponentCast<Transform>(&c)) {
        Log::Error("destroy: a Transform cannot be destroyed on its own; destroy \"" + c.name() + "\" instead");
        return;
    }
    // Components carry no such flag. If one is queued twice, its second Ref is empty by the time
    // it is reached.
    componentDestroyQueue_.emplace_back(&c);
}

namespace {
// Holds dead components taken from live objects until Collect has tidied the lists, so their
// destructors run last.
std::vector<std::unique_ptr<Component>> gComponentGraveyard;
}

void Runtime::DestroyComponentNow(Component& c) {
    if (auto* b = KindCast<Behaviour>(&c)) {
        if (b->onEnabled_) {
            b->onEnabled_ = false;
            Call(*b, &Behaviour::OnDisable, "OnDisable");
        }
        // OnDestroy is paired with Awake: a behaviour whose object was never active gets neither.
        if (b->awoken_) Call(*b, &Behaviour::OnDestroy, "OnDestroy");
    }
    Scheduler::Get().StopOwnedBy(c.life().get());
    // Life ends after the callbacks, so Refs to this component still work inside OnDisable and
    // OnDestroy.
    c.life()->alive = false;
    needsCollect_ = true;
}

void Runtime::DestroyNow(GameObject& g) {
    if (!g.life()->alive) return;
    g.destroyQueued_ = true;
    // A copy, because each child removes itself from children_ as it is destroyed.
    auto kids = g.transform_->children_;
    // Children go before their parent's own components, the last child first, so a parent's
    // OnDestroy runs after those below it.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyNow((*it)->gameObject());
    for (auto it = g.components_.rbegin(); it != g.components_.rend(); ++it) DestroyComponentNow(**it);
    g.transform_->Changed(TransformChange::Tree);
    if (Transform* p = g.transform_->parent_) {
        auto& s = p->children_;
        s.erase(std::remove(s.begin(), s.end(), g.transform_), s.end());
        g.transform_->parent_ = nullptr;
        g.transform_->MarkStale();
        p->Changed(TransformChange::Tree);
    }
    g.life()->alive = false;
    needsCollect_ = true;
}

// Frees what was marked dead. It must not run while a pass is walking the behaviour lists, since
// it shrinks them and deletes their targets.
void Runtime::Collect() {
    if (!needsCollect_) return;
    needsCollect_ = false;
    // Drop raw pointers before anything is freed
    for (auto* list : {&behaviours_, &fixedUpdates_, &updates_, &lateUpdates_})
        list->erase(std::remove_if(list->begin(), list->end(), [](Behaviour* b) { return !b->life()->alive; }),
                    list->end());
    for (auto& g : objects_) {
        // A dead object is skipped here because its components are freed along with it below.
        if (!g->life()->alive) continue;
        auto& cs = g->components_;
        for (auto& c : cs)
            if (!c->life()->alive) gComponentGraveyard.push_back(std::move(c));
        // Moving a component out left a null in its place; these are removed here, and the order
        // of the rest is kept.
        cs.erase(std::remove(cs.begin(), cs.end(), nullptr), cs.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& g) { return !g->life()->alive; }),
                   objects_.end());
    gComponentGraveyard.clear();
}

void Runtime::MakePersistent(GameObject& g) {
    // A load destroys from the roots down, so a child marked persistent would still go with its
    // parent.
    if (g.transform_->parent_) {
        Log::Error("scene: only a root object can survive scene loads; \"" + g.name + "\" has a parent");
        return;
    }
    SetSceneOfTree(g, persistent_.get());
}

// [SECTION] Scenes

void Runtime::RequestLoad(int buildIndex) { pendingLoad_ = buildIndex; }

// The operation is shared: the caller watches it and sets allowSceneActivation, while
// EndOfFrameWork advances it.
std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    asyncLoad_ = op;
    return op;
}

// Expects an index already checked against buildOrder_, as LoadSceneNow and SceneManager do.
void Runtime::CarryOutLoad(int buildIndex) {
    std::vector<Ref<GameObject>> roots;
    for (auto& g : objects_)
        if (g->scene_ != persistent_.get() && !g->transform_->parent_) roots.emplace_back(g.get());
    for (auto& r : roots)
        if (r) DestroyNow(*r);
    // The old objects hold raw pointers to their Scene, so they are freed before the next
    // assignment deletes it.
    Collect();

    active_ = std::make_unique<Scene>(Scene{buildOrder_[static_cast<size_t>(buildIndex)].name, buildIndex, true});
    BeginBuild();
    buildOrder_[static_cast<size_t>(buildIndex)].build();
    EndBuild();
    // Listeners are called after the new objects' Awake and OnEnable but before Start, which waits
    // for the next RunStarts.
    SceneInfo info{active_->name, buildIndex};
    // Copied, because a listener may add or disconnect listeners while it runs.
    auto listeners = sceneLoaded_;
    for (auto& l : listeners) l.fn(info, LoadSceneMode::Single);
}

// Loads at once instead of at the frame's end, so it must not be called from a callback of an
// object it would free.
bool Runtime::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        Log::Error("scene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    CarryOutLoad(buildIndex);
    return true;
}

Connection Runtime::AddSceneLoaded(std::function<void(SceneInfo, LoadSceneMode)> f) {
    int id = nextListener_++;
    sceneLoaded_.push_back({id, std::move(f)});
    // Ids are not reused, even across Reset, so a connection that outlives its listener removes
    // nothing when it disconnects.
    return Connection([this, id] {
        sceneLoaded_.erase(std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(), [id](auto& l) { return l.id == id; }),
                           sceneLoaded_.end());
    });
}

void Runtime::EndOfFrameWork() {
    // OnDisable and OnDestroy may queue further destruction, so this repeats until both queues are
    // empty, and all of it goes in the same frame.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& g : objects)
            if (g) DestroyNow(*g);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& c : comps)
            if (c) DestroyComponentNow(*c);
    }
    Collect();

    if (pendingLoad_ >= 0) {
        // An immediate load supersedes a background load still in progress
        int idx = pendingLoad_;
        // Cleared before loading, so a load requested by the new scene's Awake is kept for the
        // next frame's end.
        pendingLoad_ = -1;
        if (asyncLoad_) {
            // The overtaken operation is marked done as well, so code polling isDone does not wait
            // forever.
            asyncLoad_->superseded = true;
            asyncLoad_->isDone = true;
            asyncLoad_.reset();
        }
        CarryOutLoad(idx);
    }
    if (asyncLoad_) {
        auto op = asyncLoad_;
        // Progress counts frames, not work. Starting from 0 it reads 0.3, 0.6 and 0.9 at three
        // frame ends, and the scene loads on the third, or stays at 0.9 until activation is
        // allowed.
        op->progress = std::min(0.9f, op->progress + 0.3f);
        if (op->progress >= 0.9f && op->allowSceneActivation) {
            // Released before the load, so that an async load started by the new scene is not
            // wiped out; op keeps this one alive.
            asyncLoad_.reset();
            CarryOutLoad(op->buildIndex);
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
}

// [SECTION] The frame

void Runtime::FixedSteps() {
    fixedAccumulator_ += Time::deltaTime();
    const double fixed = Time::fixedDeltaTime();
    // With a delta of 0.05 and a step of 0.02, two steps run and 0.01 carries over. The small
    // tolerance lets a step through that rounding left just short. After 20 steps the loop gives
    // way to the frame, and the time left over stays for later frames.
    for (int guard = 0; fixedAccumulator_ + 1e-7 >= fixed && guard < 20; ++guard) {
        fixedAccumulator_ -= fixed;
        Time::SetInFixedStep(true);
        CallEach<&Behaviour::FixedUpdate>(fixedUpdates_, "FixedUpdate");
        RunHooks(Hook::Physics);
        Scheduler::Get().Resume(Scheduler::Phase::FixedStep);
        Time::SetInFixedStep(false);
    }
    // The tolerance can leave the remainder slightly below zero.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Runtime::Frame(float realDelta) {
    if (paused_) {
        // While paused, only real time and the Paused hooks go on; no behaviour, routine or scene
        // load is touched.
        if (Application::pauseRequested()) {
            Time::AdvanceRealtime(realDelta);
            RunHooks(Hook::Paused);
            return;
        }
        paused_ = false;
        // The broadcast waits until the frame's time has begun and the FrameStart hooks have run.
        resumePending_ = true;
    }
    Time::BeginFrame(realDelta);
    RunHooks(Hook::FrameStart);
    if (resumePending_) {
        resumePending_ = false;
        BroadcastPause(false);
    }
    RunHooks(Hook::Input);
    // Comes before the update passes, which skip behaviours not yet started, so one enabled last
    // frame gets its first Update in this one.
    RunStarts();
    FixedSteps();
    MainThreadQueue::Drain();
    RunHooks(Hook::UiEvents);
    CallEach<&Behaviour::Update>(updates_, "Update");
    Scheduler::Get().Resume(Scheduler::Phase::Update);
    RunHooks(Hook::Tweens);
    // Runs after Update, the Update routines and the tweens, so it sees where they left things,
    // and before Render draws the result.
    CallEach<&Behaviour::LateUpdate>(lateUpdates_, "LateUpdate");
    RunHooks(Hook::Render);
    Scheduler::Get().Resume(Scheduler::Phase::EndOfFrame);
    // Destruction and loads come last, when no pass is walking the behaviour lists.
    EndOfFrameWork();
    // A pause asked for during the frame takes effect only once the frame is complete.
    if (Application::pauseRequested() && !paused_) {
        paused_ = true;
        BroadcastPause(true);
    }
}

void Runtime::Reset() {
    Scheduler::Get().Clear();
    // Every life block is marked dead before anything is freed, so Refs kept outside read as
    // empty. No OnDisable or OnDestroy is called.
    for (auto& g : objects_) {
        for (auto& c : g->components_) c->life()->alive = false;
        g->life()->alive = false;
    }
    behaviours_.clear();
    fixedUpdates_.clear();
    updates_.clear();
    lateUpdates_.clear();
    pendingStart_.clear();
    buildList_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    objects_.clear();
    building_ = 0;
    propagating_ = 0;
    deferredTree_.clear();
    fixedAccumulator_ = 0;
    needsCollect_ = false;
    persistent_ = std::make_unique<Scene>(Scene{"DontDestroyOnLoad", -1, true});
    active_ = std::make_unique<Scene>(Scene{"Untitled", -1, true});
    buildOrder_.clear();
    pendingLoad_ = -1;
    asyncLoad_.reset();
    sceneLoaded_.clear();
    paused_ = false;
    resumePending_ = false;
    Time::Reset();
    MainThreadQueue::Clear();
    Application::Reset();
    Haptics::Reset();
    Reachability::Reset();
    // Runs last, so the hooks find the runtime already empty.
    RunHooks(Hook::Reset);
}

// [SECTION] SceneManager, templates

void SceneManager::SetBuildOrder(std::vector<SceneEntry> scenes) { Runtime::Get().buildOrder() = std::move(scenes); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Runtime::Get().buildOrder().size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
    auto& order = Runtime::Get().buildOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].name == name) return static_cast<int>(i);
    // Callers pass this on to checkIndex, which rejects it with an error.
    return -1;
}

namespace {
bool checkIndex(int i, const std::string& what) {
    if (i >= 0 && i < SceneManager::sceneCountInBuildSettings()) return true;
    Log::Error("scene: " + what + " is not in the build order; nothing loaded");
    return false;
}
} // namespace

void SceneManager::LoadScene(const std::string& name) {
    int i = BuildIndexOf(name);
    if (checkIndex(i, "\"" + name + "\"")) Runtime::Get().RequestLoad(i);
}
void SceneManager::LoadScene(int i) {
    if (checkIndex(i, "build index " + std::to_string(i))) Runtime::Get().RequestLoad(i);
}
// Returns null for an unknown scene, so the caller must test the result before using it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int i = BuildIndexOf(name);
    return checkIndex(i, "\"" + name + "\"") ? Runtime::Get().RequestLoadAsync(i) : nullptr;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int i) {
    return checkIndex(i, "build index " + std::to_string(i)) ? Runtime::Get().RequestLoadAsync(i) : nullptr;
}
SceneInfo SceneManager::GetActiveScene() {
    auto& s = Runtime::Get().activeScene();
    return {s.name, s.buildIndex};
}
Connection SceneManager::OnSceneLoaded(std::function<void(SceneInfo, LoadSceneMode)> listener) {
    return Runtime::Get().AddSceneLoaded(std::move(listener));
}

Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        Log::Error("instantiate: the template \"" + prefab.name + "\" is empty");
        return {};
    }
    Runtime& rt = Runtime::Get();
    // Building keeps Awake back until the root hangs under its parent.
    rt.BeginBuild();
    Ref<GameObject> root = prefab.build();
    if (root && parent) root->transform().SetParent(parent, false);
    rt.EndBuild();
    return root;
}

Ref<GameObject> Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent) {
    Runtime& rt = Runtime::Get();
    rt.BeginBuild();
    Ref<GameObject> root = Instantiate(prefab, parent);
    if (root) {
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    }
    // Reached even when the template is empty, to keep the build count balanced.
    rt.EndBuild();
    return root;
}

namespace {
std::map<std::string, Prefab>& registry() {
    static std::map<std::string, Prefab> r;
    return r;
}
} // namespace

void Resources::Register(Prefab prefab) {
    // The name is copied before the move empties prefab. Registering a name again replaces the
    // earlier template.
    std::string name = prefab.name;
    registry()[name] = std::move(prefab);
}

Prefab Resources::Load(const std::string& name) {
    auto it = registry().find(name);
    if (it != registry().end()) return it->second;
    Log::Error("resources: no template named \"" + name + "\"");
    // The empty template keeps the requested name, so Instantiate can report it.
    return Prefab{name, nullptr};
}

} // namespace velmoro
