#pragma once
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace velmoro {

// A bar between minValue and maxValue, left to right. value is always clamped to the range (and
// rounded when wholeNumbers); setting a different value calls onValueChanged. fillRect, when set,
// is kept anchored over the filled part (anchorMax.x = normalizedValue), so the renderer simply
// draws the fill's Image; handleRect is anchored at the value. The pointer drags the value while
// the slider is interactable.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);

    float value() const { return value_; }
    void SetValue(float v);
    // 0..1 along the range (0 when the range is empty)
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals() const;
    void ValueFromPointer(glm::vec2 screenPos);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace velmoro
