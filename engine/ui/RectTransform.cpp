/*
 * Keeps a UI element's Transform in step with anchors that depend on its parent's rectangle. The
 * local position is the anchor point plus the anchored position; the anchor point last used is
 * cached, so when the parent's size changes Resync() can shift the Transform by the difference.
 * Sizes are resolved on demand by recursing up through the parents, ending at a root screen
 * canvas, whose size comes from the screen. Code that reads world positions must sync the chain
 * first, as GetWorldCorners() does.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {

namespace {

bool IsRootScreenCanvas(const GameObject& g) {
    auto canvas = g.GetComponent<Canvas>();
    return canvas && canvas->renderMode == RenderMode::ScreenSpaceOverlay && canvas->isRootCanvas();
}

nlohmann::json V2(glm::vec2 v) { return nlohmann::json::array({v.x, v.y}); }

} // namespace

RectTransform::RectTransform() { ui_detail::Invalidate(); }
RectTransform::~RectTransform() { ui_detail::Invalidate(); }

void RectTransform::Touch() { ui_detail::Changed(transform()); }

RectTransform::ParentFrame RectTransform::ComputeParentFrame() const {
    ParentFrame f;
    Transform* p = transform().parent();
    f.parent = p;
    // Without a parent, or below a parent that has no RectTransform and is no root screen canvas,
    // the frame keeps its default size and origin.
    if (!p) return f;
    GameObject& pg = p->gameObject();
    auto prt = pg.GetComponent<RectTransform>();
    if (IsRootScreenCanvas(pg)) {
        auto canvas = pg.GetComponent<Canvas>();
        // The canvas rect is in units of the scale factor: a 2160x3840 screen at factor 2 gives a
        // 1080x1920 frame, with its origin at (-540, -960) for a centred pivot.
        f.size = glm::vec2(Screen::width(), Screen::height()) / canvas->scaleFactor();
        f.origin = -(prt ? prt->pivot() : glm::vec2(0.5f)) * f.size;
    } else if (prt) {
        f.size = prt->size();
        f.origin = -prt->pivot() * f.size;
    }
    return f;
}

void RectTransform::Resync(const ParentFrame& frame) const {
    glm::vec2 point = AnchorPoint(frame);
    // Only an element that has synced before can count as reparented; the first sync falls through
    // and applies its anchor offset.
    if (synced_ && frame.parent != anchorParent_) {
        // New parent: keep the pose SetParent gave the Transform
        anchorParent_ = frame.parent;
        anchorPoint_ = point;
        return;
    }
    synced_ = true;
    anchorParent_ = frame.parent;
    if (point == anchorPoint_) return;
    Transform& t = transform();
    glm::vec3 p = t.localPosition();
    // Moving by the anchor's change keeps the anchored position. If the anchor point goes from x =
    // 200 to 300, a local x of 150 becomes 250, and both are 50 left of the anchor.
    glm::vec2 moved = glm::vec2(p) + (point - anchorPoint_);
    t.SetLocalPosition(glm::vec3(moved, p.z));
    anchorPoint_ = point;
}

glm::vec2 RectTransform::AnchoredPositionIn(const ParentFrame& frame) const {
    glm::vec2 local(transform().localPosition());
    // Before the first sync the local position still holds the plain anchored position, with no
    // anchor offset added yet.
    if (!synced_) return local;
    // After a reparent the cached point belongs to the old parent, so the new one is measured here
    // without changing the cache.
    if (frame.parent != anchorParent_) return local - AnchorPoint(frame);
    return local - anchorPoint_;
}

void RectTransform::SetAnchoredPositionIn(const ParentFrame& frame, glm::vec2 p) {
    // Brings anchorPoint_ up to date with this frame, as the next lines build the position on it.
    // Local z is left as it was.
    SyncTo(frame);
    Transform& t = transform();
    t.SetLocalPosition(glm::vec3(anchorPoint_ + p, t.localPosition().z));
}

glm::vec2 RectTransform::anchoredPosition() const { return AnchoredPositionIn(ComputeParentFrame()); }

void RectTransform::SetAnchoredPosition(glm::vec2 p) { SetAnchoredPositionIn(ComputeParentFrame(), p); }

void RectTransform::SetOffsetMin(glm::vec2 v) {
    glm::vec2 shift = v - offsetMin();
    glm::vec2 ap = anchoredPosition();
    sizeDelta_ -= shift;
    // Keeps the opposite edge still. For width 100 and pivot 0.5, raising the left offset by 20
    // gives width 80 and moves the pivot by 10: the left edge goes from -50 to -30 and the right
    // one stays at 50.
    SetAnchoredPosition(ap + shift * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 shift = v - offsetMax();
    glm::vec2 ap = anchoredPosition();
    sizeDelta_ += shift;
    // The mirror case: the pivot moves by its own fraction of the growth, so the lower-left corner
    // stays put.
    SetAnchoredPosition(ap + shift * pivot_);
}

glm::vec2 RectTransform::size() const {
    if (IsRootScreenCanvas(gameObject())) {
        auto canvas = GetComponent<Canvas>();
        return glm::vec2(Screen::width(), Screen::height()) / canvas->scaleFactor();
    }
    return SizeIn(ComputeParentFrame());
}

Rect RectTransform::rect() const {
    glm::vec2 s = size();
    // The rect is relative to the pivot: size 200x100 with pivot (0.5, 0) spans x from -100 to 100
    // and y from 0 to 100.
    return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    // Bring this element and its parents up to date with their anchors before reading the
    // Transform chain (the frame's layout pass may not have run since they changed)
    std::vector<const RectTransform*> chain;
    for (Transform* t = &transform(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        // The walk ends at the root canvas, which is placed by PlaceCanvas() instead of being
        // synced to a parent. Nested canvases are passed through like other elements.
        if (g.GetComponent<Canvas>() && g.GetComponent<Canvas>()->isRootCanvas()) {
            ui_detail::PlaceCanvas(*g.GetComponent<Canvas>());
            break;
        }
        if (auto r = g.GetComponent<RectTransform>()) chain.push_back(r.get());
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncTo((*it)->ComputeParentFrame());

    Rect r = rect();
    glm::mat4 m = transform().localToWorldMatrix();
    // Corner order is bottom-left, top-left, top-right, bottom-right, in local space.
    const glm::vec4 local[4] = {
        {r.x, r.y, 0, 1},
        {r.x, r.y + r.height, 0, 1},
        {r.x + r.width, r.y + r.height, 0, 1},
        {r.x + r.width, r.y, 0, 1},
    };
    std::array<glm::vec3, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * local[i]);
    return out;
}

Rect RectTransform::screenRect() const {
    auto c = GetWorldCorners();
    // Takes the bounds over all four corners, since under rotation the first and third need not be
    // the extremes. Depth is dropped.
    glm::vec2 lo(c[0]), hi(c[0]);
    for (auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::Awake() {
    // Measure the Transform from the anchors the scene data gave, before anything moves it
    SyncTo(ComputeParentFrame());
}

void RectTransform::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["anchoredPosition"] = V2(anchoredPosition());
    f["sizeDelta"] = V2(sizeDelta_);
    f["anchorMin"] = V2(anchorMin_);
    f["anchorMax"] = V2(anchorMax_);
    f["pivot"] = V2(pivot_);
    // The resolved size, which can differ from sizeDelta when the anchors are apart.
    f["size"] = V2(size());
}

} // namespace velmoro
