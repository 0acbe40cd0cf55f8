#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "engine/routine/Routine.h"

namespace velmoro {

[[noreturn]] void RefFailure(const char* mangledType);
std::string Demangle(const char* mangled);

// The only way one scene object holds another. Reads as empty once the target is destroyed
// (a scene unload destroys its objects). Dereferencing an empty Ref stops the program with a
// message naming the type: code whose target may be gone tests the Ref first.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {   // NOLINT: runtime objects convert freely
        if (p) {
            ptr_ = p;
            life_ = p->life();
        }
    }
    Ref(T& p) : Ref(&p) {}   // NOLINT
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.lifeBlock() : nullptr) {}   // NOLINT

    explicit operator bool() const { return life_ && life_->alive; }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const {
        if (!*this) RefFailure(typeid(T).name());
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    const LifePtr& lifeBlock() const { return life_; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Compares identity; two empty refs are equal, a dead ref equals an empty one
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    T* ptr_ = nullptr;
    LifePtr life_;
};

// Casts a Ref to a derived type; empty when the target is not a U
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

} // namespace velmoro
