/*
 * Keeps a small list of named bools, each with a current value and a default, looked up by linear
 * search. A get or set with an undeclared name logs an error, so AddBool has to come first. Rebind
 * restores the defaults and bumps a counter that drivers poll, so the animator needs no list of
 * its drivers.
 */
#include "engine/anim/Animator.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace velmoro {

void Animator::AddBool(const std::string& name, bool defaultValue) {
    for (auto& p : bools_) {
        if (p.name == name) {
            p.defaultValue = p.value = defaultValue;
            return;
        }
    }
    bools_.push_back({name, defaultValue, defaultValue});
}

// The pointer goes into bools_, so it stays valid only until AddBool appends another parameter.
const Animator::BoolParameter* Animator::Find(const std::string& name) const {
    for (auto& p : bools_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::HasParameter(const std::string& name) const { return Find(name) != nullptr; }

void Animator::ReportUnknown(const std::string& name) const {
    Log::Error("animator: parameter \"" + name + "\" does not exist on \"" + this->name() +
               "\"; declare it with AddBool in the scene data");
}

void Animator::SetBool(const std::string& name, bool value) {
    // The cast is legal because SetBool is non-const, so the element itself is not const.
    auto* p = const_cast<BoolParameter*>(Find(name));
    if (!p) {
        ReportUnknown(name);
        return;
    }
    p->value = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto* p = Find(name);
    if (!p) {
        ReportUnknown(name);
        return false;
    }
    return p->value;
}

void Animator::Rebind() {
    for (auto& p : bools_) p.value = p.defaultValue;
    ++rebinds_;
}

float Animator::deltaTime() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void Animator::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    auto params = nlohmann::json::object();
    for (auto& p : bools_) params[p.name] = p.value;
    fields["parameters"] = params;
}

} // namespace velmoro
