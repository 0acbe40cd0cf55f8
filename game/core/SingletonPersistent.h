#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Base of a component that is the one instance of its kind and survives every scene load (the
// reward router). The first one created registers and moves its object to the persistent scene;
// a copy that a later scene brings destroys its own object when the scene creates it, leaving the
// first one and its state untouched. Its object must be a root object (it moves whole).
//
// A derived Awake calls this one first; derived callbacks that should run only for the surviving
// copy check IsInstance() (a copy lives until the end of its first frame).
template <class T>
class SingletonPersistent : public Behaviour {
public:
    // The surviving instance; empty before the first one is created
    static Ref<T> Instance() { return instance; }

    void Awake() override {
        if (!instance) {
            instance = Ref<T>(static_cast<T*>(this));
            DontDestroyOnLoad(Ref<GameObject>(gameObject()));
        } else if (instance.get() != this) {
            Destroy(Ref<GameObject>(gameObject()));
        }
    }

protected:
    bool IsInstance() const { return instance.get() == static_cast<const T*>(this); }

private:
    static inline Ref<T> instance;
};

} // namespace velmoro
