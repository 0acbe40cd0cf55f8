#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// The one rule for a component that is the only one of its kind: the first one to wake registers
// in its class's slot; a later one, while the registered one lives, destroys its own object when it
// wakes and leaves the first and its state untouched. Instance() is empty before the first wakes
// and once the registered one is gone, so the next scene's copy registers in its turn.
//
// A derived Awake calls RegisterInstance() first and returns when it gives false; other callbacks
// that should run only for the registered one check IsInstance() (a copy lives until the end of
// its first frame).
template <class T, bool SurvivesLoads>
class SingletonSlot : public Behaviour {
public:
    static Ref<T> Instance() { return instance; }

    void Awake() override { RegisterInstance(); }

protected:
    // True for the registered one; false for a copy, whose object is then on its way out
    bool RegisterInstance() {
        if (!instance) {
            instance = Ref<T>(static_cast<T*>(this));
            if constexpr (SurvivesLoads) DontDestroyOnLoad(Ref<GameObject>(gameObject()));
            return true;
        }
        if (IsInstance()) return true;
        Destroy(Ref<GameObject>(gameObject()));
        return false;
    }
    bool IsInstance() const { return instance.get() == static_cast<const T*>(this); }

private:
    static inline Ref<T> instance;
};

// A scene's controller: the slot empties when its scene unloads
template <class T>
class SceneSingleton : public SingletonSlot<T, false> {};

} // namespace velmoro
