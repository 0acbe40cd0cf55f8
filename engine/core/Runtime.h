#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace velmoro {

// The frame loop and the object registry. One frame, in this order (DESIGN.md §2):
//  1 clock and input   2 Start   3 fixed steps (FixedUpdate, physics, FixedStep routines)
//  4 main-thread queue, UI events   5 Update, routines   6 tweens, LateUpdate   7 render
//  8 end-of-frame routines   9 deferred destroys, scene load; then a requested app pause
// Engine modules plug into the numbered steps through hooks.
class Runtime {
public:
    enum class Hook {
        FrameStart,   // step 1, before input: SDK hand-overs that fall due in this frame
        Input,        // step 1
        Physics,      // step 3, after FixedUpdate of each fixed step
        UiEvents,     // step 4
        Tweens,       // step 6
        Render,       // step 7
        Paused,       // instead of a frame while the app is paused (real time still passes)
        Reset,        // Runtime::Reset: modules drop their state
        kCount
    };

    static Runtime& Get();

    // Hooks stay installed across Reset (they belong to the modules, not to a run)
    int AddHook(Hook hook, std::function<void()> fn);
    void RemoveHook(int id);
    // Installs fn at hook unless it is already installed there, for a module that installs its
    // hooks from wherever it is first needed; true when it did. Never removed
    bool AddHookOnce(Hook hook, void (*fn)());

    // One frame of realDelta seconds (or, while paused, that much real time without a frame)
    void Frame(float realDelta);
    bool paused() const { return paused_; }

    // Destroys every object of every scene and clears time, routines and scenes
    void Reset();

    // Loads a scene now, outside any frame (start-up, tests)
    bool LoadSceneNow(int buildIndex);

    // Objects created between BeginBuild and EndBuild get their callbacks at EndBuild
    void BeginBuild();
    void EndBuild();
    bool building() const { return building_ > 0; }

    // --- used by GameObject, Behaviour, SceneManager ---
    GameObject& NewObject(std::string name, Transform* parent);
    void Register(Component& c);
    void Refresh(Behaviour& b);
    void RefreshTree(GameObject& g, bool entering);
    void QueueDestroy(GameObject& g);
    void QueueDestroy(Component& c);
    void MakePersistent(GameObject& g);
    void RequestLoad(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
    Scene& activeScene();
    Scene& persistentScene() { return *persistent_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<SceneEntry>& buildOrder() { return buildOrder_; }
    Connection AddSceneLoaded(std::function<void(SceneInfo, LoadSceneMode)> f);
    void BroadcastPause(bool paused);

private:
    Runtime();
    void RunHooks(Hook h);
    void RunStarts();
    void FixedSteps();
    void EndOfFrameWork();
    void DestroyNow(GameObject& g);
    void DestroyComponentNow(Component& c);
    void Collect();
    void CarryOutLoad(int buildIndex);
    void SetSceneOfTree(GameObject& g, Scene* s);
    // Awake/OnEnable/OnDisable of these components as their objects now stand, then of what those
    // callbacks switched or moved (deferred until the outermost propagation gets to it)
    void Propagate(const std::vector<Ref<Component>>& comps);
    void CallTree(const std::vector<Ref<Component>>& comps);
    static void Call(Behaviour& b, void (Behaviour::*fn)(), const char* what);
    // Fn of every started, enabled behaviour of the list, in creation order; those created on the
    // way are in the list but not yet started
    template <void (Behaviour::*Fn)()>
    static void CallEach(const std::vector<Behaviour*>& list, const char* what);

    struct HookEntry {
        int id;
        std::function<void()> fn;
    };
    std::vector<HookEntry> hooks_[static_cast<int>(Hook::kCount)];
    int nextHook_ = 1;
    std::vector<std::pair<Hook, void (*)()>> installedOnce_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;   // creation order; compacted at the end of a frame
    // Those whose class overrides FixedUpdate, Update, LateUpdate: each in creation order, compacted alike
    std::vector<Behaviour*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Component>> buildList_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    bool needsCollect_ = false;
    int building_ = 0;
    int propagating_ = 0;
    std::vector<Ref<Component>> deferredTree_;
    uint64_t nextOrder_ = 1;
    double fixedAccumulator_ = 0;

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<SceneEntry> buildOrder_;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncOperation> asyncLoad_;
    struct Listener {
        int id;
        std::function<void(SceneInfo, LoadSceneMode)> fn;
    };
    std::vector<Listener> sceneLoaded_;
    int nextListener_ = 1;

    bool paused_ = false;
    bool resumePending_ = false;
};

} // namespace velmoro
