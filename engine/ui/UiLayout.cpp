#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {
namespace ui_detail {

namespace {

// The UI components of one object. Raw pointers are safe because every UI component's
// constructor and destructor invalidate the whole cache before the next pass reads it.
struct Node {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    GridLayoutGroup* grid = nullptr;
    Selectable* selectable = nullptr;
};

struct LayoutState {
    bool stale = true;
    std::unordered_map<const GameObject*, Node> nodes;
    std::vector<Canvas*> canvases;   // Every canvas, creation order
    std::vector<UiDrawItem> draw;
    std::vector<HitItem> hits;
    std::vector<const Graphic*> dimmed;
    std::vector<Canvas*> roots;
    std::vector<RectTransform*> cells;
    // This pass's walk (object, components) in visit order, and the last pass's
    std::vector<std::pair<const GameObject*, Node>> walk, lastWalk;
    size_t cursor = 0;
    bool diverged = false;
    bool wantDraw = true;   // The event step needs the raycast targets only
};

LayoutState gLayout;
LayoutState& L() { return gLayout; }

void Drop() {
    auto& s = L();
    s.stale = true;
    s.nodes.clear();
    s.canvases.clear();
    s.draw.clear();
    s.hits.clear();
    s.walk.clear();
    s.lastWalk.clear();
}

const Node& Scan(const GameObject& g);

const Node& NodeFor(const GameObject& g) {
    auto& nodes = L().nodes;
    auto it = nodes.find(&g);
    if (it != nodes.end()) return it->second;
    return Scan(g);
}

// The walk meets the same objects in the same order frame after frame: it follows last frame's
// order (a sequential read), and only where the tree changed does it look objects up in the map
// and start writing a new order. The reference stays valid for the pass: lastWalk is not written
// during it, and map entries do not move.
const Node& WalkNode(const GameObject& g) {
    auto& s = L();
    if (!s.diverged) {
        if (s.cursor < s.lastWalk.size() && s.lastWalk[s.cursor].first == &g) return s.lastWalk[s.cursor++].second;
        s.diverged = true;
        s.walk.assign(s.lastWalk.begin(), s.lastWalk.begin() + static_cast<std::ptrdiff_t>(s.cursor));
    }
    const Node& n = NodeFor(g);
    s.walk.emplace_back(&g, n);
    return n;
}

const Node& Scan(const GameObject& g) {
    auto& nodes = L().nodes;
    Node n;
    for (auto& c : g.components()) {
        Component* p = c.get();
        if (!n.rect) n.rect = dynamic_cast<RectTransform*>(p);
        if (!n.graphic) n.graphic = dynamic_cast<Graphic*>(p);
        if (!n.group) n.group = dynamic_cast<CanvasGroup*>(p);
        if (!n.canvas) n.canvas = dynamic_cast<Canvas*>(p);
        if (!n.grid) n.grid = dynamic_cast<GridLayoutGroup*>(p);
        if (!n.selectable) n.selectable = dynamic_cast<Selectable*>(p);
    }
    return nodes.emplace(&g, n).first->second;
}

void Refresh() {
    auto& s = L();
    if (!s.stale) return;
    s.nodes.clear();
    s.walk.clear();
    s.lastWalk.clear();
    s.canvases.clear();
    for (auto& g : AllGameObjects())
        for (auto& c : g->components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get())) s.canvases.push_back(canvas);
    s.stale = false;
}

bool IsRoot(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (NodeFor(t->gameObject()).canvas) return false;
    return true;
}

// An affine transform as four columns. The walk composes one per object, so it is written out
// by hand: UI transforms are mostly translations, which take the short path.
struct Affine {
    glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{0, 0, 0};

    glm::vec3 Dir(glm::vec3 d) const { return x * d.x + y * d.y + z * d.z; }
    glm::vec3 Point(glm::vec3 p) const { return Dir(p) + t; }
    static Affine From(const glm::mat4& m) {
        return Affine{glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2]), glm::vec3(m[3])};
    }
};

// parent × the child's local transform
Affine Compose(const Affine& parent, const Transform& child) {
    const glm::quat q = child.localRotation();
    const glm::vec3 s = child.localScale();
    Affine out = parent;
    out.t = parent.Point(child.localPosition());
    if (q.w == 1.0f && s == glm::vec3(1.0f)) return out;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const glm::vec3 c0(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy));
    const glm::vec3 c1(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx));
    const glm::vec3 c2(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy));
    out.x = parent.Dir(c0 * s.x);
    out.y = parent.Dir(c1 * s.y);
    out.z = parent.Dir(c2 * s.z);
    return out;
}

struct Walk {
    const Canvas* root;
    bool world;
    int sortingOrder;
};

struct Inherited {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
};

void Visit(const Walk& w, GameObject& g, const Affine& world, const RectTransform::ParentFrame& frame,
           Inherited in, bool isRoot) {
    auto& s = L();
    const Node& n = WalkNode(g);
    if (n.canvas && !isRoot && !n.canvas->enabled()) return;
    if (n.group && n.group->isActiveAndEnabled()) {
        const CanvasGroup& cg = *n.group;
        float a = std::clamp(cg.alpha, 0.0f, 1.0f);
        if (cg.ignoreParentGroups) in = Inherited{};
        in.alpha *= a;
        in.blocks = in.blocks && cg.blocksRaycasts;
        in.interactable = in.interactable && cg.interactable;
    }

    // A root screen canvas spans the screen even without a RectTransform of its own; a root world
    // canvas is its sizeDelta, wherever its Transform puts it
    const bool screenRoot = isRoot && !w.world;
    const bool hasRect = n.rect || screenRoot;
    glm::vec2 size(0.0f);
    Rect rect;
    if (hasRect) {
        if (screenRoot) {
            size = glm::vec2(Screen::width(), Screen::height()) / w.root->scaleFactor();
        } else if (isRoot) {
            size = n.rect->sizeDelta();
        } else {
            n.rect->SyncTo(frame);
            size = n.rect->SizeIn(frame);
        }
        glm::vec2 pivot = n.rect ? n.rect->pivot() : glm::vec2(0.5f);
        rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    RectTransform::ParentFrame childFrame;
    childFrame.parent = &g.transform();
    if (hasRect) {
        childFrame.size = size;
        childFrame.origin = glm::vec2(rect.x, rect.y);
    }
    if (n.grid && n.grid->isActiveAndEnabled() && hasRect) {
        s.cells.clear();
        for (Transform* child : g.transform().children()) {
            GameObject& cg = child->gameObject();
            if (!cg.activeSelf()) continue;
            if (RectTransform* r = NodeFor(cg).rect) s.cells.push_back(r);
        }
        ArrangeGrid(*n.grid, childFrame, s.cells);
    }

    if (n.selectable && n.selectable->isActiveAndEnabled() &&
        !(n.selectable->interactable() && in.interactable)) {
        if (Graphic* target = n.selectable->targetGraphic.get()) s.dimmed.push_back(target);
    }

    if (n.graphic && n.graphic->isActiveAndEnabled()) {
        Graphic* graphic = n.graphic;
        const bool hit = !w.world && graphic->raycastTarget && in.blocks;
        const float alpha = std::clamp(graphic->color.a, 0.0f, 1.0f) * in.alpha;
        const bool draw = s.wantDraw && alpha > 0.0f;
        if (hit || draw) {
            // Lower-left corner, then the two edges (the transform is affine)
            const glm::vec3 c0 = world.Point(glm::vec3(rect.x, rect.y, 0));
            const glm::vec3 ex = world.x * rect.width, ey = world.y * rect.height;
            const std::array<glm::vec3, 4> corners{c0, c0 + ey, c0 + ex + ey, c0 + ex};
            if (hit) {
                HitItem h{{glm::vec2(corners[0]), glm::vec2(corners[1]), glm::vec2(corners[2]), glm::vec2(corners[3])},
                          &g, w.sortingOrder, glm::vec2(corners[0]), glm::vec2(corners[0])};
                for (auto& c : h.corners) {
                    h.lo = glm::min(h.lo, c);
                    h.hi = glm::max(h.hi, c);
                }
                s.hits.push_back(h);
            }
            if (draw) s.draw.push_back(UiDrawItem{graphic, w.root, corners, alpha, w.world, w.sortingOrder, false});
        }
    }

    for (Transform* child : g.transform().children()) {
        GameObject& cg = child->gameObject();
        if (!cg.activeSelf()) continue;
        Visit(w, cg, Compose(world, *child), childFrame, in, false);
    }
}

void PlaceScreenCanvas(const Canvas& canvas, Affine& world) {
    float f = canvas.scaleFactor();
    glm::vec2 pivot(0.5f);
    if (const Node& n = NodeFor(canvas.gameObject()); n.rect) pivot = n.rect->pivot();
    glm::vec3 at(pivot.x * Screen::width(), pivot.y * Screen::height(), 0.0f);
    Transform& t = canvas.transform();
    if (t.parent())
        t.SetPosition(at);
    else
        t.SetLocalPosition(at);
    t.SetRotation(glm::quat(1, 0, 0, 0));
    t.SetLocalScale(glm::vec3(f));
    world = Affine{{f, 0, 0}, {0, f, 0}, {0, 0, f}, at};
}

} // namespace

void Invalidate() { L().stale = true; }

void PlaceCanvas(const Canvas& canvas) {
    Affine unused;
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) PlaceScreenCanvas(canvas, unused);
}

void LayoutPass(bool withDrawList) {
    EnsureHooks();
    Refresh();
    auto& s = L();
    s.wantDraw = withDrawList;
    s.draw.clear();
    s.hits.clear();
    s.dimmed.clear();
    s.roots.clear();
    s.walk.clear();
    s.cursor = 0;
    s.diverged = false;
    for (Canvas* c : s.canvases)
        if (c->isActiveAndEnabled() && IsRoot(*c)) s.roots.push_back(c);
    // World canvases first (the renderer sorts those with the 3D scene), then screen canvases
    std::stable_sort(s.roots.begin(), s.roots.end(), [](const Canvas* a, const Canvas* b) {
        bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
        if (aw != bw) return aw;
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : s.roots) {
        Walk w{c, c->renderMode == RenderMode::WorldSpace, c->sortingOrder};
        Affine world;
        if (w.world) {
            world = Affine::From(c->transform().localToWorldMatrix());
        } else {
            PlaceScreenCanvas(*c, world);
        }
        Visit(w, c->gameObject(), world, RectTransform::ParentFrame{}, Inherited{}, true);
    }
    if (s.diverged)
        std::swap(s.walk, s.lastWalk);
    else
        s.lastWalk.resize(s.cursor);   // The tree only lost its tail
    if (!s.dimmed.empty())
        for (auto& item : s.draw)
            item.dimmed = std::find(s.dimmed.begin(), s.dimmed.end(), item.graphic) != s.dimmed.end();
}

const std::vector<HitItem>& LayoutAndHits() {
    LayoutPass(false);
    return L().hits;
}

const std::vector<HitItem>& Hits() { return L().hits; }

bool Contains(const HitItem& item, glm::vec2 p) {
    if (p.x < item.lo.x || p.y < item.lo.y || p.x > item.hi.x || p.y > item.hi.y) return false;
    auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    const auto& c = item.corners;
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        float k = cross(c[(i + 1) % 4] - c[i], p - c[i]);
        anyPositive |= k > 0;
        anyNegative |= k < 0;
    }
    if (anyPositive && anyNegative) return false;
    // A quad seen edge-on (a card turned 90°) has no area to hit
    return cross(c[2] - c[0], c[3] - c[1]) != 0.0f;
}

void DropAll() { Drop(); }

} // namespace ui_detail

const std::vector<UiDrawItem>& UiDrawOrder() {
    ui_detail::LayoutPass(true);
    return ui_detail::L().draw;
}

void UiLayoutNow() { ui_detail::LayoutPass(false); }

Ref<RectTransform> AddStretchedRect(const Ref<GameObject>& go) {
    auto rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

Ref<RectTransform> AddBoxRect(const Ref<GameObject>& go, glm::vec2 position, glm::vec2 size) {
    auto rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

} // namespace velmoro
