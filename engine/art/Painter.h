#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"

namespace velmoro::art {

// Packs a colour the way every Texture stores its pixels: 0xAABBGGRR, red in the low byte,
// straight (not premultiplied) alpha. Components are clamped to [0, 1].
uint32_t PackColor(Color c);
Color UnpackColor(uint32_t pixel);
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float a);
Color Scale(Color c, float k);   // rgb times k, alpha kept
Color Hsv(float hueDegrees, float saturation, float value, float alpha = 1.0f);

// Paints anti-aliased shapes into a pixel buffer in image coordinates: x right, y down, row 0 at
// the top (the renderer maps the top row to v = 1). Every shape is a signed distance function
// evaluated only inside its bounding box, so a small shape costs only its own area.
// Deterministic: no randomness, no time, the same calls give the same bytes on every machine
// with IEEE floats.
class Painter {
public:
    Painter(int width, int height, Color fill = Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }
    // The picture packed as Texture pixels
    std::vector<uint32_t> Pixels() const;
    // Writes the picture into a texture, keeping the texture object, and bumps its version
    void StoreInto(Texture& texture);

    // A paint gives the colour at a pixel centre
    template <class Paint>
    void FillAll(Paint paint) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Blend(x, y, paint(glm::vec2(x + 0.5f, y + 0.5f)), 1.0f);
    }
    void Fill(Color c) {
        FillAll([c](glm::vec2) { return c; });
    }
    void VerticalGradient(Color top, Color bottom);
    void RadialGradient(glm::vec2 centre, float radius, Color inner, Color outer);

    // Shapes in a solid colour
    void Circle(glm::vec2 c, float r, Color color);
    void Ellipse(glm::vec2 c, glm::vec2 radii, Color color);
    void Ring(glm::vec2 c, float r, float thickness, Color color);
    void RoundRect(glm::vec2 min, glm::vec2 max, float radius, Color color);
    void RoundRectOutline(glm::vec2 min, glm::vec2 max, float radius, float thickness, Color color);
    void Line(glm::vec2 a, glm::vec2 b, float thickness, Color color);   // round ends
    void Polygon(const std::vector<glm::vec2>& points, Color color);
    // A star with n points between radii inner and outer, the first point straight up
    void Star(glm::vec2 c, float outer, float inner, int points, Color color, float rotationDegrees = 0);
    // An arc of a ring from angle a0 to a1 (degrees, 0 = right, 90 = down in image space)
    void Arc(glm::vec2 c, float r, float thickness, float a0, float a1, Color color);
    // A sunburst over the whole picture: `count` wedges from c, the first starting at the rotation
    void Rays(glm::vec2 c, int count, float rotationDegrees, Color color);

    // The general form: any signed distance (negative inside, in pixels) with any paint
    template <class Sdf, class Paint>
    void Shape(glm::vec2 min, glm::vec2 max, Sdf sdf, Paint paint) {
        int x0 = Clampi(static_cast<int>(min.x) - 1, 0, width_), x1 = Clampi(static_cast<int>(max.x) + 2, 0, width_);
        int y0 = Clampi(static_cast<int>(min.y) - 1, 0, height_), y1 = Clampi(static_cast<int>(max.y) + 2, 0, height_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                glm::vec2 p(x + 0.5f, y + 0.5f);
                float coverage = 0.5f - sdf(p);
                if (coverage <= 0.0f) continue;
                Blend(x, y, paint(p), coverage > 1.0f ? 1.0f : coverage);
            }
    }

    // Source-over with the colour's alpha times coverage
    void Blend(int x, int y, Color c, float coverage) {
        float a = (c.a < 0.0f ? 0.0f : (c.a > 1.0f ? 1.0f : c.a)) * coverage;
        if (a <= 0.0f) return;
        glm::vec4& d = pixels_[static_cast<size_t>(y) * width_ + x];
        d = glm::vec4(c.r * a, c.g * a, c.b * a, a) + d * (1.0f - a);
    }

private:
    static int Clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    int width_;
    int height_;
    // Premultiplied RGBA while painting (source-over is then one multiply-add per channel);
    // packed to straight-alpha bytes only when stored
    std::vector<glm::vec4> pixels_;
};

// Signed distances (negative inside), for Painter::Shape
float SdCircle(glm::vec2 p, glm::vec2 c, float r);
float SdEllipse(glm::vec2 p, glm::vec2 c, glm::vec2 radii);
float SdRoundRect(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius);
float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfThickness);
float SdPolygon(glm::vec2 p, const std::vector<glm::vec2>& points);
// x wrapped into [0, period)
inline float Wrap(float x, float period) { return x - period * std::floor(x / period); }
// atan2 in degrees to within 0.01°: plenty for painting, and much cheaper than the library's
float FastAtan2Degrees(float y, float x);

} // namespace velmoro::art
