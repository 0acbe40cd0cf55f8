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

// The UI layout: it keeps the tree of every object under a root canvas, in paint order, with what
// each object's last layout worked out, and lays out again only where something changed. The
// watched transforms report their pose and tree changes as they happen; what no setter reports
// (the screen, canvases, canvas groups, grids, a world canvas moved with the 3D scene) is compared
// with the last pass at the start of each pass.
namespace velmoro {
namespace ui_detail {

namespace {

// [SECTION] What the layout keeps per object

// The UI components of one object. Raw pointers are safe because every UI component's
// constructor and destructor drop the whole table before the next pass reads it.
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

// What the canvas groups above an object make of it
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
    int root = 0;      // Index in Layout::roots_
    int hit = -1;      // Its entry in the hit list (screen graphics)
    bool changed = false;     // Its subtree is to be laid out
    bool rearrange = false;   // Its layout group is to place its children again (it alone is laid out)
    Affine world;
    RectTransform::ParentFrame childFrame;   // Its rect as its children see it
    Inherited in;                            // After its own CanvasGroup
    std::array<glm::vec3, 4> corners{};      // Its graphic's quad
    // A layout group's child: where its group left it, so a change that keeps it there (a scale,
    // a turn) does not make the group place every child again
    glm::vec3 cellPosition{0.0f};
    glm::vec2 cellPivot{0.0f};
};

struct Root {
    Canvas* canvas;
    bool world;
    int sortingOrder;
    Affine placed;   // Last layout's world transform of a world canvas
};

// [SECTION] What no setter reports, as the last pass saw it

struct CanvasSeen {
    Canvas* canvas;
    bool root;
    bool on, enabled;
    RenderMode mode;
    int sortingOrder;
    float scale;

    static CanvasSeen Of(Canvas* c, bool root) {
        return CanvasSeen{c, root, c->isActiveAndEnabled(), c->enabled(), c->renderMode, c->sortingOrder,
                          root ? c->scaleFactor() : 0.0f};
    }
    bool operator==(const CanvasSeen& o) const {
        return on == o.on && enabled == o.enabled && mode == o.mode && sortingOrder == o.sortingOrder && scale == o.scale;
    }
};

struct GroupSeen {
    int node;
    bool on;
    float alpha;
    bool interactable, blocks, ignoreParent;

    static GroupSeen Of(int node, const CanvasGroup& g) {
        return GroupSeen{node, g.isActiveAndEnabled(), g.alpha, g.interactable, g.blocksRaycasts, g.ignoreParentGroups};
    }
    bool operator==(const GroupSeen& o) const {
        return on == o.on && alpha == o.alpha && interactable == o.interactable && blocks == o.blocks &&
               ignoreParent == o.ignoreParent;
    }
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

    static GridSeen Of(int node, const GridLayoutGroup& g) {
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
    bool operator==(const GridSeen& o) const {
        return on == o.on && cellSize == o.cellSize && spacing == o.spacing && childAlignment == o.childAlignment &&
               std::equal(padding, padding + 4, o.padding) && corner == o.corner && axis == o.axis &&
               constraint == o.constraint && count == o.count;
    }
};

// [SECTION] Small pieces of arithmetic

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

// A layout group places a child by its anchors, size, pivot and position: while those are what
// the group left, the group has nothing to place again
bool StillInItsCell(const Node& child, const GridLayoutGroup& grid) {
    const RectTransform* r = child.parts.rect;
    if (!r) return true;   // not a cell: the group leaves it alone
    return child.object->transform().localPosition() == child.cellPosition && r->pivot() == child.cellPivot &&
           r->sizeDelta() == grid.cellSize && r->anchorMin() == glm::vec2(0, 1) && r->anchorMax() == glm::vec2(0, 1);
}

// [SECTION] The layout

class Layout {
public:
    // A UI component was made or destroyed
    void ForgetComponents() {
        canvasesStale_ = true;
        partsStale_ = true;
    }
    void ForgetEverything();

    void OnTransformChange(Transform& t, TransformChange what);
    void Pass(bool withDrawList);
    Affine PlaceScreenCanvas(const Canvas& canvas);

    const std::vector<UiDrawItem>& draw() const { return draw_; }
    const std::vector<HitItem>& hits() const { return hits_; }
    uint64_t nodesLaidOut() const { return nodesLaidOut_; }

private:
    const Parts& PartsOf(const GameObject& g);
    const Parts& ScanParts(const GameObject& g);
    void RefreshCanvasList();
    bool IsRootCanvas(const Canvas& canvas);

    void RebuildTree();
    void AddSubtree(GameObject& g, int parent, int root, bool isRoot);
    void LayOutNode(int index);
    void LayOutChanges();
    void MarkChanged(int index);
    void CompareWhatNoSetterReports();
    void ListGraphicsToDraw();

    bool canvasesStale_ = true;   // the list of canvases
    // The component table is keyed by object address: once a component comes or goes, an entry
    // may name a freed object whose address a new one now has, so it is dropped before the next lookup
    bool partsStale_ = true;
    bool treeChanged_ = true;   // walk the tree again
    bool laying_ = false;       // changes made by the layout itself are not news
    std::unordered_map<const GameObject*, Parts> parts_;
    std::unordered_map<const GameObject*, int> nodeOf_;
    std::vector<Canvas*> canvases_;   // every canvas, creation order
    std::vector<Node> nodes_;
    std::vector<Root> roots_;
    std::vector<int> changed_, rearrange_;
    std::vector<CanvasSeen> canvasSeen_;
    std::vector<GroupSeen> groupSeen_;
    std::vector<GridSeen> gridSeen_;
    glm::ivec2 screen_{0};
    std::vector<UiDrawItem> draw_;
    std::vector<HitItem> hits_;
    std::vector<const Graphic*> dimmed_;
    std::vector<RectTransform*> cells_;
    uint64_t nodesLaidOut_ = 0;   // for the tests
};

// The one layout of the process
Layout layout;

void Layout::ForgetEverything() {
    canvasesStale_ = true;
    treeChanged_ = true;
    parts_.clear();
    nodeOf_.clear();
    canvases_.clear();
    nodes_.clear();
    roots_.clear();
    changed_.clear();
    rearrange_.clear();
    canvasSeen_.clear();
    groupSeen_.clear();
    gridSeen_.clear();
    draw_.clear();
    hits_.clear();
}

// [SECTION] Components and canvases

const Parts& Layout::ScanParts(const GameObject& g) {
    Parts n;
    for (auto& c : g.components()) {
        Component* p = c.get();
        if (!n.rect) n.rect = ComponentCast<RectTransform>(p);
        if (!n.graphic) n.graphic = ComponentCast<Graphic>(p);
        if (!n.group) n.group = ComponentCast<CanvasGroup>(p);
        if (!n.canvas) n.canvas = ComponentCast<Canvas>(p);
        if (!n.grid) n.grid = ComponentCast<GridLayoutGroup>(p);
        if (!n.selectable) n.selectable = ComponentCast<Selectable>(p);
    }
    return parts_.emplace(&g, n).first->second;
}

const Parts& Layout::PartsOf(const GameObject& g) {
    if (partsStale_ && !laying_) {
        parts_.clear();
        partsStale_ = false;
    }
    auto it = parts_.find(&g);
    if (it != parts_.end()) return it->second;
    return ScanParts(g);
}

void Layout::RefreshCanvasList() {
    if (!canvasesStale_) return;
    parts_.clear();
    canvases_.clear();
    for (auto& g : AllGameObjects())
        for (auto& c : g->components())
            if (auto* canvas = ComponentCast<Canvas>(c.get())) canvases_.push_back(canvas);
    canvasesStale_ = false;
    treeChanged_ = true;
}

bool Layout::IsRootCanvas(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (PartsOf(t->gameObject()).canvas) return false;
    return true;
}

// Puts a root screen canvas over the screen; writes its Transform only where it is not there yet,
// so reading rects (which places the canvas first) is not a change
Affine Layout::PlaceScreenCanvas(const Canvas& canvas) {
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

// [SECTION] The tree: which objects are laid out, in paint order

void Layout::AddSubtree(GameObject& g, int parent, int root, bool isRoot) {
    const Parts& parts = PartsOf(g);
    if (parts.canvas && !isRoot && !parts.canvas->enabled()) return;
    const int at = static_cast<int>(nodes_.size());
    Node n;
    n.object = &g;
    n.parts = parts;
    n.parent = parent;
    n.root = root;
    if (parts.graphic && !roots_[static_cast<size_t>(root)].world) {
        n.hit = static_cast<int>(hits_.size());
        hits_.push_back(HitItem{});
    }
    nodes_.push_back(n);
    nodeOf_[&g] = at;
    g.transform().SetWatched(true);
    if (parts.group) groupSeen_.push_back(GroupSeen::Of(at, *parts.group));
    if (parts.grid) gridSeen_.push_back(GridSeen::Of(at, *parts.grid));
    for (Transform* child : g.transform().children()) {
        GameObject& cg = child->gameObject();
        if (cg.activeSelf()) AddSubtree(cg, at, root, false);
    }
    nodes_[static_cast<size_t>(at)].end = static_cast<int>(nodes_.size());
}

void Layout::RebuildTree() {
    nodes_.clear();
    nodeOf_.clear();
    roots_.clear();
    hits_.clear();
    changed_.clear();
    rearrange_.clear();
    groupSeen_.clear();
    gridSeen_.clear();
    canvasSeen_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_) {
        const bool root = IsRootCanvas(*c);
        canvasSeen_.push_back(CanvasSeen::Of(c, root));
        if (c->isActiveAndEnabled() && root) roots.push_back(c);
    }
    // World canvases first (the renderer sorts those with the 3D scene), then screen canvases
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
        if (aw != bw) return aw;
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) {
        roots_.push_back(Root{c, c->renderMode == RenderMode::WorldSpace, c->sortingOrder, Affine{}});
        AddSubtree(c->gameObject(), -1, static_cast<int>(roots_.size()) - 1, true);
    }
    screen_ = glm::ivec2(Screen::width(), Screen::height());
    treeChanged_ = false;
}

// [SECTION] Laying out one node from its parent's results

void Layout::LayOutNode(int index) {
    Node& n = nodes_[static_cast<size_t>(index)];
    Root& w = roots_[static_cast<size_t>(n.root)];
    const Parts& p = n.parts;
    const bool isRoot = n.parent < 0;
    ++nodesLaidOut_;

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
        const Node& parent = nodes_[static_cast<size_t>(n.parent)];
        in = parent.in;
        frame = parent.childFrame;
        if (p.rect) p.rect->SyncTo(frame);   // May move the Transform: before it is read
        n.world = Compose(parent.world, n.object->transform());
        if (parent.parts.grid && p.rect) {
            n.cellPosition = n.object->transform().localPosition();
            n.cellPivot = p.rect->pivot();
        }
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
        cells_.clear();
        for (Transform* child : n.object->transform().children()) {
            GameObject& cg = child->gameObject();
            if (!cg.activeSelf()) continue;
            if (RectTransform* r = PartsOf(cg).rect) cells_.push_back(r);
        }
        ArrangeGrid(*p.grid, n.childFrame, cells_);
    }

    if (p.graphic) {
        // Lower-left corner, then the two edges (the transform is affine)
        const glm::vec3 c0 = n.world.Point(glm::vec3(rect.x, rect.y, 0));
        const glm::vec3 ex = n.world.x * rect.width, ey = n.world.y * rect.height;
        n.corners = {c0, c0 + ey, c0 + ex + ey, c0 + ex};
        if (n.hit >= 0) {
            HitItem& h = hits_[static_cast<size_t>(n.hit)];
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

// [SECTION] Changes: marked as they are reported, laid out at the next pass

void Layout::MarkChanged(int index) {
    // A layout group places its children: a child that left its cell is placed by it again (the
    // group alone is laid out for that; its other children stay where they were)
    const Node& n = nodes_[static_cast<size_t>(index)];
    if (n.parent >= 0) {
        Node& group = nodes_[static_cast<size_t>(n.parent)];
        if (group.parts.grid && !group.rearrange && !StillInItsCell(n, *group.parts.grid)) {
            group.rearrange = true;
            rearrange_.push_back(n.parent);
        }
    }
    Node& node = nodes_[static_cast<size_t>(index)];
    if (node.changed) return;
    node.changed = true;
    changed_.push_back(index);
}

void Layout::OnTransformChange(Transform& t, TransformChange what) {
    if (laying_ || treeChanged_) return;
    if (what == TransformChange::Tree) {
        treeChanged_ = true;
        return;
    }
    auto it = nodeOf_.find(&t.gameObject());
    if (it != nodeOf_.end()) MarkChanged(it->second);
}

void Layout::CompareWhatNoSetterReports() {
    if (glm::ivec2(Screen::width(), Screen::height()) != screen_) {
        treeChanged_ = true;
        return;
    }
    for (auto& seen : canvasSeen_) {
        if (!(seen == CanvasSeen::Of(seen.canvas, seen.root))) {
            treeChanged_ = true;
            return;
        }
    }
    for (auto& seen : groupSeen_)
        if (auto now = GroupSeen::Of(seen.node, *nodes_[static_cast<size_t>(seen.node)].parts.group); !(seen == now)) {
            seen = now;
            MarkChanged(seen.node);
        }
    for (auto& seen : gridSeen_)
        if (auto now = GridSeen::Of(seen.node, *nodes_[static_cast<size_t>(seen.node)].parts.grid); !(seen == now)) {
            seen = now;
            MarkChanged(seen.node);
        }
    // A world canvas moves with the 3D scene: its root is compared with where it was placed
    for (size_t i = 0; i < nodes_.size(); i = static_cast<size_t>(nodes_[i].end)) {
        const Root& w = roots_[static_cast<size_t>(nodes_[i].root)];
        if (w.world && !(Affine::From(w.canvas->transform().localToWorldMatrix()) == w.placed))
            MarkChanged(static_cast<int>(i));
    }
}

// Layout groups whose children left their cells place them again first; then each changed
// subtree once, parents first (a subtree inside one already done is skipped)
void Layout::LayOutChanges() {
    std::sort(rearrange_.begin(), rearrange_.end());
    for (int g : rearrange_) {
        nodes_[static_cast<size_t>(g)].rearrange = false;
        LayOutNode(g);
    }
    std::sort(changed_.begin(), changed_.end());
    int doneUntil = 0;
    for (int d : changed_) {
        nodes_[static_cast<size_t>(d)].changed = false;
        if (d < doneUntil) continue;
        doneUntil = nodes_[static_cast<size_t>(d)].end;
        for (int i = d; i < doneUntil; ++i) LayOutNode(i);
    }
}

// [SECTION] The pass and its draw list

void Layout::Pass(bool withDrawList) {
    RefreshCanvasList();
    laying_ = true;
    if (!treeChanged_) CompareWhatNoSetterReports();
    if (treeChanged_) {
        RebuildTree();
        for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) LayOutNode(i);
    } else if (!changed_.empty() || !rearrange_.empty()) {
        LayOutChanges();
    }
    changed_.clear();
    rearrange_.clear();
    laying_ = false;
    if (withDrawList) ListGraphicsToDraw();
}

// The draw list reads what may change without a layout (colour, enabled) from the graphics
void Layout::ListGraphicsToDraw() {
    draw_.clear();
    dimmed_.clear();
    for (const Node& n : nodes_) {
        const Parts& p = n.parts;
        if (p.selectable && p.selectable->isActiveAndEnabled() && !(p.selectable->interactable() && n.in.interactable))
            if (Graphic* target = p.selectable->targetGraphic.get()) dimmed_.push_back(target);
        if (!p.graphic || !p.graphic->isActiveAndEnabled()) continue;
        const float alpha = std::clamp(p.graphic->color.a, 0.0f, 1.0f) * n.in.alpha;
        if (alpha <= 0.0f) continue;
        const Root& w = roots_[static_cast<size_t>(n.root)];
        draw_.push_back(UiDrawItem{p.graphic, w.canvas, n.corners, alpha, w.world, w.sortingOrder, false});
    }
    if (!dimmed_.empty())
        for (auto& item : draw_)
            item.dimmed = std::find(dimmed_.begin(), dimmed_.end(), item.graphic) != dimmed_.end();
}

void OnTransformChange(Transform& t, TransformChange what) { layout.OnTransformChange(t, what); }

} // namespace

// [SECTION] The module's entry points (UiRegistry.h)

void Invalidate() { layout.ForgetComponents(); }

void Changed(Transform& t) { layout.OnTransformChange(t, TransformChange::Pose); }

void PlaceCanvas(const Canvas& canvas) {
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) layout.PlaceScreenCanvas(canvas);
}

void LayoutPass(bool withDrawList) { layout.Pass(withDrawList); }

uint64_t NodesLaidOut() { return layout.nodesLaidOut(); }

void InstallChangeListener() { Transform::SetChangeListener(&OnTransformChange); }

const std::vector<HitItem>& LayoutAndHits() {
    layout.Pass(false);
    return layout.hits();
}

const std::vector<HitItem>& Hits() { return layout.hits(); }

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

void DropAll() { layout.ForgetEverything(); }

} // namespace ui_detail

const std::vector<UiDrawItem>& UiDrawOrder() {
    ui_detail::LayoutPass(true);
    return ui_detail::layout.draw();
}

void UiLayoutNow() { ui_detail::LayoutPass(false); }

// [SECTION] Template-building helpers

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
