/*
 * Paints shapes and gradients into a float buffer of premultiplied colour and packs it into 32-bit
 * texture pixels. Shape methods give Shape a bounding box, a signed distance and a colour; it
 * turns distance into edge coverage, and Blend lays the colour over what is there. Gradients and
 * Rays visit the whole picture through FillAll instead. Later calls land on top of earlier ones,
 * and Pixels and StoreInto read the buffer without changing it.
 */
#include "engine/art/Painter.h"

#include <algorithm>
#include <cmath>

namespace velmoro::art {
namespace {
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Adding 0.5 before the cast rounds to nearest, so 0.5 becomes 128. The clamp keeps each channel
// within its own eight bits when PackColor shifts it.
uint32_t Byte(float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); }
} // namespace

uint32_t PackColor(Color c) { return Byte(c.r) | Byte(c.g) << 8 | Byte(c.b) << 16 | Byte(c.a) << 24; }

Color UnpackColor(uint32_t p) {
    constexpr float k = 1.0f / 255.0f;
    return {(p & 0xff) * k, (p >> 8 & 0xff) * k, (p >> 16 & 0xff) * k, (p >> 24 & 0xff) * k};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color Hsv(float h, float s, float v, float alpha) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360.0f;
    // c is the spread between the strongest and weakest channel, x the middle one and m the floor
    // added to all three. Hue 210 at full s and v is 3.5 sixths, so x = 0.5 and case 3 yields (0,
    // 0.5, 1).
    float c = v * s, x = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h / 60.0f)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, alpha};
}

float FastAtan2Degrees(float y, float x) {
    float ax = std::fabs(x), ay = std::fabs(y);
    float mx = std::max(ax, ay);
    if (mx <= 0.0f) return 0.0f;
    // Folds the angle into 0 to 45 degrees, where the ratio stays within [0, 1]; the three tests
    // after the polynomial unfold it and must keep their order. For y = 2, x = -1 the ratio 0.5
    // gives 26.6 degrees, then 63.4, then 116.6.
    float t = std::min(ax, ay) / mx;
    float s = t * t;
    // A minimax polynomial for atan on [0, 1] (error about 1e-5 rad)
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * t + t;
    if (ay > ax) r = 1.57079637f - r;
    if (x < 0) r = 3.14159274f - r;
    if (y < 0) r = -r;
    return r * 57.2957795f;
}

float SdCircle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float SdEllipse(glm::vec2 p, glm::vec2 c, glm::vec2 radii) {
    // The implicit function divided by its gradient: exact on the outline, close enough near it
    glm::vec2 q = (p - c) / radii;
    float f = glm::dot(q, q) - 1.0f;
    glm::vec2 grad = 2.0f * q / radii;
    float g = glm::length(grad);
    // The gradient vanishes at the centre, where the nearest outline point is one smaller radius
    // away.
    return g > 1e-6f ? f / g : -std::min(radii.x, radii.y);
}

float SdRoundRect(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius) {
    glm::vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // Corners cannot exceed half the shorter side: a 100 by 20 box asked for radius 50 gets 10 and
    // becomes a capsule.
    radius = std::min(radius, std::min(half.x, half.y));
    glm::vec2 q = glm::abs(p - c) - half + glm::vec2(radius);
    // The first term counts only outside the box inset by radius, the second only inside it. At
    // the centre of a 100 by 20 box with radius 5, q is (-45, -5), giving 0 - 5 - 5 = -10.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfThickness) {
    glm::vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    // Clamping to the segment's ends is what rounds the caps; a zero-length segment takes h = 0
    // and becomes a dot.
    float h = len2 > 0 ? Clamp01(glm::dot(pa, ba) / len2) : 0.0f;
    return glm::length(pa - ba * h) - halfThickness;
}

float SdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Distance to the nearest edge, signed by the crossing count (any simple polygon)
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        glm::vec2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
        d = std::min(d, glm::dot(b, b));
        // c1 and c2 both hold when the edge spans p's row in one direction and both fail in the
        // other; c3 tells the side. Pairing >= with < keeps a vertex shared by two edges from
        // being counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Painter::Painter(int width, int height, Color fill)
    : width_(width), height_(height),
      pixels_(static_cast<size_t>(width) * height, glm::vec4(fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a)) {}

std::vector<uint32_t> Painter::Pixels() const {
    std::vector<uint32_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const glm::vec4& q = pixels_[i];
        // Undoes the premultiplying, and avoids dividing by zero where nothing was painted.
        // Half-opaque red is held as (0.5, 0, 0, 0.5) and packs to 0x800000FF.
        float inv = q.a > 0.0f ? 1.0f / q.a : 0.0f;
        out[i] = PackColor({q.r * inv, q.g * inv, q.b * inv, q.a});
    }
    return out;
}

void Painter::StoreInto(Texture& texture) {
    texture.width = width_;
    texture.height = height_;
    texture.pixels = Pixels();
    ++texture.version;
}

void Painter::VerticalGradient(Color top, Color bottom) {
    float h = static_cast<float>(height_);
    FillAll([&](glm::vec2 p) { return Mix(top, bottom, p.y / h); });
}

void Painter::RadialGradient(glm::vec2 centre, float radius, Color inner, Color outer) {
    FillAll([&](glm::vec2 p) { return Mix(inner, outer, Clamp01(glm::length(p - centre) / radius)); });
}

void Painter::Circle(glm::vec2 c, float r, Color color) {
    Shape(c - glm::vec2(r), c + glm::vec2(r), [&](glm::vec2 p) { return SdCircle(p, c, r); },
          [&](glm::vec2) { return color; });
}

void Painter::Ellipse(glm::vec2 c, glm::vec2 radii, Color color) {
    Shape(c - radii, c + radii, [&](glm::vec2 p) { return SdEllipse(p, c, radii); }, [&](glm::vec2) { return color; });
}

void Painter::Ring(glm::vec2 c, float r, float thickness, Color color) {
    float outer = r + thickness * 0.5f;
    Shape(c - glm::vec2(outer), c + glm::vec2(outer),
          [&](glm::vec2 p) { return std::fabs(SdCircle(p, c, r)) - thickness * 0.5f; },
          [&](glm::vec2) { return color; });
}

void Painter::RoundRect(glm::vec2 min, glm::vec2 max, float radius, Color color) {
    Shape(min, max, [&](glm::vec2 p) { return SdRoundRect(p, min, max, radius); }, [&](glm::vec2) { return color; });
}

void Painter::RoundRectOutline(glm::vec2 min, glm::vec2 max, float radius, float thickness, Color color) {
    Shape(min, max,
          [&](glm::vec2 p) {
              float outer = SdRoundRect(p, min, max, radius);
              // Keeps points inside the outline but no deeper than thickness. With thickness 4, a
              // depth of 2 gives -2 (painted) and a depth of 6 gives 2 (left alone).
              return std::max(outer, -(outer + thickness));
          },
          [&](glm::vec2) { return color; });
}

void Painter::Line(glm::vec2 a, glm::vec2 b, float thickness, Color color) {
    float h = thickness * 0.5f;
    Shape(glm::min(a, b) - glm::vec2(h), glm::max(a, b) + glm::vec2(h),
          [&](glm::vec2 p) { return SdSegment(p, a, b, h); }, [&](glm::vec2) { return color; });
}

void Painter::Polygon(const std::vector<glm::vec2>& points, Color color) {
    // Also shields SdPolygon from an empty list, and makes a Star with fewer than two points draw
    // nothing.
    if (points.size() < 3) return;
    glm::vec2 lo = points[0], hi = points[0];
    for (auto& q : points) lo = glm::min(lo, q), hi = glm::max(hi, q);
    Shape(lo, hi, [&](glm::vec2 p) { return SdPolygon(p, points); }, [&](glm::vec2) { return color; });
}

void Painter::Star(glm::vec2 c, float outer, float inner, int points, Color color, float rotationDegrees) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        // -90 is straight up because y runs down. Five points step by 36 degrees, even steps on
        // the outer radius and odd ones on the inner.
        float a = glm::radians(rotationDegrees - 90.0f + 180.0f * i / points);
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    Polygon(v, color);
}

void Painter::Arc(glm::vec2 c, float r, float thickness, float a0, float a1, Color color) {
    // Round-capped: inside the swept angle the distance is to the circle, outside it to the ends
    if (a1 < a0) std::swap(a0, a1);
    float span = a1 - a0, h = thickness * 0.5f, outer = r + h;
    glm::vec2 e0 = c + r * glm::vec2(std::cos(glm::radians(a0)), std::sin(glm::radians(a0)));
    glm::vec2 e1 = c + r * glm::vec2(std::cos(glm::radians(a1)), std::sin(glm::radians(a1)));
    Shape(c - glm::vec2(outer), c + glm::vec2(outer),
          [&](glm::vec2 p) {
              glm::vec2 d = p - c;
              // Measuring from a0 lets an arc cross the jump at 180 degrees: with a0 = 170 and a1
              // = 190, a pixel at -175 wraps from -345 to 15, within the span of 20.
              float t = Wrap(FastAtan2Degrees(d.y, d.x) - a0, 360.0f);
              if (t <= span) return std::fabs(glm::length(d) - r) - h;
              return std::min(glm::length(p - e0), glm::length(p - e1)) - h;
          },
          [&](glm::vec2) { return color; });
}

void Painter::Rays(glm::vec2 c, int count, float rotationDegrees, Color color) {
    // Wedges of half the period each; the edge is softened over a pixel at the pixel's radius
    float period = 360.0f / count;
    FillAll([&](glm::vec2 p) {
        glm::vec2 d = p - c;
        float t = Wrap(FastAtan2Degrees(d.y, d.x) - rotationDegrees, period);
        // With 8 wedges the period is 45 and each wedge 22.5 wide: t = 5 gives 5, while t = 30
        // gives -7.5.
        float edge = std::min(t, period * 0.5f - t);   // degrees inside the wedge (negative: outside)
        float px = glm::radians(edge) * glm::length(d);
        return WithAlpha(color, color.a * Clamp01(px + 0.5f));
    });
}

} // namespace velmoro::art
