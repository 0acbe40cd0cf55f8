// The merge screen's pictures: a character's portrait per affection grade, the illustration
// behind each grade's marker, the backdrop, and the tokens by level
#include <cmath>
#include <vector>

#include "game/art/ArtNames.h"
#include "game/art/ArtParts.h"

namespace velmoro::art::detail {
namespace {

constexpr Color kWhite{1, 1, 1, 1};

void Heart(Painter& p, glm::vec2 c, float r, Color color) {
    p.Circle(c + glm::vec2(-r * 0.5f, -r * 0.2f), r * 0.55f, color);
    p.Circle(c + glm::vec2(r * 0.5f, -r * 0.2f), r * 0.55f, color);
    p.Polygon({c + glm::vec2(-r * 1.02f, 0), c + glm::vec2(r * 1.02f, 0), c + glm::vec2(0, r * 1.05f)}, color);
}

// The character's own hue, the same on every picture of it
float Hue(int character) { return std::fmod(330.0f + 67.0f * static_cast<float>(character), 360.0f); }

} // namespace

void PaintMergePortrait(Painter& p, int character, int grade) {
    // The card picture grows richer with the grade; the top grade is the full-art picture
    PaintCard(p, true, character, grade >= kMergeGrades - 1 ? 3 : (grade > 2 ? 2 : grade));
    // A row of hearts along the bottom: one lit per grade reached
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    p.RoundRect({18, h - 38}, {w - 18, h - 8}, 14, WithAlpha(Color::black(), 0.35f));
    for (int i = 1; i < kMergeGrades; ++i) {
        const glm::vec2 c(w * 0.5f + (static_cast<float>(i) - 2.5f) * 34.0f, h - 24);
        Heart(p, c, 10, i <= grade ? Color{1.f, .35f, .55f, 1} : WithAlpha(kWhite, 0.35f));
    }
    if (grade >= kMergeGrades - 1) p.RoundRectOutline({3, 3}, {w - 3, h - 3}, 12, 5, Color{1.f, .8f, .25f, 1});
}

void PaintMergeIllustration(Painter& p, int character, int grade) {
    const float hue = Hue(character) + 24.0f * static_cast<float>(grade);
    PaintCard(p, true, character, 3);
    // A wash in the grade's colour, a frame and scattered hearts: each grade its own keepsake
    p.FillAll([&](glm::vec2 q) { return WithAlpha(Hsv(hue + q.y * 0.2f, 0.6f, 1.0f), 0.28f); });
    for (int i = 0; i < 4 + 2 * grade; ++i) {
        const glm::vec2 c(16 + Hash01(700 + character, i, grade) * (p.width() - 32),
                          16 + Hash01(800 + character, i, grade) * (p.height() - 32));
        Heart(p, c, 6 + 6 * Hash01(900 + character, i, grade), WithAlpha(kWhite, 0.8f));
    }
    p.RoundRectOutline({4, 4}, {p.width() - 4.0f, p.height() - 4.0f}, 14, 7, Hsv(hue, 0.5f, 1.0f));
}

void PaintMergeBackground(Painter& p, int character) {
    const float hue = Hue(character);
    p.VerticalGradient(Hsv(hue, 0.25f, 1.0f), Hsv(hue + 30.0f, 0.55f, 0.55f));
    // Soft hearts in a staggered grid; light rays from the top where the character stands
    p.Rays({p.width() * 0.5f, p.height() * 0.25f}, 16, 5.0f, WithAlpha(kWhite, 0.08f));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
            const glm::vec2 c((static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(y % 2)) * p.width() / 4.0f,
                              (static_cast<float>(y) + 0.5f) * p.height() / 8.0f);
            Heart(p, c, 9, WithAlpha(kWhite, 0.12f));
        }
}

namespace {

// A token's outline by level: round, square, hexagon, diamond, star; each wider step up reads as
// worth more, and the shape alone tells two levels apart where the colours are close
std::vector<glm::vec2> TokenOutline(int level, glm::vec2 c, float r) {
    std::vector<glm::vec2> points;
    auto ring = [&](int corners, float radius, float turnDegrees) {
        for (int i = 0; i < corners; ++i) {
            const float a = (turnDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(corners)) * 3.14159265f / 180.0f;
            points.push_back(c + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    };
    switch (level) {
    case 2: ring(4, r * 1.16f, 45.0f); break;        // a square standing on its side
    case 3: ring(6, r * 1.02f, 0.0f); break;         // a hexagon
    case 4: ring(4, r * 1.05f, 90.0f); break;        // a diamond on its point
    case 5:                                          // a ten-cornered star
        for (int i = 0; i < 10; ++i) {
            const float a = (-90.0f + 36.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            points.push_back(c + (i % 2 ? r * 0.72f : r * 1.05f) * glm::vec2(std::cos(a), std::sin(a)));
        }
        break;
    default: break;                                  // level 1: a plain round token
    }
    return points;
}

} // namespace

void PaintMergeToken(Painter& p, int level) {
    // One colour and one shape per level, and a heart that grows with it
    const Color tints[] = {{.98f, .62f, .74f, 1}, {.93f, .27f, .42f, 1}, {.62f, .32f, .9f, 1},
                           {.22f, .55f, .98f, 1}, {1.f, .76f, .16f, 1}};
    const Color t = tints[(level - 1 + 5) % 5];
    const glm::vec2 c(p.width() * 0.5f, p.height() * 0.5f);
    const float r = p.width() * 0.42f;
    const glm::vec2 light = c - glm::vec2(r * 0.3f);
    auto shade = [&](glm::vec2 q) { return Mix(Mix(t, kWhite, 0.45f), t, std::fmin(1.0f, glm::length(q - light) / (r * 1.4f))); };
    const std::vector<glm::vec2> outline = TokenOutline(level, c, r);
    if (outline.empty()) {
        p.Circle(c + glm::vec2(0, 3), r, Scale(t, 0.55f));
        p.Shape(c - glm::vec2(r), c + glm::vec2(r), [&](glm::vec2 q) { return SdCircle(q, c, r); }, shade);
        p.Ring(c, r * 0.84f, 3, WithAlpha(kWhite, 0.7f));
    } else {
        std::vector<glm::vec2> under = outline;
        for (auto& q : under) q += glm::vec2(0, 3);
        p.Polygon(under, Scale(t, 0.55f));
        const glm::vec2 reach(r * 1.2f);
        p.Shape(c - reach, c + reach, [&](glm::vec2 q) { return SdPolygon(q, outline); }, shade);
        std::vector<glm::vec2> inner = outline;
        for (auto& q : inner) q = c + (q - c) * 0.84f;
        for (size_t i = 0; i < inner.size(); ++i) p.Line(inner[i], inner[(i + 1) % inner.size()], 2.5f, WithAlpha(kWhite, 0.7f));
    }
    Heart(p, c + glm::vec2(0, -3), r * (0.26f + 0.05f * static_cast<float>(level)), kWhite);
    if (level >= 5) p.Star(c + glm::vec2(0, -r * 0.5f), r * 0.2f, r * 0.09f, 5, Color{1.f, .97f, .6f, 1});
}

} // namespace velmoro::art::detail
