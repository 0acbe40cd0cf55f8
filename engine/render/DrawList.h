#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"

namespace velmoro {

class SimulatedAds;

// What one frame looks like, before any pixel is touched: a list of items in paint order, each a
// set of triangles in screen space. Building it reads the scene graph and the main camera and
// changes nothing, so tests can check what is drawn where, and in which order, without pixels;
// a backend (SdlBackend) only rasterises it.
//
// Screen space is the game's screen (Screen::width() × height(), 1080×1920): pixels with the origin
// at the bottom-left and y up, the space touches and UI rects use. UVs have their origin at the
// texture's bottom-left (v = 1 is the top row of the picture).

// Paint order: backdrops (screen canvases with a negative sorting order, e.g. a scrolling
// background), the world, the other screen canvases, the SDK screens.
enum class DrawLayer {
    World,   // the 3D scene through the main camera, back to front
    Ui,      // screen-space canvases in paint order (over the world, but for backdrops)
    Sdk,     // the simulated SDKs' own screens (the ad, the banner strip), over everything
};

enum class DrawKind {
    Solid,      // vertex colours only
    Textured,   // texture × vertex colour
    Text,       // one line of text: a picture of `text` in `font` stretched over the triangles
};

struct DrawVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

struct DrawItem {
    DrawLayer layer = DrawLayer::World;
    DrawKind kind = DrawKind::Solid;
    TexturePtr texture;   // Textured
    std::string text;     // Text: one line, no '\n'
    std::string font;     // Text: "" is the game's default font
    std::string object;   // the scene object it comes from ("" for SDK screens)
    // World: distance in front of the camera of the item's sort point (its object's position); the
    // list is sorted far to near. UI and SDK items: 0.
    float depth = 0;
    int sortingOrder = 0;
    Color color;   // the item's tint (also baked into its vertices)
    // Triangles: indices relative to firstVertex into DrawList::vertices
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Rect bounds;   // screen-space bounds of the vertices

    std::string textureName() const { return texture ? texture->name : std::string(); }
};

// Width of one line of text in units of its line height. The default is a fixed-advance estimate;
// a backend that has the real font measures with it, so the text pictures it renders fit the quads.
using TextMeasure = std::function<float(const std::string& font, const std::string& line)>;
float EstimateTextWidth(const std::string& font, const std::string& line);

struct DrawListOptions {
    glm::vec2 screen{0.0f};    // zero: Screen::width() × height()
    TextMeasure measure;       // empty: EstimateTextWidth
    // The ad screens to draw in the SDK layer (the host passes the network it installed)
    const SimulatedAds* ads = nullptr;
};

class DrawList {
public:
    DrawList();
    ~DrawList();
    DrawList(DrawList&&) noexcept;
    DrawList& operator=(DrawList&&) noexcept;

    std::vector<DrawItem> items;
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    Color clearColor = Color::black();   // the main camera's background
    glm::vec2 screen{1080.0f, 1920.0f};

    // Rebuilds the list from the loaded scenes (reusing its storage). Lays the UI out first.
    void Build(const DrawListOptions& options = {});
    void Clear();

    // --- Reading it (tests, the scene inspector) ---
    // Items whose object has this name, in paint order
    std::vector<const DrawItem*> ItemsOf(const std::string& object) const;
    // Index in paint order of the first item of that object, -1 if none
    int IndexOf(const std::string& object) const;
    // The first item of that object showing this texture, text or colour, null if none
    const DrawItem* FindTexture(const std::string& textureName) const;
    const DrawItem* FindText(const std::string& text) const;
    const DrawVertex& Vertex(const DrawItem& item, uint32_t i) const { return vertices[item.firstVertex + i]; }

    // Geometry kept between builds (track ribbons: sampled again only when a path or its object
    // changes)
    struct Cache;

private:
    std::unique_ptr<Cache> cache_;
};

} // namespace velmoro
