#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace velmoro::test {

// Records every lifecycle call it gets, as "<label>.<Callback>", into a shared journal
class Probe : public Behaviour {
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }

    void Note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

// Counts how often each callback ran
int CountOf(const std::vector<std::string>& journal, const std::string& entry);

} // namespace velmoro::test
