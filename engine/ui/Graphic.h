#pragma once
#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace velmoro {

class Canvas;

// Something the UI draws in its RectTransform's rectangle (give every UI element one: without it
// the element has no size). Disabled, inactive or outside an
// enabled canvas it is neither drawn nor hit by the pointer. raycastTarget makes it catch the
// pointer (whatever its alpha: an invisible panel still blocks the buttons behind it).
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    Ref<RectTransform> rectTransform() const;
    // The nearest enabled canvas among this object and its parents (none for a 3D label)
    Ref<Canvas> canvas() const;

    void Inspect(nlohmann::json& fields) const override;

    Graphic();
    ~Graphic() override;
};

} // namespace velmoro
