#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/path/SplinePath.h"
#include "engine/render/PathRibbon.h"
#include "engine/sdk/SdkOverlay.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"

namespace velmoro {
namespace {

using Corners = std::array<glm::vec3, 4>;   // lower-left, upper-left, upper-right, lower-right

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A control that is not interactable shows its graphic greyed and half transparent
constexpr Color kDimmed{0.78f, 0.78f, 0.78f, 0.5f};

glm::vec3 Bilinear(const Corners& c, float s, float t) {
    return (c[0] * (1 - s) + c[3] * s) * (1 - t) + (c[1] * (1 - s) + c[2] * s) * t;
}

// [SECTION] Text layout

struct LineBox {
    std::string text;
    glm::vec2 min{0.0f};   // lower-left corner in the label's local units
    float width = 0;
};

// Lines of `text` in a box of `box` local units (lower-left at the origin), each line `lineHeight`
// tall. A zero box anchors the text on the origin by its alignment (3D labels). Word wrap breaks at
// spaces when the box has a width; a word longer than the box keeps a line of its own.
void LayoutText(const std::string& text, float lineHeight, glm::vec2 box, TextAlignment alignment, bool wrap,
                const TextMeasure& measure, const std::string& font, std::vector<LineBox>& out) {
    out.clear();
    auto width = [&](const std::string& s) { return measure(font, s) * lineHeight; };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string para = text.substr(start, end - start);
        if (!wrap || box.x <= 0 || width(para) <= box.x) {
            out.push_back({para, {}, 0});
        } else {
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t j = para.find(' ', i);
                if (j == std::string::npos) j = para.size();
                std::string word = para.substr(i, j - i);
                std::string tryLine = line.empty() ? word : line + " " + word;
                if (!line.empty() && width(tryLine) > box.x) {
                    out.push_back({line, {}, 0});
                    line = word;
                } else {
                    line = tryLine;
                }
                i = j + 1;
            }
            out.push_back({line, {}, 0});
        }
        start = end + 1;
    }
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float block = lineHeight * static_cast<float>(out.size());
    float top = row == 0 ? box.y : (row == 1 ? (box.y + block) * 0.5f : block);
    for (size_t i = 0; i < out.size(); ++i) {
        LineBox& l = out[i];
        l.width = width(l.text);
        float x = column == 0 ? 0.0f : (column == 1 ? (box.x - l.width) * 0.5f : box.x - l.width);
        l.min = {x, top - lineHeight * static_cast<float>(i + 1)};
    }
}

// [SECTION] The builder

struct ScratchVertex {
    glm::vec3 p;   // world: view space; screen: screen pixels (z unused)
    glm::vec2 uv;
    Color color;
};

// A path's ribbon sampled in world space: rows across the path, grouped into stripe bands
struct RibbonRows {
    std::vector<glm::vec3> points;   // what the rows were sampled from
    SplineType type = SplineType::Centripetal;
    glm::mat4 placement{1.0f};
    float stripe = 0;
    struct Row {
        glm::vec3 position;
        glm::vec3 right;
    };
    std::vector<Row> rows;
    // Each band's first row of its own; a band is drawn from the row before it (the previous band's
    // last, so neighbours share an edge) to the row before the next band's start
    std::vector<uint32_t> bandStart;
    std::vector<glm::vec3> bandMiddle;
    uint64_t lastBuild = 0;
};

struct SortKey {
    bool ground;   // ribbons (and renderers with a negative sortingOrder) go under everything
    float depth;
    int sortingOrder;
    uint32_t sequence;
};

} // namespace

struct DrawList::Cache {
    std::unordered_map<const SplinePath*, RibbonRows> ribbons;
    uint64_t builds = 0;
};

namespace {

class Builder {
public:
    Builder(DrawList& out, DrawList::Cache& cache, const DrawListOptions& options)
        : out_(out), cache_(cache), options_(options) {
        measure_ = options.measure ? options.measure : TextMeasure(EstimateTextWidth);
        screen_ = options.screen.x > 0 ? options.screen
                                       : glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    }

    void Run() {
        out_.Clear();
        out_.screen = screen_;
        const std::vector<UiDrawItem>& ui = UiDrawOrder();
        // Screen canvases with a negative sorting order are backdrops, painted under the world
        for (const UiDrawItem& item : ui)
            if (!item.worldSpace && item.sortingOrder < 0) UiGraphic(item, false);
        SetUpCamera();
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
        for (const SdkPaint& p : SdkOverlay::PaintAll()) SdkShape(p);
    }

private:
    // [SECTION] Camera and projection

    void SetUpCamera() {
        Ref<Camera> cam = Camera::main();
        if (!cam) return;
        camera_ = true;
        out_.clearColor = cam->backgroundColor;
        camPos_ = cam->transform().position();
        invRot_ = glm::inverse(cam->transform().rotation());
        float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        sy_ = 1.0f / tanHalf;
        sx_ = sy_ * screen_.y / screen_.x;
        near_ = cam->nearClipPlane;
        far_ = cam->farClipPlane;
    }

    glm::vec3 ToView(glm::vec3 world) const { return invRot_ * (world - camPos_); }
    float Depth(glm::vec3 world) const { return ToView(world).z; }
    glm::vec2 Project(glm::vec3 v) const {
        float iz = 1.0f / v.z;
        return {(v.x * sx_ * iz * 0.5f + 0.5f) * screen_.x, (v.y * sy_ * iz * 0.5f + 0.5f) * screen_.y};
    }
    // Pixels per world unit at a view depth
    float PixelsPerUnit(float z) const { return sy_ * 0.5f * screen_.y / z; }

    // [SECTION] Items

    void Begin(DrawLayer layer, DrawKind kind, std::string object, Color color) {
        item_ = DrawItem{};
        item_.layer = layer;
        item_.kind = kind;
        item_.object = std::move(object);
        item_.color = color;
        scratch_.clear();
        scratchTris_.clear();
    }

    uint32_t Add(glm::vec3 p, glm::vec2 uv, Color c) {
        scratch_.push_back({p, uv, c});
        return static_cast<uint32_t>(scratch_.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { scratchTris_.insert(scratchTris_.end(), {a, b, c}); }

    // Moves the scratch triangles into the list: view-space ones (project) clipped at the near
    // plane and projected, screen-space ones as they are. World-layer items get a painter's sort
    // key. An item without triangles on screen is dropped; true if it was kept.
    bool End(bool project, float depth = 0, int sortingOrder = 0, bool ground = false) {
        item_.firstVertex = static_cast<uint32_t>(out_.vertices.size());
        item_.firstIndex = static_cast<uint32_t>(out_.indices.size());
        if (project) {
            EmitClipped();
        } else {
            for (auto& v : scratch_) out_.vertices.push_back({glm::vec2(v.p), v.uv, v.color});
            out_.indices.insert(out_.indices.end(), scratchTris_.begin(), scratchTris_.end());
        }
        item_.vertexCount = static_cast<uint32_t>(out_.vertices.size()) - item_.firstVertex;
        item_.indexCount = static_cast<uint32_t>(out_.indices.size()) - item_.firstIndex;

        glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (uint32_t i = 0; i < item_.vertexCount; ++i) {
            glm::vec2 p = out_.vertices[item_.firstVertex + i].position;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bool visible = item_.indexCount > 0 && hi.x >= 0 && hi.y >= 0 && lo.x <= screen_.x && lo.y <= screen_.y;
        if (!visible) {
            out_.vertices.resize(item_.firstVertex);
            out_.indices.resize(item_.firstIndex);
            return false;
        }
        item_.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        bool world = item_.layer == DrawLayer::World;
        item_.depth = world ? depth : 0.0f;
        item_.sortingOrder = sortingOrder;
        if (world) keys_.push_back({ground, depth, sortingOrder, static_cast<uint32_t>(keys_.size())});
        out_.items.push_back(std::move(item_));
        return true;
    }

    uint32_t PushProjected(const ScratchVertex& v) {
        out_.vertices.push_back({Project(v.p), v.uv, v.color});
        return static_cast<uint32_t>(out_.vertices.size()) - 1 - item_.firstVertex;
    }

    void EmitClipped() {
        constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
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
            if (inFront == 0 || beyond == 3) continue;
            if (inFront == 3) {
                for (uint32_t i : idx) out_.indices.push_back(mapped(i));
                continue;
            }
            // Cut at the near plane: the part in front is a triangle or a quad
            ScratchVertex poly[4];
            int n = 0;
            for (int k = 0; k < 3; ++k) {
                const ScratchVertex& a = scratch_[idx[k]];
                const ScratchVertex& b = scratch_[idx[(k + 1) % 3]];
                bool aIn = a.p.z >= near_, bIn = b.p.z >= near_;
                if (aIn) poly[n++] = a;
                if (aIn != bIn) {
                    float f = (near_ - a.p.z) / (b.p.z - a.p.z);
                    poly[n++] = {a.p + (b.p - a.p) * f, a.uv + (b.uv - a.uv) * f, Lerp(a.color, b.color, f)};
                }
            }
            uint32_t first = PushProjected(poly[0]);
            for (int k = 1; k < n; ++k) PushProjected(poly[k]);
            for (int k = 1; k + 1 < n; ++k)
                out_.indices.insert(out_.indices.end(), {first, first + static_cast<uint32_t>(k), first + static_cast<uint32_t>(k + 1)});
        }
    }

    void SortWorld() {
        std::vector<uint32_t> order(keys_.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const SortKey &x = keys_[a], &y = keys_[b];
            if (x.ground != y.ground) return x.ground;
            if (x.depth != y.depth) return x.depth > y.depth;
            if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
            return x.sequence < y.sequence;
        });
        // World items are the tail of the list (after any backdrop), one key each
        std::vector<DrawItem> sorted;
        sorted.reserve(order.size());
        for (uint32_t i : order) sorted.push_back(std::move(out_.items[worldBegin_ + i]));
        std::move(sorted.begin(), sorted.end(), out_.items.begin() + static_cast<std::ptrdiff_t>(worldBegin_));
    }

    // [SECTION] Shapes

    // A rectangle given by its corners showing the uv rect over the part [s0, s1] × [t0, t1] of it,
    // as an n×n grid (perspective needs the grid: the backend's UVs are affine per triangle).
    // Textures repeat: a uv rect past 0..1 tiles the picture, one cell per whole uv step.
    void Patch(bool world, const Corners& c, Rect uv, Color color, int n, glm::vec2 s = {0, 1}, glm::vec2 t = {0, 1}) {
        float u0 = uv.x + uv.width * s.x, u1 = uv.x + uv.width * s.y;
        float v0 = uv.y + uv.height * t.x, v1 = uv.y + uv.height * t.y;
        auto cuts = [](float a, float b, std::vector<float>& out) {
            out.clear();
            out.push_back(a);
            float lo = std::min(a, b), hi = std::max(a, b);
            if (hi - lo < 64.0f)   // more cells than that would be a broken uv rect, not a tiling
                for (float k = std::floor(lo) + 1; k < hi; k += 1) out.push_back(k);
            if (a > b) std::reverse(out.begin() + 1, out.end());
            out.push_back(b);
        };
        cuts(u0, u1, ucuts_);
        cuts(v0, v1, vcuts_);
        for (size_t i = 0; i + 1 < ucuts_.size(); ++i)
            for (size_t j = 0; j + 1 < vcuts_.size(); ++j) {
                float ua = ucuts_[i], ub = ucuts_[i + 1], va = vcuts_[j], vb = vcuts_[j + 1];
                float cellU = std::floor((ua + ub) * 0.5f), cellV = std::floor((va + vb) * 0.5f);
                float sa = u1 != u0 ? s.x + (ua - u0) / (u1 - u0) * (s.y - s.x) : s.x;
                float sb = u1 != u0 ? s.x + (ub - u0) / (u1 - u0) * (s.y - s.x) : s.y;
                float ta = v1 != v0 ? t.x + (va - v0) / (v1 - v0) * (t.y - t.x) : t.x;
                float tb = v1 != v0 ? t.x + (vb - v0) / (v1 - v0) * (t.y - t.x) : t.y;
                Grid(world, c, {sa, sb}, {ta, tb}, {ua - cellU, ub - cellU}, {va - cellV, vb - cellV}, color, n);
            }
    }

    void Grid(bool world, const Corners& c, glm::vec2 s, glm::vec2 t, glm::vec2 u, glm::vec2 v, Color color, int n) {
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

    // The grid a textured quad needs so the backend's affine UVs stay within about a pixel of
    // the true perspective: the error of one affine quad is close to its extent on screen times
    // (far depth - near depth) / (far + near), and an n×n grid divides it by n². Small, far or
    // face-on quads take one cell (two triangles: software rasterisers pay per triangle); a card
    // close to the camera and tilted takes 4×4, a big steep one 8×8.
    int Subdivisions(const Corners& c) const {
        constexpr float kMaxError = 1.5f;   // screen pixels (the game's 1080-wide screen)
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        float zMin = std::numeric_limits<float>::max(), zMax = 0;
        for (auto& p : c) {
            glm::vec3 v = ToView(p);
            if (v.z < near_) return 8;
            glm::vec2 q = Project(v);
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
            zMin = std::min(zMin, v.z);
            zMax = std::max(zMax, v.z);
        }
        glm::vec2 extent = hi - lo;
        float error = std::max(extent.x, extent.y) * (zMax - zMin) / (zMax + zMin);
        for (int n : {1, 2, 4})
            if (error <= kMaxError * static_cast<float>(n * n)) return n;
        return 8;
    }

    static Corners LocalQuad(const glm::mat4& m, glm::vec2 min, glm::vec2 max) {
        return {glm::vec3(m * glm::vec4(min.x, min.y, 0, 1)), glm::vec3(m * glm::vec4(min.x, max.y, 0, 1)),
                glm::vec3(m * glm::vec4(max.x, max.y, 0, 1)), glm::vec3(m * glm::vec4(max.x, min.y, 0, 1))};
    }

    // The quad's face looks toward its local -Z; seen from behind it is not drawn
    bool FacesCamera(const Corners& c) const {
        glm::vec3 normal = glm::cross(c[1] - c[0], c[3] - c[0]);   // toward -Z for an unmirrored quad
        return glm::dot(normal, camPos_ - c[0]) > 0.0f;
    }

    static Rect SpriteUv(const Sprite& sprite) {
        const Texture* t = sprite.texture.get();
        if (!t || t->width <= 0 || t->height <= 0 || sprite.rect.width <= 0 || sprite.rect.height <= 0) return {0, 0, 1, 1};
        float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
        return {sprite.rect.x / w, sprite.rect.y / h, sprite.rect.width / w, sprite.rect.height / h};
    }

    // [SECTION] World

    void WorldScene() {
        for (auto& g : AllGameObjects()) {
            if (!g->activeInHierarchy()) continue;
            for (auto& comp : g->components()) {
                Component* c = comp.get();
                if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
                    if (m->isActiveAndEnabled()) Mesh(*m);
                } else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
                    if (s->isActiveAndEnabled()) SpriteQuad(*s);
                } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
                    if (p->isActiveAndEnabled() && p->particleCount() > 0) Particles(*p);
                } else if (auto* path = dynamic_cast<SplinePath*>(c)) {
                    Ribbon(*path);
                } else if (auto* label = dynamic_cast<TextLabel*>(c)) {
                    if (label->isActiveAndEnabled() && label->isWorldLabel()) WorldLabel(*label);
                }
            }
        }
    }

    void Mesh(const MeshRenderer& m) {
        const MaterialPtr& mat = m.drawnMaterial();
        Color color = mat ? mat->color : Color::white();
        TexturePtr texture = mat ? mat->mainTexture : nullptr;
        glm::mat4 world = m.transform().localToWorldMatrix();
        float depth = Depth(m.transform().position());
        bool ground = m.sortingOrder < 0;
        DrawKind kind = texture ? DrawKind::Textured : DrawKind::Solid;
        if (m.mesh == MeshKind::Quad) {
            Corners c = LocalQuad(world, -glm::vec2(m.size) * 0.5f, glm::vec2(m.size) * 0.5f);
            if (!FacesCamera(c)) return;
            Begin(DrawLayer::World, kind, m.name(), color);
            item_.texture = texture;
            Patch(true, c, {0, 0, 1, 1}, color, texture ? Subdivisions(c) : 1);
            End(true, depth, m.sortingOrder, ground);
            return;
        }
        // A box: the faces turned to the camera, lit from above and a little from the front so
        // its shape reads without lighting of its own
        Begin(DrawLayer::World, kind, m.name(), color);
        item_.texture = texture;
        glm::vec3 h = m.size * 0.5f;
        const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const glm::vec3 light = glm::normalize(glm::vec3(0.35f, 1.0f, -0.55f));
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                glm::vec3 n = axes[axis] * static_cast<float>(sign);
                glm::vec3 a = axes[(axis + 1) % 3], b = axes[(axis + 2) % 3];
                if (sign < 0) std::swap(a, b);
                glm::vec3 centre = n * h;
                auto P = [&](float sa, float sb) { return glm::vec3(world * glm::vec4(centre + a * h * sa + b * h * sb, 1.0f)); };
                Corners c = {P(-1, -1), P(-1, 1), P(1, 1), P(1, -1)};
                glm::vec3 worldNormal = glm::normalize(glm::vec3(world * glm::vec4(n, 0.0f)));
                if (glm::dot(worldNormal, camPos_ - c[0]) <= 0.0f) continue;
                float lit = 0.6f + 0.4f * std::max(0.0f, glm::dot(worldNormal, light));
                Patch(true, c, {0, 0, 1, 1}, Shade(color, lit), texture ? Subdivisions(c) : 1);
            }
        End(true, depth, m.sortingOrder, ground);
    }

    void SpriteQuad(const SpriteRenderer& s) {
        if (!s.sprite) return;
        glm::vec2 min = -s.sprite->pivot * s.size, max = (glm::vec2(1.0f) - s.sprite->pivot) * s.size;
        Corners c = LocalQuad(s.transform().localToWorldMatrix(), min, max);
        Rect uv = SpriteUv(*s.sprite);
        if (s.flipX) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
        if (s.flipY) uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
        Begin(DrawLayer::World, s.sprite->texture ? DrawKind::Textured : DrawKind::Solid, s.name(), s.color);
        item_.texture = s.sprite->texture;
        Patch(true, c, uv, s.color, Subdivisions(c));
        End(true, Depth(s.transform().position()), s.sortingOrder);
    }

    void Particles(const ParticleSystem& ps) {
        // Dots that face the camera: an octagon each, or a square where it is only a few pixels
        // across (software rasterisers pay per triangle, and there may be hundreds of dots)
        static const std::array<glm::vec2, 8> rim = [] {
            std::array<glm::vec2, 8> r{};
            for (int i = 0; i < 8; ++i) r[i] = {std::cos(i * 0.785398f), std::sin(i * 0.785398f)};
            return r;
        }();
        Begin(DrawLayer::World, DrawKind::Solid, ps.name(), ps.startColor);
        float depthSum = 0;
        int counted = 0;
        for (const Particle& p : ps.particles()) {
            glm::vec3 v = ToView(p.position);
            if (v.z < near_ || v.z > far_) continue;
            glm::vec2 c = Project(v);
            float r = 0.5f * p.size * PixelsPerUnit(v.z);
            uint32_t first = static_cast<uint32_t>(scratch_.size());
            if (r < 6.0f) {
                for (glm::vec2 d : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)})
                    Add({c + d * (r * 0.886f), 0}, {0.5f, 0.5f}, p.color);   // the square of the dot's area
                Tri(first, first + 1, first + 2);
                Tri(first, first + 2, first + 3);
            } else {
                for (int i = 0; i < 8; ++i) Add({c + rim[i] * r, 0}, {0.5f, 0.5f}, p.color);
                for (uint32_t i = 1; i + 1 < 8; ++i) Tri(first, first + i, first + i + 1);
            }
            depthSum += v.z;
            ++counted;
        }
        // Already projected; sorted among the world at the mean depth of its particles
        if (counted > 0) End(false, depthSum / static_cast<float>(counted));
    }

    const RibbonRows& RowsOf(const SplinePath& path, float stripe) {
        RibbonRows& r = cache_.ribbons[&path];
        r.lastBuild = cache_.builds;
        glm::mat4 placement = path.transform().localToWorldMatrix();
        if (r.points == path.points() && r.type == path.type() && r.placement == placement && r.stripe == stripe &&
            !r.rows.empty())
            return r;
        r.points = path.points();
        r.type = path.type();
        r.placement = placement;
        r.stripe = stripe;
        r.rows.clear();
        r.bandStart.clear();
        r.bandMiddle.clear();
        int bands = static_cast<int>(std::ceil(path.length() / stripe));
        for (int b = 0; b < bands; ++b) {
            float d0 = b * stripe, d1 = std::min(path.length(), d0 + stripe);
            // Rows two units apart: on a curve of radius 20 a chord strays 0.025 units from it
            int rows = std::max(1, static_cast<int>(std::ceil((d1 - d0) / 2.0f)));
            r.bandStart.push_back(static_cast<uint32_t>(r.rows.size()));
            for (int k = b == 0 ? 0 : 1; k <= rows; ++k) {
                SplineSample sample = path.Evaluate(d0 + (d1 - d0) * k / rows);
                r.rows.push_back({sample.position, sample.right});
            }
            r.bandMiddle.push_back(path.EvaluatePosition((d0 + d1) * 0.5f));
        }
        return r;
    }

    void Ribbon(const SplinePath& path) {
        if (!path.gameObject().activeInHierarchy() || path.length() <= 0 || path.points().size() < 2) return;
        PathRibbon defaults;
        const PathRibbon* style = &defaults;
        Ref<PathRibbon> own = path.GetComponent<PathRibbon>();
        if (own) style = own.get();
        if (!style->visible || style->width <= 0) return;
        const RibbonRows& rows = RowsOf(path, std::max(0.5f, style->stripeLength));
        float half = style->width * 0.5f, edge = std::max(0.0f, style->edgeWidth);
        const float offsets[6] = {-(half + edge), -half, -half, half, half, half + edge};
        for (size_t b = 0; b < rows.bandStart.size(); ++b) {
            // A band starts on the previous band's last row, so neighbours share their edge
            uint32_t first = b == 0 ? 0 : rows.bandStart[b] - 1;
            uint32_t last = b + 1 < rows.bandStart.size() ? rows.bandStart[b + 1] - 1 : static_cast<uint32_t>(rows.rows.size()) - 1;
            // Whole bands behind the camera or past the far plane cost nothing more
            bool anyInFront = false, anyBeforeFar = false;
            for (uint32_t k : {first, last}) {
                float z = Depth(rows.rows[k].position);
                anyInFront |= z + half + edge >= near_;
                anyBeforeFar |= z - half - edge <= far_;
            }
            if (!anyInFront || !anyBeforeFar) continue;
            Color color = b % 2 == 0 ? style->color : style->stripeColor;
            // Far away a band is a sliver: its inner rows and kerbs would only add triangles
            // (which a software rasteriser pays for) smaller than a pixel
            float nearest = std::max(near_, std::min(Depth(rows.rows[first].position), Depth(rows.rows[last].position)));
            float pixels = PixelsPerUnit(nearest);
            bool kerbs = edge * pixels >= 2.0f;
            uint32_t stride = 2.0f * pixels >= 12.0f ? 1 : last - first;
            Begin(DrawLayer::World, DrawKind::Solid, path.name(), color);
            uint32_t rowCount = 0;
            for (uint32_t k = first; k <= last; k = k == last ? last + 1 : std::min(last, k + stride)) {
                const RibbonRows::Row& row = rows.rows[k];
                for (int i = 0; i < 6; ++i)
                    Add(ToView(row.position + row.right * offsets[i]), {0, 0}, i == 0 || i == 1 || i == 4 || i == 5 ? style->edgeColor : color);
                ++rowCount;
            }
            for (uint32_t r = 0; r + 1 < rowCount; ++r)
                for (uint32_t k = 0; k < 6; k += 2) {
                    if ((edge <= 0 || !kerbs) && k != 2) continue;
                    uint32_t a = r * 6 + k, n = a + 6;
                    Tri(a, n, n + 1);
                    Tri(a, n + 1, a + 1);
                }
            End(true, Depth(rows.bandMiddle[b]), 0, true);
        }
    }

    void WorldLabel(const TextLabel& label) {
        if (label.text.empty()) return;
        const Transform& t = label.transform();
        float lineHeight = label.fontSize * label.characterSize;
        LayoutText(label.text, lineHeight, {0, 0}, label.alignment, false, measure_, label.font, lines_);
        glm::mat4 m = t.localToWorldMatrix();
        float depth = Depth(t.position());
        for (const LineBox& line : lines_) {
            if (line.text.find_first_not_of(' ') == std::string::npos) continue;
            Corners c = LocalQuad(m, line.min, line.min + glm::vec2(line.width, lineHeight));
            TextItem(line.text, label.font, c, label.color, true, label.name());
            End(true, depth, 0);
        }
    }

    // Begins a text item over the corners; the caller ends it
    void TextItem(const std::string& text, const std::string& font, const Corners& c, Color color, bool world,
                  const std::string& object) {
        Begin(world ? DrawLayer::World : DrawLayer::Ui, DrawKind::Text, object, color);
        item_.text = text;
        item_.font = font;
        Patch(world, c, {0, 0, 1, 1}, color, world ? 4 : 1);
    }

    // [SECTION] UI

    void UiGraphic(const UiDrawItem& it, bool world) {
        Graphic* g = it.graphic;
        if (!g) return;
        Color color = g->color;
        color.a = it.alpha;
        if (it.dimmed) color = Mul(color, kDimmed);
        float depth = 0;
        int order = it.sortingOrder;
        if (world) depth = Depth(it.canvas->transform().position());
        const Corners& c = it.corners;
        DrawLayer layer = world ? DrawLayer::World : DrawLayer::Ui;
        int n = world ? Subdivisions(c) : 1;

        if (auto* label = dynamic_cast<TextLabel*>(g)) {
            UiText(*label, c, color, world, depth, order);
            return;
        }
        if (auto* raw = dynamic_cast<RawImage*>(g)) {
            Begin(layer, raw->texture ? DrawKind::Textured : DrawKind::Solid, g->name(), color);
            item_.texture = raw->texture;
            Patch(world, c, raw->uvRect, color, n);
            End(world, depth, order);
            return;
        }
        auto* image = dynamic_cast<Image*>(g);
        TexturePtr texture = image && image->sprite ? image->sprite->texture : nullptr;
        Begin(layer, texture ? DrawKind::Textured : DrawKind::Solid, g->name(), color);
        item_.texture = texture;
        Rect uv = image && image->sprite ? SpriteUv(*image->sprite) : Rect{0, 0, 1, 1};
        glm::vec2 s(0, 1), t(0, 1);
        if (image && image->preserveAspect && image->sprite) FitAspect(*image, uv, s, t);
        if (image && image->type == ImageType::Filled) {
            if (image->fillMethod == FillMethod::Horizontal || image->fillMethod == FillMethod::Vertical) {
                Rect f = image->filledRegion();
                s = {s.x + (s.y - s.x) * f.x, s.x + (s.y - s.x) * (f.x + f.width)};
                t = {t.x + (t.y - t.x) * f.y, t.x + (t.y - t.x) * (f.y + f.height)};
                if (f.width > 0 && f.height > 0) Patch(world, c, uv, color, n, s, t);
            } else {
                RadialFill(*image, world, c, uv, color, s, t);
            }
        } else {
            Patch(world, c, uv, color, n, s, t);
        }
        End(world, depth, order);
    }

    void FitAspect(const Image& image, const Rect& uv, glm::vec2& s, glm::vec2& t) const {
        const Texture* tex = image.sprite->texture.get();
        Rect r = image.rectTransform() ? image.rectTransform()->rect() : Rect{};
        if (!tex || r.width <= 0 || r.height <= 0) return;
        float spriteAspect = (uv.width * tex->width) / std::max(1e-6f, uv.height * tex->height);
        float rectAspect = r.width / r.height;
        if (rectAspect > spriteAspect) {
            float k = spriteAspect / rectAspect;
            s = {0.5f - k * 0.5f, 0.5f + k * 0.5f};
        } else {
            float k = rectAspect / spriteAspect;
            t = {0.5f - k * 0.5f, 0.5f + k * 0.5f};
        }
    }

    // The wedge of a radial fill: a fan from its pivot (the centre, an edge's middle or a corner)
    // through the rect's outline, with the rect's corners inserted so the edges stay straight
    void RadialFill(const Image& image, bool world, const Corners& c, Rect uv, Color color, glm::vec2 s, glm::vec2 t) {
        float amount = image.fillAmount();
        if (amount <= 0) return;
        int origin = ((image.fillOrigin % 4) + 4) % 4;
        float sweep = 0, start = 0;
        glm::vec2 pivot(0.5f);
        const float normals[4] = {-90.0f, 0.0f, 90.0f, 180.0f};   // outward: bottom, right, top, left
        const glm::vec2 edgeMid[4] = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
        const glm::vec2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        bool cw = image.fillClockwise;
        switch (image.fillMethod) {
            case FillMethod::Radial90:
                pivot = corner[origin];
                start = cw ? 90.0f * origin + 90.0f : 90.0f * origin;
                sweep = 90.0f;
                break;
            case FillMethod::Radial180:
                pivot = edgeMid[origin];
                start = cw ? normals[origin] - 90.0f : normals[origin] + 90.0f;
                sweep = 180.0f;
                break;
            default:
                start = normals[origin];
                sweep = 360.0f;
                break;
        }
        float end = start + (cw ? -1.0f : 1.0f) * sweep * amount;
        auto boundary = [&](float deg) {
            glm::vec2 d(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
            float k = std::numeric_limits<float>::max();
            if (d.x > 1e-6f) k = std::min(k, (1 - pivot.x) / d.x);
            if (d.x < -1e-6f) k = std::min(k, -pivot.x / d.x);
            if (d.y > 1e-6f) k = std::min(k, (1 - pivot.y) / d.y);
            if (d.y < -1e-6f) k = std::min(k, -pivot.y / d.y);
            return pivot + d * k;
        };
        std::vector<float> angles{start};
        for (auto q : corner) {
            glm::vec2 d = q - pivot;
            if (glm::length(d) < 1e-6f) continue;
            float a = glm::degrees(std::atan2(d.y, d.x));
            for (int wrap = -2; wrap <= 2; ++wrap) {
                float w = a + 360.0f * wrap;
                if ((cw && w < start && w > end) || (!cw && w > start && w < end)) angles.push_back(w);
            }
        }
        std::sort(angles.begin() + 1, angles.end(), [cw](float x, float y) { return cw ? x > y : x < y; });
        angles.push_back(end);
        auto at = [&](glm::vec2 p) {
            glm::vec2 q(s.x + (s.y - s.x) * p.x, t.x + (t.y - t.x) * p.y);
            glm::vec3 pos = Bilinear(c, q.x, q.y);
            return Add(world ? ToView(pos) : pos, {uv.x + uv.width * q.x, uv.y + uv.height * q.y}, color);
        };
        uint32_t centre = at(pivot);
        uint32_t prev = at(boundary(angles[0]));
        for (size_t i = 1; i < angles.size(); ++i) {
            uint32_t next = at(boundary(angles[i]));
            Tri(centre, prev, next);
            prev = next;
        }
    }

    void UiText(const TextLabel& label, const Corners& c, Color color, bool world, float depth, int order) {
        if (label.text.empty()) return;
        Ref<RectTransform> rt = label.rectTransform();
        Rect r = rt ? rt->rect() : Rect{};
        if (r.width <= 0 || r.height <= 0) return;
        LayoutText(label.text, label.fontSize, {r.width, r.height}, label.alignment, label.wordWrap, measure_, label.font,
                   lines_);
        // The rect's own axes, per local unit, through its corners
        glm::vec3 origin = c[0], ex = (c[3] - c[0]) / r.width, ey = (c[1] - c[0]) / r.height;
        for (const LineBox& line : lines_) {
            if (line.text.find_first_not_of(' ') == std::string::npos) continue;
            glm::vec3 lo = origin + ex * line.min.x + ey * line.min.y;
            glm::vec3 w = ex * line.width, h = ey * label.fontSize;
            TextItem(line.text, label.font, {lo, lo + h, lo + h + w, lo + w}, color, world, label.name());
            End(world, depth, order);
        }
    }

    // [SECTION] SDK screens

    // The simulated network's rects are in its 1080×1920 screen with y down
    Corners SdkRect(Rect r) const {
        float kx = screen_.x / 1080.0f, ky = screen_.y / 1920.0f;
        float x0 = r.x * kx, x1 = (r.x + r.width) * kx, y0 = (1920.0f - r.y - r.height) * ky, y1 = (1920.0f - r.y) * ky;
        return {glm::vec3(x0, y0, 0), glm::vec3(x0, y1, 0), glm::vec3(x1, y1, 0), glm::vec3(x1, y0, 0)};
    }

    void SdkSolid(const Corners& c, Color color) {
        Begin(DrawLayer::Sdk, DrawKind::Solid, "", color);
        Patch(false, c, {0, 0, 1, 1}, color, 1);
        End(false);
    }

    // Text centred on a point of the SDK screen, `height` SDK pixels tall
    void SdkText(const std::string& text, glm::vec2 centre, float height, Color color) {
        float w = measure_("", text) * height;
        Rect r{centre.x - w * 0.5f, centre.y - height * 0.5f, w, height};
        Corners c = SdkRect(r);
        Begin(DrawLayer::Sdk, DrawKind::Text, "", color);
        item_.text = text;
        Patch(false, c, {0, 0, 1, 1}, color, 1);
        End(false);
    }

    void SdkShape(const SdkPaint& p) {
        if (p.text.empty())
            SdkSolid(SdkRect(p.rect), p.color);
        else
            SdkText(p.text, {p.rect.x + p.rect.width * 0.5f, p.rect.y + p.rect.height * 0.5f}, p.textHeight, p.color);
    }

    void SdkScreens(const SimulatedAds& ads) {
        for (const auto& banner : ads.visibleBanners()) {
            SdkSolid(SdkRect(banner.rect), {0.93f, 0.93f, 0.96f, 1});
            Rect badge{banner.rect.x + 8, banner.rect.y + 8, 60, 36};
            SdkSolid(SdkRect(badge), {0.95f, 0.7f, 0.1f, 1});
            SdkText("Ad", {badge.x + 30, badge.y + 18}, 28, Color::black());
            SdkText("Test banner", {banner.rect.x + banner.rect.width * 0.5f, banner.rect.y + banner.rect.height * 0.5f},
                    48, {0.2f, 0.2f, 0.3f, 1});
        }
        SimulatedAds::Screen ad = ads.screen();
        if (!ad.showing) return;
        SdkSolid(SdkRect(ad.bounds), {0.06f, 0.06f, 0.1f, 1});
        Rect creative{90, 560, 900, 800};
        SdkSolid(SdkRect(creative), {0.2f, 0.45f, 0.9f, 1});
        SdkSolid(SdkRect({creative.x + 40, creative.y + 40, creative.width - 80, 420}), {0.35f, 0.6f, 1.0f, 1});
        SdkText("Test ad", {540, creative.y + 250}, 110, Color::white());
        SdkText(AdFormatName(ad.format), {540, creative.y + 560}, 64, Color::white());
        SdkText(ad.adUnitId, {540, creative.y + 680}, 36, {0.85f, 0.9f, 1.0f, 1});
        char count[48];
        bool rewarded = ad.format == AdFormat::Rewarded || ad.format == AdFormat::RewardedInterstitial;
        if (ad.secondsLeft > 0) {
            int left = static_cast<int>(std::ceil(ad.secondsLeft));
            std::snprintf(count, sizeof count, rewarded ? "Reward in %d s" : "%d", left);
        } else {
            std::snprintf(count, sizeof count, "%s", rewarded ? "Reward granted" : "");
        }
        if (count[0]) SdkText(count, {540, 1500}, 64, Color::white());
        Rect b = ad.closeButton;
        SdkSolid(SdkRect(b), {0.25f, 0.25f, 0.3f, 0.9f});
        SdkText("X", {b.x + b.width * 0.5f, b.y + b.height * 0.5f}, b.height * 0.7f, Color::white());
    }

    DrawList& out_;
    DrawList::Cache& cache_;
    const DrawListOptions& options_;
    TextMeasure measure_;
    glm::vec2 screen_{0.0f};

    bool camera_ = false;
    glm::vec3 camPos_{0.0f};
    glm::quat invRot_{1, 0, 0, 0};
    float sx_ = 1, sy_ = 1, near_ = 0.3f, far_ = 1000.0f;

    DrawItem item_;
    size_t worldBegin_ = 0;
    std::vector<ScratchVertex> scratch_;
    std::vector<uint32_t> scratchTris_;
    std::vector<uint32_t> remap_;
    std::vector<float> ucuts_, vcuts_;
    std::vector<LineBox> lines_;
    std::vector<SortKey> keys_;
};

} // namespace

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
DrawList::~DrawList() = default;
DrawList::DrawList(DrawList&&) noexcept = default;
DrawList& DrawList::operator=(DrawList&&) noexcept = default;

void DrawList::Build(const DrawListOptions& options) {
    if (!cache_) cache_ = std::make_unique<Cache>();
    ++cache_->builds;
    Builder builder(*this, *cache_, options);
    builder.Run();
    // Paths that were not drawn this time (gone, or switched off) give their rows back
    for (auto it = cache_->ribbons.begin(); it != cache_->ribbons.end();)
        it = it->second.lastBuild == cache_->builds ? std::next(it) : cache_->ribbons.erase(it);
}

void DrawList::Clear() {
    items.clear();
    vertices.clear();
    indices.clear();
    clearColor = Color::black();
}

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

const DrawItem* DrawList::FindText(const std::string& text) const {
    for (auto& i : items)
        if (i.kind == DrawKind::Text && i.text == text) return &i;
    return nullptr;
}

} // namespace velmoro
