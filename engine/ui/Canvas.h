#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace velmoro {

enum class RenderMode {
    ScreenSpaceOverlay,   // Drawn over the world in screen pixels, sized to the screen
    WorldSpace,           // A rectangle in the world at the canvas object's Transform (a card face)
};

// The root of a UI tree. Its object also carries a RectTransform.
//
// Screen space: the UI layout pass places the canvas object at the screen (pivot at the matching
// screen point, no rotation, uniform scale = scaleFactor()), so its rect is the screen divided by
// the scale factor and every element's world position is in screen pixels. With
// scaleWithScreenSize the factor follows the screen against referenceResolution, blending the
// width and height ratios (logarithmically) by matchWidthOrHeight (0 = width, 1 = height); at the
// reference size it is 1. Otherwise it is the value given to SetScaleFactor.
//
// World space: the canvas rect is its RectTransform's sizeDelta around the pivot, placed, rotated
// and scaled by the object's Transform; the renderer draws it among the 3D scene. World canvases
// take no pointer raycasts.
//
// A canvas below another canvas is part of that canvas (same sorting order, no rect of its own).
// Disabling the canvas hides its whole tree and takes it out of raycasts.
class Canvas final : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Screen canvases paint in ascending order and take raycasts in descending order; ties in the
    // order the canvases were created
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    bool scaleWithScreenSize = true;
    float matchWidthOrHeight = 0.5f;

    float scaleFactor() const;
    void SetScaleFactor(float factor) { manualScaleFactor_ = factor; }

    bool isRootCanvas() const;
    // The outermost canvas this one belongs to (itself for a root)
    Ref<Canvas> rootCanvas() const;

    // A root screen canvas is placed over the screen at once, so rects read right before the
    // first frame
    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

    Canvas();
    ~Canvas() override;

private:
    float manualScaleFactor_ = 1.0f;
    // The screen-size factor as last worked out, and what it was worked out from (the layout
    // asks every pass; the screen and the fields rarely change)
    struct ScaleMemo {
        int width = -1, height = -1;
        glm::vec2 reference{0.0f};
        float match = 0.0f;
        float factor = 1.0f;
    };
    mutable ScaleMemo scaleMemo_;
};

// Fades and gates a UI subtree: alpha multiplies into every graphic below (nested groups multiply);
// blocksRaycasts = false lets the pointer through the whole subtree to what lies below it;
// interactable = false makes every button and slider below ignore the pointer. ignoreParentGroups
// starts a fresh chain here.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;   // Clamped to [0, 1] where it is used
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Inspect(nlohmann::json& fields) const override;

    CanvasGroup();
    ~CanvasGroup() override;
};

} // namespace velmoro
