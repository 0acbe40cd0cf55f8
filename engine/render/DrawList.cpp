/*
 * Turns the loaded scenes into one flat list of screen-space triangles, rebuilt from scratch on
 * each Build. A pass calls Begin, fills scratch geometry through Patch and Grid, and End copies
 * that geometry to the output, projecting and clipping it if asked, or drops it when it is off
 * screen. World items also leave a sort key, and SortWorld reorders them before the remaining UI
 * and the SDK screens are appended, so list order is paint order. The cache lends its vectors to
 * the builder, so their capacity survives from build to build.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/DrawBuilder.h"

// The frame as a list: the passes in paint order, the items they add (clipped, projected, sorted)
// and the shapes every pass is made of. The passes themselves are DrawGround.cpp, DrawWorld.cpp,
// DrawCanvas.cpp and DrawSdk.cpp.

namespace velmoro {
namespace drawing {

// The scratch, key and ribbon vectors are references into the cache, so the cache must outlive the
// builder and must not serve two builders at once.
DrawBuilder::DrawBuilder(DrawList& out, DrawList::Cache& cache, const DrawListOptions& options)
    : out_(out), cache_(cache), options_(options), scratch_(cache.scratch), scratchTris_(cache.scratchTris),
      remap_(cache.remap), keys_(cache.keys), ribbonRows_(cache.ribbonRows), ribbonChords_(cache.ribbonChords),
      ribbonLine_(cache.ribbonLine), ribbonAt_(cache.ribbonAt), ribbonRuns_(cache.ribbonRuns) {
    measure_ = options.measure ? options.measure : TextMeasure(EstimateTextWidth);
    screen_ = options.screen.x > 0 ? options.screen
                                   : glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

// The order of calls is the paint order, since nothing but the world part is sorted afterwards.
// Without a main camera the world is skipped and the UI and SDK screens are still drawn.
void DrawBuilder::Run() {
    out_.Clear();
    keys_.clear();
    out_.screen = screen_;
    const std::vector<UiDrawItem>& ui = UiDrawOrder();
    // Screen canvases with a negative sorting order are backdrops, painted under the world
    for (const UiDrawItem& item : ui)
        if (!item.worldSpace && item.sortingOrder < 0) UiGraphic(item, false);
    SetUpCamera();
    // Taken after the backdrops and before the first world item: SortWorld rearranges everything
    // from here to the end, so only world items may be added until it has run.
    worldBegin_ = out_.items.size();
    if (camera_) {
        WorldScene();
        for (const UiDrawItem& item : ui)
            if (item.worldSpace) UiGraphic(item, true);
        SortWorld();
    }
    for (const UiDrawItem& item : ui)
        if (!item.worldSpace && item.sortingOrder >= 0) UiGraphic(item, false);
    if (options_.ads) SdkScreens(*options_.ads);
    SdkOverlays();
}

// With no main camera this returns before camera_ is set, and the clear colour stays the black
// that Clear gave it.
void DrawBuilder::SetUpCamera() {
    Ref<Camera> cam = Camera::main();
    if (!cam) return;
    camera_ = true;
    out_.clearColor = cam->backgroundColor;
    camPos_ = cam->transform().position();
    invRot_ = glm::inverse(cam->transform().rotation());
    // The field of view is the vertical one; the horizontal scale follows from the screen's shape.
    // With 60 degrees on 1080×1920, sy_ is 1 / 0.577 = 1.73 and sx_ is 1.73 × 1920 / 1080 = 3.08.
    float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    sy_ = 1.0f / tanHalf;
    sx_ = sy_ * screen_.y / screen_.x;
    near_ = cam->nearClipPlane;
    far_ = cam->farClipPlane;
}

// Starts an item by emptying the scratch geometry. An item that is begun but not ended leaves
// nothing in the list, so a caller may give up halfway.
void DrawBuilder::Begin(DrawLayer layer, DrawKind kind, std::string object, Color color) {
    item_ = DrawItem{};
    item_.layer = layer;
    item_.kind = kind;
    item_.object = std::move(object);
    item_.color = color;
    scratch_.clear();
    scratchTris_.clear();
}

// Closes the item opened by Begin and returns whether it was kept. With project set the scratch
// positions are in view space; otherwise they are already screen pixels and z is dropped.
bool DrawBuilder::End(bool project, float depth, int sortingOrder, bool ground) {
    item_.firstVertex = static_cast<uint32_t>(out_.vertices.size());
    item_.firstIndex = static_cast<uint32_t>(out_.indices.size());
    if (project) {
        EmitClipped();
    } else {
        for (auto& v : scratch_) out_.vertices.push_back({glm::vec2(v.p), v.uv, v.color});
        // Scratch indices count from 0 and the vertices were copied in the same order from
        // firstVertex, so the indices are already relative to the item.
        out_.indices.insert(out_.indices.end(), scratchTris_.begin(), scratchTris_.end());
    }
    item_.vertexCount = static_cast<uint32_t>(out_.vertices.size()) - item_.firstVertex;
    item_.indexCount = static_cast<uint32_t>(out_.indices.size()) - item_.firstIndex;

    // The box starts inside out, so the first vertex sets both corners.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (uint32_t i = 0; i < item_.vertexCount; ++i) {
        glm::vec2 p = out_.vertices[item_.firstVertex + i].position;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The test uses the bounding box, edges included, so an item whose box reaches the screen is
    // kept even if its triangles miss it.
    bool visible = item_.indexCount > 0 && hi.x >= 0 && hi.y >= 0 && lo.x <= screen_.x && lo.y <= screen_.y;
    if (!visible) {
        // Cutting both arrays back to where the item began removes the geometry of a dropped item,
        // so the next one starts at the same offsets.
        out_.vertices.resize(item_.firstVertex);
        out_.indices.resize(item_.firstIndex);
        return false;
    }
    item_.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    bool world = item_.layer == DrawLayer::World;
    item_.depth = world ? depth : 0.0f;
    item_.sortingOrder = sortingOrder;
    // The key and the item are added together, so the key's sequence is the item's offset from
    // worldBegin_. Dropped items get neither and leave no gap.
    if (world) keys_.push_back({ground, depth, sortingOrder, static_cast<uint32_t>(keys_.size())});
    out_.items.push_back(std::move(item_));
    return true;
}

// The returned index is relative to the item, so item_.firstVertex must be set before the first
// call, as End does.
uint32_t DrawBuilder::PushProjected(const ScratchVertex& v) {
    out_.vertices.push_back({Project(v.p), v.uv, v.color});
    return static_cast<uint32_t>(out_.vertices.size()) - 1 - item_.firstVertex;
}

// Projects the scratch triangles and cuts them at the near plane while still in view space, since
// points at or behind the eye cannot be projected sensibly.
void DrawBuilder::EmitClipped() {
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    // Maps a scratch vertex to its output index. A vertex is projected when a whole triangle first
    // needs it and then shared, so those used only by dropped triangles are not written.
    remap_.assign(scratch_.size(), kNone);
    auto mapped = [&](uint32_t i) {
        if (remap_[i] == kNone) remap_[i] = PushProjected(scratch_[i]);
        return remap_[i];
    };
    for (size_t t = 0; t + 2 < scratchTris_.size(); t += 3) {
        const uint32_t idx[3] = {scratchTris_[t], scratchTris_[t + 1], scratchTris_[t + 2]};
        int inFront = 0, beyond = 0;
        for (uint32_t i : idx) {
            inFront += scratch_[i].p.z >= near_;
            beyond += scratch_[i].p.z > far_;
        }
        // Only triangles entirely beyond the far plane go; one that straddles it is kept whole.
        if (inFront == 0 || beyond == 3) continue;
        if (inFront == 3) {
            for (uint32_t i : idx) out_.indices.push_back(mapped(i));
            continue;
        }
        // Cut at the near plane: the part in front is a triangle or a quad
        ScratchVertex poly[4];
        // Walks the three edges, keeping corners in front and adding a point where an edge
        // crosses. One corner in front gives 3 points, two give 4, so the array is large enough.
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            const ScratchVertex& a = scratch_[idx[k]];
            const ScratchVertex& b = scratch_[idx[(k + 1) % 3]];
            bool aIn = a.p.z >= near_, bIn = b.p.z >= near_;
            if (aIn) poly[n++] = a;
            if (aIn != bIn) {
                // One end is in front and the other is not, so the z values differ and the
                // division is defined. With near 0.3 and ends at 0.1 and 0.5, f is 0.2 / 0.4 =
                // 0.5.
                float f = (near_ - a.p.z) / (b.p.z - a.p.z);
                poly[n++] = {a.p + (b.p - a.p) * f, a.uv + (b.uv - a.uv) * f, Lerp(a.color, b.color, f)};
            }
        }
        // Cut polygons bypass remap_ and get their own vertices, joined as a fan: a quad becomes
        // 0-1-2 and 0-2-3.
        uint32_t first = PushProjected(poly[0]);
        for (int k = 1; k < n; ++k) PushProjected(poly[k]);
        for (int k = 1; k + 1 < n; ++k)
            out_.indices.insert(out_.indices.end(), {first, first + static_cast<uint32_t>(k), first + static_cast<uint32_t>(k + 1)});
    }
}

void DrawBuilder::SortWorld() {
    // The keys themselves are sorted (each names its item by its sequence), not indices to them
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& x, const SortKey& y) {
        // Ground items come first whatever their depth; within each group far precedes near, then
        // low sorting order precedes high. The sequence breaks the last ties, because std::sort
        // does not keep equal elements in order.
        if (x.ground != y.ground) return x.ground;
        if (x.depth != y.depth) return x.depth > y.depth;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.sequence < y.sequence;
    });
    // World items are the tail of the list (after any backdrop), one key each
    std::vector<DrawItem>& sorted = cache_.sorted;
    sorted.clear();
    // Items pass through a second vector because moving them in place would overwrite ones still
    // to be moved.
    for (const SortKey& key : keys_) sorted.push_back(std::move(out_.items[worldBegin_ + key.sequence]));
    std::move(sorted.begin(), sorted.end(), out_.items.begin() + static_cast<std::ptrdiff_t>(worldBegin_));
    sorted.clear();
}

// Splits the part s × t of the quad wherever the uv crosses a whole number, so each cell samples
// within 0 to 1 and tiling needs no texture wrapping. A u range of 0 to 2.5 is cut at 1 and 2,
// giving cells of 0–1, 0–1 and 0–0.5.
void DrawBuilder::Patch(bool world, const Corners& c, Rect uv, Color color, int n, glm::vec2 s, glm::vec2 t) {
    float u0 = uv.x + uv.width * s.x, u1 = uv.x + uv.width * s.y;
    float v0 = uv.y + uv.height * t.x, v1 = uv.y + uv.height * t.y;
    auto cuts = [](float a, float b, std::vector<float>& out) {
        out.clear();
        out.push_back(a);
        float lo = std::min(a, b), hi = std::max(a, b);
        if (hi - lo < 64.0f)   // more cells than that would be a broken uv rect, not a tiling
            for (float k = std::floor(lo) + 1; k < hi; k += 1) out.push_back(k);
        // A flipped uv runs downwards, so the inner cuts are reversed to go from a to b in order.
        if (a > b) std::reverse(out.begin() + 1, out.end());
        out.push_back(b);
    };
    cuts(u0, u1, ucuts_);
    cuts(v0, v1, vcuts_);
    for (size_t i = 0; i + 1 < ucuts_.size(); ++i)
        for (size_t j = 0; j + 1 < vcuts_.size(); ++j) {
            float ua = ucuts_[i], ub = ucuts_[i + 1], va = vcuts_[j], vb = vcuts_[j + 1];
            // The tile number comes from the middle of the cell, as the ends lie on tile borders:
            // for 1 to 2 the middle 1.5 gives 1, leaving 0 to 1.
            float cellU = std::floor((ua + ub) * 0.5f), cellV = std::floor((va + vb) * 0.5f);
            // Turns a cut back into a position on the quad: u = 1 in 0 to 2.5 lies at 0.4. A
            // constant u has no such inverse, so its single cell spans the whole of s.
            float sa = u1 != u0 ? s.x + (ua - u0) / (u1 - u0) * (s.y - s.x) : s.x;
            float sb = u1 != u0 ? s.x + (ub - u0) / (u1 - u0) * (s.y - s.x) : s.y;
            float ta = v1 != v0 ? t.x + (va - v0) / (v1 - v0) * (t.y - t.x) : t.x;
            float tb = v1 != v0 ? t.x + (vb - v0) / (v1 - v0) * (t.y - t.x) : t.y;
            Grid(world, c, {sa, sb}, {ta, tb}, {ua - cellU, ub - cellU}, {va - cellV, vb - cellV}, color, n);
        }
}

// Adds (n + 1)² vertices and 2n² triangles, so n must be at least 1. Indices start at base, which
// lets several grids share one item.
void DrawBuilder::Grid(bool world, const Corners& c, glm::vec2 s, glm::vec2 t, glm::vec2 u, glm::vec2 v, Color color, int n) {
    uint32_t base = static_cast<uint32_t>(scratch_.size());
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float fi = static_cast<float>(i) / n, fj = static_cast<float>(j) / n;
            glm::vec3 p = Bilinear(c, s.x + (s.y - s.x) * fi, t.x + (t.y - t.x) * fj);
            Add(world ? ToView(p) : p, {u.x + (u.y - u.x) * fi, v.x + (v.y - v.x) * fj}, color);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            uint32_t a = base + j * (n + 1) + i, b = a + 1, d = a + (n + 1), e = d + 1;
            Tri(a, d, e);
            Tri(a, e, b);
        }
}

// Picks how finely to split a quad. Output vertices carry no depth, so uv runs linearly across
// each triangle on screen and drifts from true perspective as the quad tilts away.
int DrawBuilder::Subdivisions(const Corners& c) const {
    constexpr float kMaxError = 1.5f;   // screen pixels (the game's 1080-wide screen)
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    float zMin = std::numeric_limits<float>::max(), zMax = 0;
    for (auto& p : c) {
        glm::vec3 v = ToView(p);
        // A corner before the near plane has no usable projection to measure, so the finest grid
        // is taken.
        if (v.z < near_) return 8;
        glm::vec2 q = Project(v);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
        zMin = std::min(zMin, v.z);
        zMax = std::max(zMax, v.z);
    }
    glm::vec2 extent = hi - lo;
    float error = std::max(extent.x, extent.y) * (zMax - zMin) / (zMax + zMin);
    // Doubling n quarters the error. An extent of 100 pixels with depths 10 to 12 gives 100 × 2 /
    // 22 = 9.1, above 1.5 and 6 but below 24, so n is 4.
    for (int n : {1, 2, 4})
        if (error <= kMaxError * static_cast<float>(n * n)) return n;
    return 8;
}

// Corner order is bottom-left, top-left, top-right, bottom-right; FacesCamera relies on it for the
// sign of its normal.
Corners DrawBuilder::LocalQuad(const glm::mat4& m, glm::vec2 min, glm::vec2 max) {
    return {glm::vec3(m * glm::vec4(min.x, min.y, 0, 1)), glm::vec3(m * glm::vec4(min.x, max.y, 0, 1)),
            glm::vec3(m * glm::vec4(max.x, max.y, 0, 1)), glm::vec3(m * glm::vec4(max.x, min.y, 0, 1))};
}

bool DrawBuilder::FacesCamera(const Corners& c) const {
    glm::vec3 normal = glm::cross(c[1] - c[0], c[3] - c[0]);   // toward -Z for an unmirrored quad
    return glm::dot(normal, camPos_ - c[0]) > 0.0f;
}

// Converts the sprite's pixel rectangle to texture fractions: 64 pixels at x = 128 in a 256-wide
// texture give x 0.5 and width 0.25. Without a usable texture or rectangle the whole 0 to 1 range
// is returned.
Rect DrawBuilder::SpriteUv(const Sprite& sprite) {
    const Texture* t = sprite.texture.get();
    if (!t || t->width <= 0 || t->height <= 0 || sprite.rect.width <= 0 || sprite.rect.height <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    return {sprite.rect.x / w, sprite.rect.y / h, sprite.rect.width / w, sprite.rect.height / h};
}

} // namespace drawing

// Ignores the font and counts a UTF-8 character once, by its first byte. "Go 12" gives 4 × 0.55 +
// 0.27 = 2.47 line heights.
float EstimateTextWidth(const std::string&, const std::string& line) {
    // About the advance of the default font: digits and letters a little over half the line
    // height, spaces a quarter
    float w = 0;
    for (unsigned char ch : line) {
        if ((ch & 0xC0) == 0x80) continue;   // inside a multi-byte character
        w += ch == ' ' ? 0.27f : 0.55f;
    }
    return w;
}

DrawList::DrawList() : cache_(std::make_unique<Cache>()) {}
// Defaulted here rather than in the header, where Cache is only declared and unique_ptr could not
// delete it.
DrawList::~DrawList() = default;
DrawList::DrawList(DrawList&&) noexcept = default;
DrawList& DrawList::operator=(DrawList&&) noexcept = default;

void DrawList::Build(const DrawListOptions& options) {
    // A list that has been moved from has lost its cache and gets a new one.
    if (!cache_) cache_ = std::make_unique<Cache>();
    // Must advance before Run, because the loop below erases ribbons whose lastBuild is not this
    // number.
    ++cache_->builds;
    drawing::DrawBuilder builder(*this, *cache_, options);
    builder.Run();
    // Paths that were not drawn this time (gone, or switched off) give their rows back
    for (auto it = cache_->ribbons.begin(); it != cache_->ribbons.end();)
        it = it->second.lastBuild == cache_->builds ? std::next(it) : cache_->ribbons.erase(it);
}

// Keeps the vectors' capacity, the screen size and the cache.
void DrawList::Clear() {
    items.clear();
    vertices.clear();
    indices.clear();
    clearColor = Color::black();
}

// The pointers lead into items, so the next Build or Clear invalidates them. An object can own
// several items, such as a label with one per line.
std::vector<const DrawItem*> DrawList::ItemsOf(const std::string& object) const {
    std::vector<const DrawItem*> out;
    for (auto& i : items)
        if (i.object == object) out.push_back(&i);
    return out;
}

int DrawList::IndexOf(const std::string& object) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].object == object) return static_cast<int>(i);
    return -1;
}

const DrawItem* DrawList::FindTexture(const std::string& textureName) const {
    for (auto& i : items)
        if (i.texture && i.texture->name == textureName) return &i;
    return nullptr;
}

// Compares with a single line, so a label of several lines has to be looked up line by line.
const DrawItem* DrawList::FindText(const std::string& text) const {
    for (auto& i : items)
        if (i.kind == DrawKind::Text && i.text == text) return &i;
    return nullptr;
}

} // namespace velmoro
