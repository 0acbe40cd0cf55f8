#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace velmoro {

class Scene {
public:
    std::string name;
    int buildIndex = -1;   // -1: the persistent scene
    bool isLoaded = true;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

enum class LoadSceneMode { Single };

// A scene builder: creates the scene's objects, controllers first, and sets their scene data.
// Awake/OnEnable run after it returns.
using SceneBuilder = std::function<void()>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

// A background load. progress climbs to 0.9 over a few frames; once allowSceneActivation is set
// and progress has reached 0.9, the scene activates at the end of that frame and isDone turns true.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    // An immediate load took its place: it ends (isDone) without loading its scene
    bool superseded = false;

private:
    friend class Runtime;
    int buildIndex = -1;
};

// Subscription token: drops its listener when Reset or destroyed
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> drop) : drop_(std::move(drop)) {}
    Connection(Connection&& o) noexcept : drop_(std::move(o.drop_)) { o.drop_ = nullptr; }
    Connection& operator=(Connection&& o) noexcept {
        Reset();
        drop_ = std::move(o.drop_);
        o.drop_ = nullptr;
        return *this;
    }
    ~Connection() { Reset(); }
    // Still subscribed
    explicit operator bool() const { return bool(drop_); }
    void Reset() {
        if (drop_) drop_();
        drop_ = nullptr;
    }
    // Keeps the listener for the rest of the run
    void Release() { drop_ = nullptr; }

private:
    std::function<void()> drop_;
};

class SceneManager {
public:
    static void SetBuildOrder(std::vector<SceneEntry> scenes);
    static int sceneCountInBuildSettings();
    // Carried out at the end of the current frame; unknown name or index: an error line, no load
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    // Null (with an error line) for an unknown scene: callers must not wait for it
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static SceneInfo GetActiveScene();
    // After the new scene's Awake/OnEnable, before its Start
    static Connection OnSceneLoaded(std::function<void(SceneInfo, LoadSceneMode)> listener);
    static int BuildIndexOf(const std::string& name);   // -1 if unknown
};

// A named template: a function that builds a fresh object tree and returns its root
struct Prefab {
    std::string name;
    std::function<Ref<GameObject>()> build;
    explicit operator bool() const { return bool(build); }
};

// Builds the template into parent's scene (without a parent: the active scene), registers the
// whole tree, then runs Awake and OnEnable component by component in creation order
Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
template <class T>
Ref<T> Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    auto go = Instantiate(prefab, parent);
    return go ? go->GetComponent<T>() : Ref<T>{};
}

class Resources {
public:
    static void Register(Prefab prefab);
    // The template registered under name; an empty Prefab (and an error line) if none
    static Prefab Load(const std::string& name);
};

} // namespace velmoro
