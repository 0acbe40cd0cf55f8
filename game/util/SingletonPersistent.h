#pragma once
#include "game/util/SceneSingleton.h"

namespace velmoro {

// A component that is the only one of its kind and survives every scene load (the ad service, the
// reward router, the loading overlay): the rule of SingletonSlot, and the registered one moves its
// object to the persistent scene when it wakes. Its object must be a root object (it moves whole).
template <class T>
class SingletonPersistent : public SingletonSlot<T, true> {};

} // namespace velmoro
