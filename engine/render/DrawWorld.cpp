/*
 * Walks the game objects and turns each visible component into world-layer items, choosing the
 * drawing method by component type. Meshes, sprites and labels build their quads in world space
 * and let End project them, while particles are projected here and handed over as pixels. The
 * order of the walk matters only for ties, because items are sorted by depth afterwards.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/path/SplinePath.h"
#include "engine/render/DrawBuilder.h"
#include "engine/ui/TextLabel.h"

// The world through the main camera: mesh renderers, sprites, particles and 3D text, each one item
// sorted by its object's view depth. A renderer with a negative sortingOrder goes to the ground pass.

namespace velmoro::drawing {

void DrawBuilder::WorldScene() {
    for (auto& g : AllGameObjects()) {
        if (!g->activeInHierarchy()) continue;
        for (auto& comp : g->components()) {
            Component* c = comp.get();
            if (auto* m = KindCast<MeshRenderer>(c)) {
                if (m->isActiveAndEnabled()) Mesh(*m);
            } else if (auto* s = KindCast<SpriteRenderer>(c)) {
                if (s->isActiveAndEnabled()) SpriteQuad(*s);
            } else if (auto* p = KindCast<ParticleSystem>(c)) {
                if (p->isActiveAndEnabled() && p->particleCount() > 0) Particles(*p);
            } else if (auto* path = KindCast<SplinePath>(c)) {
                Ribbon(*path);
            } else if (auto* label = KindCast<TextLabel>(c)) {
                if (label->isActiveAndEnabled() && label->isWorldLabel()) WorldLabel(*label);
            }
        }
    }
}

// Draws a quad or a box with the material's colour and texture, or plain white without a material.
// A quad seen from behind or edge-on is skipped before Begin.
void DrawBuilder::Mesh(const MeshRenderer& m) {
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
        // A single colour cannot show perspective distortion, so untextured quads stay in one
        // cell.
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
            // Swapping the two side axes makes opposite faces wind the same way when seen from
            // outside.
            if (sign < 0) std::swap(a, b);
            glm::vec3 centre = n * h;
            auto P = [&](float sa, float sb) { return glm::vec3(world * glm::vec4(centre + a * h * sa + b * h * sb, 1.0f)); };
            Corners c = {P(-1, -1), P(-1, 1), P(1, 1), P(1, -1)};
            // The zero w leaves the translation out of the direction.
            glm::vec3 worldNormal = glm::normalize(glm::vec3(world * glm::vec4(n, 0.0f)));
            // The remaining faces of a box do not overlap on screen, so they need no sorting and
            // can share one item. From inside the box no face remains, and End drops the empty
            // item.
            if (glm::dot(worldNormal, camPos_ - c[0]) <= 0.0f) continue;
            // Brightness runs from 0.6 for faces turned from the light up to 1. The top of an
            // upright box has a dot product of 0.84 and gets 0.94.
            float lit = 0.6f + 0.4f * std::max(0.0f, glm::dot(worldNormal, light));
            Patch(true, c, {0, 0, 1, 1}, Shade(color, lit), texture ? Subdivisions(c) : 1);
        }
    End(true, depth, m.sortingOrder, ground);
}

// There is no facing test, so a sprite shows from both sides.
void DrawBuilder::SpriteQuad(const SpriteRenderer& s) {
    if (!s.sprite) return;
    // The pivot lands on the object's origin: pivot (0.5, 0) with size (2, 3) spans (-1, 0) to (1,
    // 3).
    glm::vec2 min = -s.sprite->pivot * s.size, max = (glm::vec2(1.0f) - s.sprite->pivot) * s.size;
    Corners c = LocalQuad(s.transform().localToWorldMatrix(), min, max);
    Rect uv = SpriteUv(*s.sprite);
    // Flipping starts at the far edge with a negative width, so {0, 0, 1, 1} becomes {1, 0, -1,
    // 1}; the geometry stays put.
    if (s.flipX) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
    if (s.flipY) uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
    Begin(DrawLayer::World, s.sprite->texture ? DrawKind::Textured : DrawKind::Solid, s.name(), s.color);
    item_.texture = s.sprite->texture;
    Patch(true, c, uv, s.color, Subdivisions(c));
    End(true, Depth(s.transform().position()), s.sortingOrder);
}

// Puts all the dots into one item, so they sort against the rest of the world as a group and paint
// among themselves in list order.
void DrawBuilder::Particles(const ParticleSystem& ps) {
    // Dots that face the camera: an octagon each, or a square where it is only a few pixels
    // across (software rasterisers pay per triangle, and there may be hundreds of dots)
    static const std::array<glm::vec2, 8> rim = [] {
        std::array<glm::vec2, 8> r{};
        // The step is an eighth of a turn in radians.
        for (int i = 0; i < 8; ++i) r[i] = {std::cos(i * 0.785398f), std::sin(i * 0.785398f)};
        return r;
    }();
    Begin(DrawLayer::World, DrawKind::Solid, ps.name(), ps.startColor);
    float depthSum = 0;
    int counted = 0;
    for (const Particle& p : ps.particles()) {
        glm::vec3 v = ToView(p.position);
        // Dots outside the depth range are left out whole; having been projected here, they do not
        // pass through the near-plane cut.
        if (v.z < near_ || v.z > far_) continue;
        glm::vec2 c = Project(v);
        float r = 0.5f * p.size * PixelsPerUnit(v.z);
        uint32_t first = static_cast<uint32_t>(scratch_.size());
        // Below a radius of 6 pixels a dot costs 2 triangles instead of 6. The half side 0.886r
        // gives an area of (1.772r)², about 3.14r², the same as a circle.
        if (r < 6.0f) {
            for (glm::vec2 d : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)})
                Add({c + d * (r * 0.886f), 0}, {0.5f, 0.5f}, p.color);   // the square of the dot's area
            Tri(first, first + 1, first + 2);
            Tri(first, first + 2, first + 3);
        } else {
            for (int i = 0; i < 8; ++i) Add({c + rim[i] * r, 0}, {0.5f, 0.5f}, p.color);
            for (uint32_t i = 1; i + 1 < 8; ++i) Tri(first, first + i, first + i + 1);
        }
        // Dots at depths 4 and 8 sort the item at 6. If none was counted, End is not called, which
        // also avoids dividing by zero.
        depthSum += v.z;
        ++counted;
    }
    // Already projected; sorted among the world at the mean depth of its particles
    if (counted > 0) End(false, depthSum / static_cast<float>(counted));
}

// Each line becomes its own item at the label's depth, so equal keys leave the lines in layout
// order.
void DrawBuilder::WorldLabel(const TextLabel& label) {
    if (label.text.empty()) return;
    const Transform& t = label.transform();
    float lineHeight = label.fontSize * label.characterSize;
    LayoutText(label.text, lineHeight, {0, 0}, label.alignment, false, measure_, label.font, lines_);
    glm::mat4 m = t.localToWorldMatrix();
    float depth = Depth(t.position());
    for (const LineBox& line : lines_) {
        // A line of nothing but spaces would add an item with nothing to see.
        if (line.text.find_first_not_of(' ') == std::string::npos) continue;
        Corners c = LocalQuad(m, line.min, line.min + glm::vec2(line.width, lineHeight));
        TextItem(line.text, label.font, c, label.color, true, label.name());
        End(true, depth, 0);
    }
}

// Only opens the item and fills its geometry; the caller must call End, which is where depth and
// projection are decided.
void DrawBuilder::TextItem(const std::string& text, const std::string& font, const Corners& c, Color color, bool world,
              const std::string& object) {
    Begin(world ? DrawLayer::World : DrawLayer::Ui, DrawKind::Text, object, color);
    item_.text = text;
    item_.font = font;
    // World text always gets a 4×4 grid to limit perspective distortion, while screen text is flat
    // and needs one cell.
    Patch(world, c, {0, 0, 1, 1}, color, world ? 4 : 1);
}

} // namespace velmoro::drawing
