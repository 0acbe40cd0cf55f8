#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"

namespace velmoro {

// The live services of one simulated SDK (S), which the frame's hooks pump. The list is never
// destroyed: a service held in a static may leave it during exit. Main thread only.
template <class S>
std::vector<S*>& LiveServices() {
    static auto* live = new std::vector<S*>();
    return *live;
}

template <class S>
void Join(S* service) {
    LiveServices<S>().push_back(service);
}

template <class S>
void Leave(S* service) {
    auto& live = LiveServices<S>();
    live.erase(std::remove(live.begin(), live.end(), service), live.end());
}

// Installs, once per kind, the hooks that pump every live service at each frame start and paused
// tick (an answer may make or drop a service, so a copy of the list is walked) and reset them with
// the runtime
// (pump and reset are captureless lambdas: only their types are kept)
template <class S, class Pump, class Reset>
void InstallServiceHooks(Pump, Reset) {
    auto& rt = Runtime::Get();
    void (*pumpAll)() = [] {
        auto live = LiveServices<S>();
        for (S* s : live) {
            auto& now = LiveServices<S>();
            if (std::find(now.begin(), now.end(), s) != now.end()) Pump{}(*s);
        }
    };
    rt.AddHookOnce(Runtime::Hook::FrameStart, pumpAll);
    rt.AddHookOnce(Runtime::Hook::Paused, pumpAll);
    rt.AddHookOnce(Runtime::Hook::Reset, [] {
        for (S* s : LiveServices<S>()) Reset{}(*s);
    });
}

} // namespace velmoro
