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
struct Parts {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    GridLayoutGroup* grid = nullptr;
    Selectable* selectable = nullptr;
};

// An affine transform as four columns. The layout composes one per object, so it is written out
// by hand: UI transforms are mostly translations, which take the short path.
struct Affine {
    glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{0, 0, 0};

    glm::vec3 Dir(glm::vec3 d) const { return x * d.x + y * d.y + z * d.z; }
    glm::vec3 Point(glm::vec3 p) const { return Dir(p) + t; }
    static Affine From(const glm::mat4& m) {
        return Affine{glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2]), glm::vec3(m[3])};
    }
    bool operator==(const Affine& o) const { return x == o.x && y == o.y && z == o.z && t == o.t; }
};

struct Inherited {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
};

// One object of the laid-out tree, in paint order (a parent before its children, so a subtree
// is the run [index, end)), with what its last layout worked out
struct Node {
    GameObject* object = nullptr;
    Parts parts;
    int parent = -1;   // Index of the node above; -1 for a root canvas
    int end = 0;       // One past the last node of its subtree
    int root = 0;      // Index in LayoutState::roots
    int hit = -1;      // Its entry in the hit list (screen graphics)
    bool dirty = false;     // Its subtree is to be laid out
    bool arrange = false;   // Its layout group is to place its children again (it alone is laid out)
    Affine world;
    RectTransform::ParentFrame childFrame;   // Its rect as its children see it
    Inherited in;                            // After its own CanvasGroup
    std::array<glm::vec3, 4> corners{};      // Its graphic's quad
};

struct Root {
    Canvas* canvas;
    bool world;
    int sortingOrder;
    Affine placed;   // Last layout's world transform of a world canvas
};

// What a change to a canvas, group or layout group that the tree does not report looks like: each
// pass compares them (there are few) with the last
struct CanvasSeen {
    Canvas* canvas;
    bool root;
    bool on, enabled;
    RenderMode mode;
    int sortingOrder;
    float scale;
};
struct GroupSeen {
    int node;
    bool on;
    float alpha;
    bool interactable, blocks, ignoreParent;
};
struct GridSeen {
    int node;
    bool on;
    glm::vec2 cellSize, spacing, childAlignment;
    float padding[4];
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    int count;
};

struct LayoutState {
    bool stale = true;   // The component cache
    // The cache is keyed by object address: once a component comes or goes, an entry may name a
    // freed object whose address a new one now has, so it is dropped before the next lookup
    bool partsStale = true;
    bool tree = true;    // The tree changed: walk it again
    bool laying = false;   // Changes made by the layout itself are not news
    std::unordered_map<const GameObject*, Parts> parts;
    std::unordered_map<const GameObject*, int> index;   // Object → node
    std::vector<Canvas*> canvases;   // Every canvas, creation order
    std::vector<Node> nodes;
    std::vector<Root> roots;
    std::vector<int> dirty, arrange;
    std::vector<CanvasSeen> canvasSeen;
    std::vector<GroupSeen> groupSeen;
    std::vector<GridSeen> gridSeen;
    glm::ivec2 screen{0};
    std::vector<UiDrawItem> draw;
    std::vector<HitItem> hits;
    std::vector<const Graphic*> dimmed;
    std::vector<RectTransform*> cells;
    uint64_t layouts = 0;   // Nodes laid out, for the tests
};

LayoutState gLayout;
LayoutState& L() { return gLayout; }

void Drop() {
    auto& s = L();
    s.stale = true;
    s.tree = true;
    s.parts.clear();
    s.index.clear();
    s.canvases.clear();
    s.nodes.clear();
    s.roots.clear();
    s.dirty.clear();
    s.arrange.clear();
    s.canvasSeen.clear();
    s.groupSeen.clear();
    s.gridSeen.clear();
    s.draw.clear();
    s.hits.clear();
}

const Parts& Scan(const GameObject& g) {
    Parts n;
    for (auto& c : g.components()) {
        Component* p = c.get();
        if (!n.rect) n.rect = dynamic_cast<RectTransform*>(p);
        if (!n.graphic) n.graphic = dynamic_cast<Graphic*>(p);
        if (!n.group) n.group = dynamic_cast<CanvasGroup*>(p);
        if (!n.canvas) n.canvas = dynamic_cast<Canvas*>(p);
        if (!n.grid) n.grid = dynamic_cast<GridLayoutGroup*>(p);
        if (!n.selectable) n.selectable = dynamic_cast<Selectable*>(p);
    }
    return L().parts.emplace(&g, n).first->second;
}

const Parts& PartsOf(const GameObject& g) {
    auto& s = L();
    if (s.partsStale && !s.laying) {
        s.parts.clear();
        s.partsStale = false;
    }
    auto& parts = s.parts;
    auto it = parts.find(&g);
    if (it != parts.end()) return it->second;
    return Scan(g);
}

void Refresh() {
    auto& s = L();
    if (!s.stale) return;
    s.parts.clear();
    s.canvases.clear();
    for (auto& g : AllGameObjects())
        for (auto& c : g->components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get())) s.canvases.push_back(canvas);
    s.stale = false;
    s.tree = true;
}

bool IsRoot(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (PartsOf(t->gameObject()).canvas) return false;
    return true;
}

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

// Puts a root screen canvas over the screen; writes its Transform only where it is not there yet,
// so reading rects (which places the canvas first) is not a change
Affine PlaceScreenCanvas(const Canvas& canvas) {
    float f = canvas.scaleFactor();
    glm::vec2 pivot(0.5f);
    if (const Parts& n = PartsOf(canvas.gameObject()); n.rect) pivot = n.rect->pivot();
    glm::vec3 at(pivot.x * Screen::width(), pivot.y * Screen::height(), 0.0f);
    Transform& t = canvas.transform();
    if (t.parent()) {
        if (t.position() != at) t.SetPosition(at);
        if (t.rotation() != glm::quat(1, 0, 0, 0)) t.SetRotation(glm::quat(1, 0, 0, 0));
    } else {
        if (t.localPosition() != at) t.SetLocalPosition(at);
        if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (t.localScale() != glm::vec3(f)) t.SetLocalScale(glm::vec3(f));
    return Affine{{f, 0, 0}, {0, f, 0}, {0, 0, f}, at};
}

// --- The walk: which objects are laid out, in paint order ---

CanvasSeen SeeCanvas(Canvas* c, bool root) {
    return CanvasSeen{c, root, c->isActiveAndEnabled(), c->enabled(), c->renderMode, c->sortingOrder,
                      root ? c->scaleFactor() : 0.0f};
}

bool Same(const CanvasSeen& a, const CanvasSeen& b) {
    return a.on == b.on && a.enabled == b.enabled && a.mode == b.mode && a.sortingOrder == b.sortingOrder &&
           a.scale == b.scale;
}

GroupSeen SeeGroup(int node) {
    const CanvasGroup& g = *L().nodes[static_cast<size_t>(node)].parts.group;
    return GroupSeen{node, g.isActiveAndEnabled(), g.alpha, g.interactable, g.blocksRaycasts, g.ignoreParentGroups};
}

bool Same(const GroupSeen& a, const GroupSeen& b) {
    return a.on == b.on && a.alpha == b.alpha && a.interactable == b.interactable && a.blocks == b.blocks &&
           a.ignoreParent == b.ignoreParent;
}

GridSeen SeeGrid(int node) {
    const GridLayoutGroup& g = *L().nodes[static_cast<size_t>(node)].parts.grid;
    return GridSeen{node,
                    g.isActiveAndEnabled(),
                    g.cellSize,
                    g.spacing,
                    g.childAlignment,
                    {g.padding.left, g.padding.right, g.padding.top, g.padding.bottom},
                    g.startCorner,
                    g.startAxis,
                    g.constraint,
                    g.constraintCount};
}

bool Same(const GridSeen& a, const GridSeen& b) {
    return a.on == b.on && a.cellSize == b.cellSize && a.spacing == b.spacing && a.childAlignment == b.childAlignment &&
           std::equal(a.padding, a.padding + 4, b.padding) && a.corner == b.corner && a.axis == b.axis &&
           a.constraint == b.constraint && a.count == b.count;
}

void Collect(GameObject& g, int parent, int root, bool isRoot) {
    auto& s = L();
    const Parts& parts = PartsOf(g);
    if (parts.canvas && !isRoot && !parts.canvas->enabled()) return;
    const int at = static_cast<int>(s.nodes.size());
    Node n;
    n.object = &g;
    n.parts = parts;
    n.parent = parent;
    n.root = root;
    if (parts.graphic && !s.roots[static_cast<size_t>(root)].world) {
        n.hit = static_cast<int>(s.hits.size());
        s.hits.push_back(HitItem{});
    }
    s.nodes.push_back(n);
    s.index[&g] = at;
    g.transform().SetWatched(true);
    if (parts.group) s.groupSeen.push_back(SeeGroup(at));
    if (parts.grid) s.gridSeen.push_back(SeeGrid(at));
    for (Transform* child : g.transform().children()) {
        GameObject& cg = child->gameObject();
        if (cg.activeSelf()) Collect(cg, at, root, false);
    }
    s.nodes[static_cast<size_t>(at)].end = static_cast<int>(s.nodes.size());
}

void Walk() {
    auto& s = L();
    s.nodes.clear();
    s.index.clear();
    s.roots.clear();
    s.hits.clear();
    s.dirty.clear();
    s.arrange.clear();
    s.groupSeen.clear();
    s.gridSeen.clear();
    s.canvasSeen.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : s.canvases) {
        const bool root = IsRoot(*c);
        s.canvasSeen.push_back(SeeCanvas(c, root));
        if (c->isActiveAndEnabled() && root) roots.push_back(c);
    }
    // World canvases first (the renderer sorts those with the 3D scene), then screen canvases
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
        if (aw != bw) return aw;
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) {
        s.roots.push_back(Root{c, c->renderMode == RenderMode::WorldSpace, c->sortingOrder, Affine{}});
        Collect(c->gameObject(), -1, static_cast<int>(s.roots.size()) - 1, true);
    }
    s.screen = glm::ivec2(Screen::width(), Screen::height());
    s.tree = false;
}

// --- Laying out one node from its parent's results ---

void LayoutNode(int index) {
    auto& s = L();
    Node& n = s.nodes[static_cast<size_t>(index)];
    Root& w = s.roots[static_cast<size_t>(n.root)];
    const Parts& p = n.parts;
    const bool isRoot = n.parent < 0;
    ++s.layouts;

    Inherited in;
    RectTransform::ParentFrame frame;
    if (isRoot) {
        if (w.world) {
            n.world = Affine::From(w.canvas->transform().localToWorldMatrix());
            w.placed = n.world;
        } else {
            n.world = PlaceScreenCanvas(*w.canvas);
        }
    } else {
        const Node& parent = s.nodes[static_cast<size_t>(n.parent)];
        in = parent.in;
        frame = parent.childFrame;
        if (p.rect) p.rect->SyncTo(frame);   // May move the Transform: before it is read
        n.world = Compose(parent.world, n.object->transform());
    }
    if (p.group && p.group->isActiveAndEnabled()) {
        const CanvasGroup& cg = *p.group;
        float a = std::clamp(cg.alpha, 0.0f, 1.0f);
        if (cg.ignoreParentGroups) in = Inherited{};
        in.alpha *= a;
        in.blocks = in.blocks && cg.blocksRaycasts;
        in.interactable = in.interactable && cg.interactable;
    }
    n.in = in;

    // A root screen canvas spans the screen even without a RectTransform of its own; a root world
    // canvas is its sizeDelta, wherever its Transform puts it
    const bool screenRoot = isRoot && !w.world;
    const bool hasRect = p.rect || screenRoot;
    glm::vec2 size(0.0f);
    Rect rect;
    if (hasRect) {
        if (screenRoot)
            size = glm::vec2(Screen::width(), Screen::height()) / w.canvas->scaleFactor();
        else if (isRoot)
            size = p.rect->sizeDelta();
        else
            size = p.rect->SizeIn(frame);
        glm::vec2 pivot = p.rect ? p.rect->pivot() : glm::vec2(0.5f);
        rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    n.childFrame = RectTransform::ParentFrame{};
    n.childFrame.parent = &n.object->transform();
    if (hasRect) {
        n.childFrame.size = size;
        n.childFrame.origin = glm::vec2(rect.x, rect.y);
    }
    if (p.grid && p.grid->isActiveAndEnabled() && hasRect) {
        s.cells.clear();
        for (Transform* child : n.object->transform().children()) {
            GameObject& cg = child->gameObject();
            if (!cg.activeSelf()) continue;
            if (RectTransform* r = PartsOf(cg).rect) s.cells.push_back(r);
        }
        ArrangeGrid(*p.grid, n.childFrame, s.cells);
    }

    if (p.graphic) {
        // Lower-left corner, then the two edges (the transform is affine)
        const glm::vec3 c0 = n.world.Point(glm::vec3(rect.x, rect.y, 0));
        const glm::vec3 ex = n.world.x * rect.width, ey = n.world.y * rect.height;
        n.corners = {c0, c0 + ey, c0 + ex + ey, c0 + ex};
        if (n.hit >= 0) {
            HitItem& h = s.hits[static_cast<size_t>(n.hit)];
            h.object = n.object;
            h.graphic = p.graphic;
            h.sortingOrder = w.sortingOrder;
            h.blocks = in.blocks;
            for (int i = 0; i < 4; ++i) h.corners[static_cast<size_t>(i)] = glm::vec2(n.corners[static_cast<size_t>(i)]);
            h.lo = h.hi = h.corners[0];
            for (auto& c : h.corners) {
                h.lo = glm::min(h.lo, c);
                h.hi = glm::max(h.hi, c);
            }
        }
    }
}

void MarkDirty(int index) {
    auto& s = L();
    // A layout group places its children: a child that changed is placed by it again (the group
    // alone is laid out for that; its other children stay where they were)
    if (int p = s.nodes[static_cast<size_t>(index)].parent; p >= 0 && s.nodes[static_cast<size_t>(p)].parts.grid) {
        Node& group = s.nodes[static_cast<size_t>(p)];
        if (!group.arrange) {
            group.arrange = true;
            s.arrange.push_back(p);
        }
    }
    Node& n = s.nodes[static_cast<size_t>(index)];
    if (n.dirty) return;
    n.dirty = true;
    s.dirty.push_back(index);
}

void OnTransformChange(Transform& t, TransformChange what) {
    auto& s = L();
    if (s.laying || s.tree) return;
    if (what == TransformChange::Tree) {
        s.tree = true;
        return;
    }
    auto it = s.index.find(&t.gameObject());
    if (it != s.index.end()) MarkDirty(it->second);
}

// What the tree does not report: the screen, canvases, groups, layout groups, world canvases moved
// with the 3D scene
void Look() {
    auto& s = L();
    if (glm::ivec2(Screen::width(), Screen::height()) != s.screen) {
        s.tree = true;
        return;
    }
    for (auto& seen : s.canvasSeen) {
        if (!Same(seen, SeeCanvas(seen.canvas, seen.root))) {
            s.tree = true;
            return;
        }
    }
    for (auto& seen : s.groupSeen)
        if (GroupSeen now = SeeGroup(seen.node); !Same(seen, now)) {
            seen = now;
            MarkDirty(seen.node);
        }
    for (auto& seen : s.gridSeen)
        if (GridSeen now = SeeGrid(seen.node); !Same(seen, now)) {
            seen = now;
            MarkDirty(seen.node);
        }
    for (size_t i = 0; i < s.nodes.size(); i = static_cast<size_t>(s.nodes[i].end)) {
        const Root& w = s.roots[static_cast<size_t>(s.nodes[i].root)];
        if (w.world && !(Affine::From(w.canvas->transform().localToWorldMatrix()) == w.placed))
            MarkDirty(static_cast<int>(i));
    }
}

} // namespace

void Invalidate() {
    L().stale = true;
    L().partsStale = true;
}

void Changed(Transform& t) { OnTransformChange(t, TransformChange::Pose); }

void PlaceCanvas(const Canvas& canvas) {
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) PlaceScreenCanvas(canvas);
}

void LayoutPass(bool withDrawList) {
    Refresh();
    auto& s = L();
    s.laying = true;
    if (!s.tree) Look();
    if (s.tree) {
        Walk();
        for (int i = 0; i < static_cast<int>(s.nodes.size()); ++i) LayoutNode(i);
    } else if (!s.dirty.empty()) {
        // Layout groups whose children changed place them again first; then each changed subtree
        // once, parents first (a subtree inside one already done is skipped)
        std::sort(s.arrange.begin(), s.arrange.end());
        for (int g : s.arrange) {
            s.nodes[static_cast<size_t>(g)].arrange = false;
            LayoutNode(g);
        }
        std::sort(s.dirty.begin(), s.dirty.end());
        int doneUntil = 0;
        for (int d : s.dirty) {
            s.nodes[static_cast<size_t>(d)].dirty = false;
            if (d < doneUntil) continue;
            doneUntil = s.nodes[static_cast<size_t>(d)].end;
            for (int i = d; i < doneUntil; ++i) LayoutNode(i);
        }
    }
    s.dirty.clear();
    s.arrange.clear();
    s.laying = false;
    if (!withDrawList) return;

    // The draw list reads what may change without a layout (colour, enabled) from the graphics
    s.draw.clear();
    s.dimmed.clear();
    for (const Node& n : s.nodes) {
        const Parts& p = n.parts;
        if (p.selectable && p.selectable->isActiveAndEnabled() && !(p.selectable->interactable() && n.in.interactable))
            if (Graphic* target = p.selectable->targetGraphic.get()) s.dimmed.push_back(target);
        if (!p.graphic || !p.graphic->isActiveAndEnabled()) continue;
        const float alpha = std::clamp(p.graphic->color.a, 0.0f, 1.0f) * n.in.alpha;
        if (alpha <= 0.0f) continue;
        const Root& w = s.roots[static_cast<size_t>(n.root)];
        s.draw.push_back(UiDrawItem{p.graphic, w.canvas, n.corners, alpha, w.world, w.sortingOrder, false});
    }
    if (!s.dimmed.empty())
        for (auto& item : s.draw)
            item.dimmed = std::find(s.dimmed.begin(), s.dimmed.end(), item.graphic) != s.dimmed.end();
}

uint64_t NodesLaidOut() { return L().layouts; }

void InstallChangeListener() { Transform::SetChangeListener(&OnTransformChange); }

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

bool HitInBounds(const HitItem& item, glm::vec2 p) {
    return Contains(item, p) && item.blocks && item.graphic->raycastTarget && item.graphic->isActiveAndEnabled();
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
