/*
 * Decides whether a control may react, and turns pointer input into button clicks or slider
 * values. Button and Slider both ask IsInteractable before acting on the pointer. Slider changes,
 * from code or a drag, all end in Set, which limits and stores the value, moves the fill and
 * handle anchors, then notifies listeners.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {

// [SECTION] Selectable

Selectable::Selectable() {
    ui_detail::Invalidate();
    ui_detail::EnsureHooks();
}
Selectable::~Selectable() { ui_detail::Invalidate(); }

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The walk starts at the control's own object. A disabled group is skipped, and a group's own
    // interactable = false wins even when it also ignores its parents.
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (auto& group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) continue;
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["interactable"] = interactable_;
}

// [SECTION] Button

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// [SECTION] Slider

float Slider::Clamp(float v) const {
    // std::clamp needs lo <= hi, so the ends are ordered first in case minValue is above maxValue.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, because a new range moves its place: value 5 in 0..10
    // sits at 0.5, and raising the maximum to 20 puts it at 0.25 with no event.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0.0f;
    // A reversed range works too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() const {
    float t = normalizedValue();
    if (auto fill = fillRect.get()) {
        // Only the x anchors follow the value; the y anchors stay as the layout set them.
        fill->SetAnchorMin({0.0f, fill->anchorMin().y});
        fill->SetAnchorMax({t, fill->anchorMax().y});
    }
    if (auto handle = handleRect.get()) {
        handle->SetAnchorMin({t, handle->anchorMin().y});
        handle->SetAnchorMax({t, handle->anchorMax().y});
    }
}

void Slider::ValueFromPointer(glm::vec2 screenPos) {
    // The bar the value runs along: the fill's parent (the fill area), else the slider itself
    Ref<RectTransform> area;
    if (auto fill = fillRect.get(); fill && fill->transform().parent())
        area = fill->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    auto c = area->GetWorldCorners();
    // Projects the pointer onto the bottom edge, so a rotated bar works. With the edge from (100,
    // 50) to (300, 50), a pointer at (150, 70) gives 10000 / 40000 = 0.25.
    glm::vec2 from(c[0]), along = glm::vec2(c[3]) - from;
    float len2 = glm::dot(along, along);
    if (len2 <= 0.0f) return;
    SetNormalizedValue(glm::dot(screenPos - from, along) / len2);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) ValueFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) ValueFromPointer(e.position);
}

void Slider::Awake() {
    Selectable::Awake();
    // Applies the limits and places the visuals without calling listeners.
    Set(value_, false);
}

void Slider::Inspect(nlohmann::json& f) const {
    Selectable::Inspect(f);
    f["value"] = value_;
    f["minValue"] = minValue_;
    f["maxValue"] = maxValue_;
    f["wholeNumbers"] = wholeNumbers_;
}

} // namespace velmoro
