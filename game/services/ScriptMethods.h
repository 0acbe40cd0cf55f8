#pragma once
#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/GameObject.h"

namespace velmoro {

// The methods that scene data may name for a component to call later (the consent component's
// configured method). Only what a scene builder registers here can ever be called: a name is
// looked up against the target's own class and nothing else, so no text from outside the game
// (files, flags, the network) can reach other code through it. Main thread only.
class ScriptMethods {
public:
    template <class T>
        requires std::is_base_of_v<Behaviour, T>
    static void Register(const std::string& name, void (T::*method)()) {
        Add(typeid(T), name, [method](Behaviour& target) { (static_cast<T&>(target).*method)(); });
    }
    // Calls the method of that name registered for the target's class; false when there is none
    static bool Invoke(Behaviour& target, const std::string& name);
    static bool Has(const Behaviour& target, const std::string& name);
    static void Clear();

private:
    static void Add(std::type_index type, const std::string& name, std::function<void(Behaviour&)> call);
};

} // namespace velmoro
