/*
 * Works out how large a canvas draws and which canvas of a nested set owns the tree. A nested
 * canvas has no scale of its own: scaleFactor() hands over to the outermost canvas, found by
 * walking the parents. Creating or destroying a Canvas or CanvasGroup calls
 * ui_detail::Invalidate(), and Awake() places a root screen canvas right away.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {

Canvas::Canvas() {
    ui_detail::Invalidate();
    ui_detail::EnsureHooks();
}
Canvas::~Canvas() { ui_detail::Invalidate(); }

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (!scaleWithScreenSize) return manualScaleFactor_ > 0 ? manualScaleFactor_ : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // The memo is keyed on all four inputs, with the match value as set, before clamping. A new
    // input to the formula must join this comparison, or a stale factor is returned.
    ScaleMemo& memo = scaleMemo_;
    const int width = Screen::width(), height = Screen::height();
    if (memo.width == width && memo.height == height && memo.reference == referenceResolution &&
        memo.match == matchWidthOrHeight)
        return memo.factor;
    // Blending logarithms makes doubling and halving cancel out. With reference 1080x1920, screen
    // 2160x960 and match 0.5, w = 1 and h = -1, so the factor is exp2(0) = 1.
    float w = std::log2(static_cast<float>(width) / referenceResolution.x);
    float h = std::log2(static_cast<float>(height) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    memo = {width, height, referenceResolution, matchWidthOrHeight, std::exp2(w + (h - w) * m)};
    return memo.factor;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Ref<Canvas> Canvas::rootCanvas() const {
    Ref<Canvas> root(const_cast<Canvas*>(this));
    // No early exit: each canvas met higher up replaces the last, so the outermost wins.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Awake() {
    if (renderMode == RenderMode::ScreenSpaceOverlay && isRootCanvas()) ui_detail::PlaceCanvas(*this);
}

void Canvas::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["renderMode"] = renderMode == RenderMode::WorldSpace ? "WorldSpace" : "ScreenSpaceOverlay";
    f["sortingOrder"] = sortingOrder;
    f["scaleFactor"] = scaleFactor();
}

CanvasGroup::CanvasGroup() { ui_detail::Invalidate(); }
CanvasGroup::~CanvasGroup() { ui_detail::Invalidate(); }

void CanvasGroup::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["alpha"] = alpha;
    f["interactable"] = interactable;
    f["blocksRaycasts"] = blocksRaycasts;
    f["ignoreParentGroups"] = ignoreParentGroups;
}

} // namespace velmoro
