/*
 * Carries out what components and behaviours delegate: name and tag come from the owning object,
 * switching goes to the runtime, and routines go to the scheduler under this component's life
 * block.
 */
#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace velmoro {

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }
std::string Component::TypeName() const { return Demangle(typeid(*this).name()); }
void Component::Inspect(nlohmann::json&) const {}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // During a build only the flag is stored. EndBuild refreshes the behaviours registered
    // meanwhile, so one switched off here gets Awake but no OnEnable.
    if (!Runtime::Get().building()) Runtime::Get().Refresh(*this);
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        Log::Error("routine: cannot start on \"" + name() + "\" (" + TypeName() +
                   "): the object is inactive; activate it first");
        // An id of 0 tells the caller that nothing was started.
        return 0;
    }
    return Scheduler::Get().Start(std::move(routine), life());
}

void Behaviour::StopCoroutine(RoutineId id) { Scheduler::Get().Stop(id); }
void Behaviour::StopAllCoroutines() { Scheduler::Get().StopStartedBy(life().get()); }

void Behaviour::Inspect(nlohmann::json& fields) const { fields["enabled"] = enabled_; }

} // namespace velmoro
