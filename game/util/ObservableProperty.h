#pragma once
#include <utility>

#include "game/util/ActionEvent.h"

namespace velmoro {

// A value that tells its listeners when it changes. Setting an equal value (by the type's ==)
// raises nothing; a different one is stored and raises OnValueChanged once. Main thread for the
// value; listeners may be added and removed from any thread.
template <class T>
class ObservableProperty {
public:
    explicit ObservableProperty(T initialValue) : value(std::move(initialValue)) {}

    const T& Value() const { return value; }
    void SetValue(T newValue) {
        if (newValue == value) return;
        value = std::move(newValue);
        OnValueChanged.Invoke();
    }

    ActionEvent OnValueChanged;

private:
    T value;
};

} // namespace velmoro
