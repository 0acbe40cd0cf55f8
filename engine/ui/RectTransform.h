#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"

namespace velmoro {

class Transform;

// The rectangle of a UI element, added beside the object's Transform (which stays the truth for
// position, rotation and scale: tweens and code may move a UI element through its Transform).
//
// Layout, in the parent's local space (units: canvas pixels, y up): the parent's RectTransform
// rect is the reference; anchorMin/anchorMax (fractions of it) make the anchor rectangle; the
// element's size is the anchor rectangle's size plus sizeDelta; anchoredPosition is where the
// element's pivot sits relative to the point of the anchor rectangle at the pivot's fractions.
// An element whose parent has no RectTransform is anchored at the parent's origin with size
// sizeDelta. The root rect of a screen-space canvas is the screen divided by its scale factor.
//
// The element's Transform localPosition (x, y) is kept equal to that anchor point plus
// anchoredPosition: the UI layout pass (each frame, and on every anchoredPosition access) moves
// the Transform when the anchors or the parent's size changed, so anchoredPosition stays put, as
// it does when anchors or pivot are set. When the element changes parent, the pose that
// Transform::SetParent gave it is kept and anchoredPosition follows from it.
class RectTransform final : public Behaviour {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 a) {
        anchorMin_ = a;
        Touch();
    }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 a) {
        anchorMax_ = a;
        Touch();
    }
    // Both anchors at once
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
        Touch();
    }
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 p) {
        pivot_ = p;
        Touch();
    }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 s) {
        sizeDelta_ = s;
        Touch();
    }

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);

    // Corner offsets from the anchor rectangle's lower-left / upper-right corner; setting one keeps
    // the other corner in place (offsetMin = offsetMax = 0 makes the element fill its anchors)
    glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    void SetOffsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }
    void SetOffsetMax(glm::vec2 v);

    // The element's rectangle in its own local space: x, y is the lower-left corner relative to the
    // pivot, so a 100×50 element with pivot (0.5, 0.5) has rect (-50, -25, 100, 50)
    Rect rect() const;
    glm::vec2 size() const;

    // The four corners through the Transform hierarchy: lower-left, upper-left, upper-right,
    // lower-right. Under a screen-space canvas these are screen pixels (origin bottom-left, z 0);
    // under a world-space canvas, world units.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners (screen pixels for screen-space UI)
    Rect screenRect() const;

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

    RectTransform();
    ~RectTransform() override;

    // --- UI layout pass ---
    // The parent rectangle this element is laid out in: its size and its lower-left corner in the
    // parent's local space
    struct ParentFrame {
        glm::vec2 size{0.0f};
        glm::vec2 origin{0.0f};
        const Transform* parent = nullptr;
    };
    ParentFrame ComputeParentFrame() const;
    glm::vec2 SizeIn(const ParentFrame& frame) const { return (anchorMax_ - anchorMin_) * frame.size + sizeDelta_; }
    // Moves the Transform so that anchoredPosition holds in `frame` (see the class comment).
    // Nothing to do, the usual case, costs a few multiplies.
    void SyncTo(const ParentFrame& frame) const {
        if (synced_ && frame.parent == anchorParent_ && AnchorPoint(frame) == anchorPoint_) return;
        Resync(frame);
    }
    void SetAnchoredPositionIn(const ParentFrame& frame, glm::vec2 p);
    glm::vec2 AnchoredPositionIn(const ParentFrame& frame) const;

private:
    // The layout of this element and everything under it is out of date
    void Touch();
    glm::vec2 AnchorPoint(const ParentFrame& frame) const {
        return frame.origin + (anchorMin_ + pivot_ * (anchorMax_ - anchorMin_)) * frame.size;
    }
    void Resync(const ParentFrame& frame) const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    // The anchor point the Transform's local position was last measured from, and under which
    // parent (compared, never dereferenced)
    mutable glm::vec2 anchorPoint_{0.0f};
    mutable const Transform* anchorParent_ = nullptr;
    mutable bool synced_ = false;
};

} // namespace velmoro
