#pragma once
// The draw list's builder, shared by the files of its passes: DrawList.cpp (the frame, items and
// shapes), DrawGround.cpp (the ground pass's track ribbons), DrawWorld.cpp (renderers, particles and
// 3D text in the world), DrawCanvas.cpp (UI canvases, screen and world) and DrawSdk.cpp (the
// simulated SDKs' screens). Only those files include it.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/path/SplinePath.h"
#include "engine/render/DrawList.h"
#include "engine/sdk/AdScreenLook.h"   // SdkShape
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"

namespace velmoro {

class Image;
class MeshRenderer;
class ParticleSystem;
class SplinePath;
class SpriteRenderer;
struct Sprite;

namespace drawing {

using Corners = std::array<glm::vec3, 4>;   // lower-left, upper-left, upper-right, lower-right

inline Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A control that is not interactable shows its graphic greyed and half transparent
constexpr Color kDimmed{0.78f, 0.78f, 0.78f, 0.5f};

inline glm::vec3 Bilinear(const Corners& c, float s, float t) {
    return (c[0] * (1 - s) + c[3] * s) * (1 - t) + (c[1] * (1 - s) + c[2] * s) * t;
}

// [SECTION] Text layout (DrawCanvas.cpp)

struct LineBox {
    std::string text;
    glm::vec2 min{0.0f};   // lower-left corner in the label's local units
    float width = 0;
};

// Lines of `text` in a box of `box` local units (lower-left at the origin), each line `lineHeight`
// tall. A zero box anchors the text on the origin by its alignment (3D labels). Word wrap breaks at
// spaces when the box has a width; a word longer than the box keeps a line of its own.
void LayoutText(const std::string& text, float lineHeight, glm::vec2 box, TextAlignment alignment, bool wrap,
                const TextMeasure& measure, const std::string& font, std::vector<LineBox>& out);

// The line height `label` is drawn at in a box of `box` units: its size times the text scale where
// the text fits so (every line within the width, the lines within the height), else the largest
// size down to the fit floor at which it fits, else the floor; `lines` are left laid out at it
float FittedLineHeight(const TextLabel& label, glm::vec2 box, const TextMeasure& measure, std::vector<LineBox>& lines);
// Whether lines laid out `lineHeight` tall fit in the box
bool LinesFit(const std::vector<LineBox>& lines, float lineHeight, glm::vec2 box);

struct ScratchVertex {
    glm::vec3 p;   // world: view space; screen: screen pixels (z unused)
    glm::vec2 uv;
    Color color;
};

// A path's ribbon sampled in world space: rows across the path at an even spacing fine enough to
// stand for the curve, and how far the ribbon strays where a straight chord replaces rows. The
// rows form a tree of chords: the whole path is the root chord; a chord's split row is the one
// that strays farthest from it (by `deviation`, at either edge), and splits it into two chords.
// A frame walks the tree and keeps a row only where its view needs it (DrawGround.cpp).
struct RibbonRows {
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<glm::vec3> points;   // what the rows were sampled from
    SplineType type = SplineType::Centripetal;
    glm::mat4 placement{1.0f};
    float reach = 0;   // the ribbon's half width, kerbs included: where deviations are measured
    struct Row {
        glm::vec3 position;
        glm::vec3 right;
        float deviation = 0;   // as a chord's split row: the most any row of the chord strays from it
        std::array<uint32_t, 2> split{kNone, kNone};   // the split rows of the two chords it makes
    };
    std::vector<Row> rows;   // row k lies k * spacing along the path, the last at its end
    float spacing = 1;
    float length = 0;
    uint32_t root = kNone;   // the whole path's split row
    uint64_t lastBuild = 0;

    float DistanceOf(uint32_t k) const { return k + 1 == rows.size() ? length : static_cast<float>(k) * spacing; }
};

struct SortKey {
    bool ground;   // ribbons (and renderers with a negative sortingOrder) go under everything
    float depth;
    int sortingOrder;
    uint32_t sequence;
};

class DrawBuilder {
public:
    DrawBuilder(DrawList& out, DrawList::Cache& cache, const DrawListOptions& options);

    // Paint order: backdrops (screen canvases with a negative sorting order), the world (its ground
    // pass first, then the painter's sort), the other screen canvases, the SDK screens
    void Run();

private:
    // [SECTION] Camera and projection
    void SetUpCamera();
    glm::vec3 ToView(glm::vec3 world) const { return invRot_ * (world - camPos_); }
    float Depth(glm::vec3 world) const { return ToView(world).z; }
    glm::vec2 Project(glm::vec3 v) const {
        float iz = 1.0f / v.z;
        return {(v.x * sx_ * iz * 0.5f + 0.5f) * screen_.x, (v.y * sy_ * iz * 0.5f + 0.5f) * screen_.y};
    }
    // Pixels per world unit at a view depth
    float PixelsPerUnit(float z) const { return sy_ * 0.5f * screen_.y / z; }

    // [SECTION] Items
    void Begin(DrawLayer layer, DrawKind kind, std::string object, Color color);
    uint32_t Add(glm::vec3 p, glm::vec2 uv, Color c) {
        scratch_.push_back({p, uv, c});
        return static_cast<uint32_t>(scratch_.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { scratchTris_.insert(scratchTris_.end(), {a, b, c}); }
    // Moves the scratch triangles into the list: view-space ones (project) clipped at the near
    // plane and projected, screen-space ones as they are. World-layer items get a painter's sort
    // key. An item without triangles on screen is dropped; true if it was kept.
    bool End(bool project, float depth = 0, int sortingOrder = 0, bool ground = false);
    uint32_t PushProjected(const ScratchVertex& v);
    void EmitClipped();
    void SortWorld();

    // [SECTION] Shapes
    // A rectangle given by its corners showing the uv rect over the part [s0, s1] × [t0, t1] of it,
    // as an n×n grid (perspective needs the grid: the backend's UVs are affine per triangle).
    // Textures repeat: a uv rect past 0..1 tiles the picture, one cell per whole uv step.
    void Patch(bool world, const Corners& c, Rect uv, Color color, int n, glm::vec2 s = {0, 1}, glm::vec2 t = {0, 1});
    void Grid(bool world, const Corners& c, glm::vec2 s, glm::vec2 t, glm::vec2 u, glm::vec2 v, Color color, int n);
    // The grid a textured quad needs so the backend's affine UVs stay within about a pixel of
    // the true perspective: the error of one affine quad is close to its extent on screen times
    // (far depth - near depth) / (far + near), and an n×n grid divides it by n². Small, far or
    // face-on quads take one cell (two triangles: software rasterisers pay per triangle); a card
    // close to the camera and tilted takes 4×4, a big steep one 8×8.
    int Subdivisions(const Corners& c) const;
    static Corners LocalQuad(const glm::mat4& m, glm::vec2 min, glm::vec2 max);
    // The quad's face looks toward its local -Z; seen from behind it is not drawn
    bool FacesCamera(const Corners& c) const;
    static Rect SpriteUv(const Sprite& sprite);

    // [SECTION] World (DrawWorld.cpp)
    void WorldScene();
    void Mesh(const MeshRenderer& m);
    void SpriteQuad(const SpriteRenderer& s);
    void Particles(const ParticleSystem& ps);

    // [SECTION] The ground pass: track ribbons (DrawGround.cpp)
    const RibbonRows& RowsOf(const SplinePath& path, float reach);
    // The rows of a chord that this view needs, appended to ribbonRows_ (whose last is the chord's first)
    void KeepRows(const RibbonRows& rows, uint32_t from, uint32_t to, uint32_t split);
    // The ribbon from distance d0 to d1 along the kept rows, into ribbonLine_: the rows kept between
    // them, and rows at d0 and d1 on the chords through them (their distances into ribbonAt_)
    void RibbonLine(const RibbonRows& rows, float d0, float d1);
    void Ribbon(const SplinePath& path);

    // [SECTION] 3D text (DrawWorld.cpp)
    void WorldLabel(const TextLabel& label);
    // Begins a text item over the corners; the caller ends it
    void TextItem(const std::string& text, const std::string& font, const Corners& c, Color color, bool world,
                  const std::string& object);

    // [SECTION] Canvases (DrawCanvas.cpp)
    void UiGraphic(const UiDrawItem& it, bool world);
    void FitAspect(const Image& image, const Rect& uv, glm::vec2& s, glm::vec2& t) const;
    // The wedge of a radial fill: a fan from its pivot (the centre, an edge's middle or a corner)
    // through the rect's outline, with the rect's corners inserted so the edges stay straight
    void RadialFill(const Image& image, bool world, const Corners& c, Rect uv, Color color, glm::vec2 s, glm::vec2 t);
    void UiText(const TextLabel& label, const Corners& c, Color color, bool world, float depth, int order);

    // [SECTION] SDK screens (DrawSdk.cpp)
    // The simulated network's rects are in its 1080×1920 screen with y down
    Corners SdkRect(Rect r) const;
    void SdkSolid(const Corners& c, Color color);
    // Text centred on a point of the SDK screen, `height` SDK pixels tall
    void SdkText(const std::string& text, glm::vec2 centre, float height, Color color);
    void SdkScreens(const SimulatedAds& ads);
    // Forms and dialogs of the other simulated SDKs (engine/sdk/SdkOverlay), over the ads
    void SdkOverlays();
    void SdkShapes(const std::vector<SdkShape>& shapes);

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
    // Working storage kept in the cache from frame to frame, so a frame does not grow it again
    std::vector<ScratchVertex>& scratch_;
    std::vector<uint32_t>& scratchTris_;
    std::vector<uint32_t>& remap_;
    std::vector<float> ucuts_, vcuts_;
    std::vector<LineBox> lines_;
    std::vector<SortKey>& keys_;
    std::vector<uint32_t>& ribbonRows_;
    std::vector<std::array<uint32_t, 3>>& ribbonChords_;
    std::vector<RibbonRows::Row>& ribbonLine_;
    std::vector<float>& ribbonAt_;   // the distance of each row of ribbonLine_
    std::vector<glm::vec2>& ribbonRuns_;
};

} // namespace drawing

struct DrawList::Cache {
    std::unordered_map<const SplinePath*, drawing::RibbonRows> ribbons;
    uint64_t builds = 0;
    // The builder's working storage (see DrawBuilder)
    std::vector<drawing::ScratchVertex> scratch;
    std::vector<uint32_t> scratchTris, remap;
    std::vector<drawing::SortKey> keys;
    std::vector<uint32_t> ribbonRows;
    std::vector<std::array<uint32_t, 3>> ribbonChords;
    std::vector<drawing::RibbonRows::Row> ribbonLine;
    std::vector<float> ribbonAt;
    std::vector<glm::vec2> ribbonRuns;
    std::vector<DrawItem> sorted;
};

} // namespace velmoro
