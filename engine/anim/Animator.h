#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace velmoro {

enum class AnimatorUpdateMode {
    Normal,         // scaled time: freezes at time scale 0
    UnscaledTime,   // keeps moving at time scale 0 (screens shown while the game is held)
};

// Named bool parameters that the game sets and the drivers (AnimatorDrivers.h) read to move
// transforms. Scene data declares the parameters and their defaults with AddBool; Rebind puts every
// parameter back to its default and tells the drivers to drop their motion (the rest pose).
// Parameters can be set while the animator is disabled; the drivers only move while it is enabled.
class Animator : public Behaviour {
public:
    struct BoolParameter {
        std::string name;
        bool defaultValue = false;
        bool value = false;
    };

    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Declares a parameter (declaring it again replaces its default and its value)
    void AddBool(const std::string& name, bool defaultValue = false);
    // Unknown name: an error line naming the object, nothing changes
    void SetBool(const std::string& name, bool value);
    // Unknown name: an error line and false
    bool GetBool(const std::string& name) const;
    bool HasParameter(const std::string& name) const;
    const std::vector<BoolParameter>& parameters() const { return bools_; }

    void Rebind();
    // Grows by one at each Rebind; drivers compare it with the count they last saw
    int rebindCount() const { return rebinds_; }

    // This frame's time step for the drivers, by updateMode
    float deltaTime() const;

    void Inspect(nlohmann::json& fields) const override;

private:
    const BoolParameter* Find(const std::string& name) const;
    void ReportUnknown(const std::string& name) const;

    std::vector<BoolParameter> bools_;   // a handful per animator: linear search
    int rebinds_ = 0;
};

} // namespace velmoro
