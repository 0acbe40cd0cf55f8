// Track pieces, HUD plates and icons, hints, emoji and tokens
#include <cmath>
#include <cstring>
#include <vector>

#include "game/art/ArtParts.h"

namespace velmoro::art::detail {
namespace {

// Alpha defaults to 1, so a three-value colour is opaque and the fourth value is given only where
// a see-through colour is wanted.
constexpr Color C(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
const Color kInk = C(.1f, .1f, .16f);
const Color kWhite = Color::white();

// Converts the integer size to floats once, so that halving or dividing it below never truncates.
// Positions are in pixels from the top left corner with y growing downward, which is why a smaller
// y means higher in all the drawings here.
glm::vec2 Size(const Painter& p) { return {static_cast<float>(p.width()), static_cast<float>(p.height())}; }

// An arrow pointing up from `base` to `tip`
void Arrow(Painter& p, glm::vec2 base, glm::vec2 tip, float width, Color color) {
    // Works for any direction, as the sideways arrows of the hint and trade pictures show. The two
    // points must differ, because normalizing a zero vector has no valid result. `side` is `dir`
    // turned by a right angle.
    glm::vec2 dir = glm::normalize(tip - base), side(-dir.y, dir.x);
    // The head is 1.2 widths long and two widths across, and the shaft stops at its base so that
    // it can't show past the tip. With a width of 14 and a length of 56 the neck lies 39.2 from
    // the base, so an arrow should be clearly longer than 1.2 widths.
    glm::vec2 neck = tip - dir * width * 1.2f;
    p.Line(base, neck, width * 0.8f, color);
    p.Polygon({tip, neck + side * width, neck - side * width}, color);
}

// Two round lobes over a triangle that points down. The lobes overlap a little at the middle, and
// the triangle's upper edge runs through c, filling the space below them. The shape reaches 0.75 r
// above c but 1.05 r below it, so it looks centred only when c is moved up slightly.
void Heart(Painter& p, glm::vec2 c, float r, Color color) {
    p.Circle(c + glm::vec2(-r * 0.5f, -r * 0.2f), r * 0.55f, color);
    p.Circle(c + glm::vec2(r * 0.5f, -r * 0.2f), r * 0.55f, color);
    p.Polygon({c + glm::vec2(-r * 1.02f, 0), c + glm::vec2(r * 1.02f, 0), c + glm::vec2(0, r * 1.05f)}, color);
}

void Speaker(Painter& p, glm::vec2 c, float s, Color color) {
    p.Polygon({c + s * glm::vec2(-0.5f, -0.18f), c + s * glm::vec2(-0.25f, -0.18f), c + s * glm::vec2(0.05f, -0.45f),
               c + s * glm::vec2(0.05f, 0.45f), c + s * glm::vec2(-0.25f, 0.18f), c + s * glm::vec2(-0.5f, 0.18f)},
              color);
}

// The teeth come first and start at 0.6 r, inside the 0.72 r disc painted over them, so no gap
// shows at their roots. The hole is painted on top rather than cut out, so the caller picks a
// colour for it.
void Gear(Painter& p, glm::vec2 c, float r, Color color, Color hole) {
    for (int i = 0; i < 8; ++i) {
        float a = glm::radians(i * 45.0f);
        glm::vec2 d(std::cos(a), std::sin(a));
        p.Line(c + d * r * 0.6f, c + d * r * 0.95f, r * 0.32f, color);
    }
    p.Circle(c, r * 0.72f, color);
    p.Circle(c, r * 0.3f, hole);
}

} // namespace

// All corners are fractions of s: the stone is 0.9 s wide and 0.83 s high, and c lies a little
// above the middle of its height.
void PaintGem(Painter& p, glm::vec2 c, float s) {
    // A cut stone: crown on top, pavilion below, facets in three shades
    glm::vec2 l = c + s * glm::vec2(-0.45f, -0.12f), r = c + s * glm::vec2(0.45f, -0.12f);
    glm::vec2 tl = c + s * glm::vec2(-0.25f, -0.38f), tr = c + s * glm::vec2(0.25f, -0.38f);
    glm::vec2 bottom = c + s * glm::vec2(0, 0.45f), mid = c + s * glm::vec2(0, -0.12f);
    // The whole silhouette goes down first as a backing. The five facets after it meet at `mid`
    // and tile the same area, so this coat backs the seams between them.
    p.Polygon({l, tl, tr, r, bottom}, C(.1f, .45f, .9f));
    p.Polygon({l, tl, mid}, C(.55f, .85f, 1.f));
    p.Polygon({tl, tr, mid}, C(.8f, .95f, 1.f));
    p.Polygon({tr, r, mid}, C(.35f, .7f, 1.f));
    p.Polygon({l, mid, bottom}, C(.2f, .6f, 1.f));
    p.Polygon({mid, r, bottom}, C(.05f, .35f, .8f));
    p.Line(tl + s * glm::vec2(0.05f, 0.05f), tl + s * glm::vec2(0.15f, 0.05f), s * 0.05f, kWhite);
}

// A gate that adds and a gate that takes differ in more than colour, so a player who cannot tell
// blue from red still can: the adding gate has a rounded frame and a round plus badge, the taking
// gate a frame with cut corners and notched sides and a diamond minus badge, in a darker tint
void PaintGate(Painter& p, bool positive) {
    glm::vec2 size = Size(p);
    Color tint = positive ? C(.2f, .55f, 1.f) : C(.85f, .12f, .2f);
    // The tint darkens to 60 percent from top to bottom, while the alpha stays at 0.55 over the
    // whole area to keep the gate translucent.
    auto fill = [&](glm::vec2 q) { return WithAlpha(Mix(tint, Scale(tint, 0.6f), q.y / size.y), 0.55f); };
    const Color rim = Mix(tint, kWhite, 0.35f);
    if (positive) {
        p.Shape({0, 0}, size, [&](glm::vec2 q) { return SdRoundRect(q, {2, 2}, size - glm::vec2(2), 10); }, fill);
        p.RoundRectOutline({2, 2}, size - glm::vec2(2), 10, 7, rim);
        p.RoundRectOutline({10, 10}, size - glm::vec2(10), 6, 2, WithAlpha(kWhite, 0.6f));
    } else {
        // Here w and h are the right and bottom edges of the frame, not its width and height. The
        // 3 pixel inset leaves room for part of the rim stroke, which is centred on the outline.
        const float w = size.x - 3, h = size.y - 3, cut = 20, notch = 12, mid = size.y * 0.5f;
        // The points must stay in order round the frame, since both the fill and the rim join
        // neighbours. They run clockwise from the top edge. Each notch is three points, such as
        // (3, mid + 12), (15, mid), (3, mid - 12) on the left side.
        const std::vector<glm::vec2> frame = {{3 + cut, 3},  {w - cut, 3},          {w, 3 + cut},   {w, mid - notch},
                                              {w - notch, mid}, {w, mid + notch},   {w, h - cut},   {w - cut, h},
                                              {3 + cut, h},  {3, h - cut},          {3, mid + notch}, {3 + notch, mid},
                                              {3, mid - notch}, {3, 3 + cut}};
        p.Shape({0, 0}, size, [&](glm::vec2 q) { return SdPolygon(q, frame); }, fill);
        // The remainder joins the last point back to the first, which draws the cut corner at the
        // top left.
        for (size_t i = 0; i < frame.size(); ++i) p.Line(frame[i], frame[(i + 1) % frame.size()], 7, rim);
    }
    // The badge at the top: the value label is drawn over the middle
    const glm::vec2 c(size.x * 0.5f, 34);
    const Color mark = Scale(tint, 0.55f);
    if (positive) {
        p.Circle(c, 24, kWhite);
        p.Line(c - glm::vec2(11, 0), c + glm::vec2(11, 0), 6, mark);
        p.Line(c - glm::vec2(0, 11), c + glm::vec2(0, 11), 6, mark);
    } else {
        // The diamond reaches 29 where the circle has a radius of 24, so the two badges carry
        // nearly the same weight: about 1680 square pixels against 1810.
        p.Polygon({c + glm::vec2(0, -29), c + glm::vec2(29, 0), c + glm::vec2(0, 29), c + glm::vec2(-29, 0)}, kWhite);
        p.Line(c - glm::vec2(11, 0), c + glm::vec2(11, 0), 6, mark);
    }
    // The same sign, faint, in the lower part
    const glm::vec2 low(size.x * 0.5f, size.y * 0.82f);
    // Both signs share the horizontal bar; the upright that follows turns it into a plus.
    p.Line(low - glm::vec2(14, 0), low + glm::vec2(14, 0), 6, WithAlpha(kWhite, 0.5f));
    if (positive) p.Line(low - glm::vec2(0, 14), low + glm::vec2(0, 14), 6, WithAlpha(kWhite, 0.5f));
}

namespace {

// The top card a reward gate gives: a gold-framed card with a star, centred at c
void TopCard(Painter& p, glm::vec2 c, float scale) {
    // Half the card's size, since the corners are measured from c. Radius, frame and star take the
    // same scale, so the card keeps its proportions at each size used below.
    const glm::vec2 half = glm::vec2(26, 36) * scale;
    p.RoundRect(c - half, c + half, 6 * scale, C(.2f, .25f, .6f));
    p.RoundRectOutline(c - half, c + half, 6 * scale, 4 * scale, C(.95f, .8f, .3f));
    p.Star(c, 18 * scale, 8 * scale, 5, C(.95f, .8f, .3f));
}

} // namespace

// Where every reward picture but the gems carries the ad mark (the game's one: a green plate with
// a play sign), so a reward gate says it costs an ad before it is touched
glm::vec2 RewardAdMarkCentre() { return {100, 26}; }

// Sizes are offsets from c times the scale: at scale 1 the plate is 44 by 30 pixels. The play sign
// reaches further right than left, which balances its heavier left side.
void PaintAdMark(Painter& p, glm::vec2 c, float scale) {
    p.RoundRect(c + glm::vec2(-22, -15) * scale, c + glm::vec2(22, 15) * scale, 6 * scale, C(.2f, .7f, .3f));
    p.RoundRectOutline(c + glm::vec2(-22, -15) * scale, c + glm::vec2(22, 15) * scale, 6 * scale, 2 * scale, kWhite);
    p.Polygon({c + glm::vec2(-7, -9) * scale, c + glm::vec2(10, 0) * scale, c + glm::vec2(-7, 9) * scale}, kWhite);
}

// The gold-ringed disc is common to all kinds. The offsets of the pictures on it are fixed pixels
// from the centre and do not follow the size of the painter.
void PaintReward(Painter& p, int kind) {
    glm::vec2 size = Size(p), c = size * 0.5f;
    p.Circle(c, size.x * 0.47f, C(1.f, .95f, .8f));
    p.Ring(c, size.x * 0.45f, 6, C(1.f, .75f, .2f));
    switch (kind) {
        case 0:
            PaintGem(p, c + glm::vec2(-22, 14), 44);
            PaintGem(p, c + glm::vec2(22, 14), 44);
            // Painted last and larger, so this gem overlaps the two lower ones.
            PaintGem(p, c + glm::vec2(0, -12), 52);
            // Leaves the function instead of the switch, which is what skips the ad mark below. A
            // kind that costs an ad must use break.
            return;
        case 1: TopCard(p, c + glm::vec2(-4, 6), 1.1f); break;   // the top card itself
        case 2:                                                    // the card goes up to the top
            TopCard(p, c + glm::vec2(-16, 10), 0.85f);
            Arrow(p, c + glm::vec2(26, 38), c + glm::vec2(26, -22), 16, C(.2f, .75f, .25f));
            break;
        default:                                                   // a video to watch for it
            p.RoundRect(c + glm::vec2(-40, -20), c + glm::vec2(24, 24), 8, kInk);
            p.Polygon({c + glm::vec2(-18, -8), c + glm::vec2(6, 2), c + glm::vec2(-18, 12)}, kWhite);
            TopCard(p, c + glm::vec2(28, 22), 0.6f);
            break;
    }
    // Comes after the switch so that the mark lies over the ring and the picture.
    PaintAdMark(p, RewardAdMarkCentre(), 1.0f);
}

// The stripes fill a 12 pixel border: negating the distance to the inset rectangle turns its
// outside into the inside of the shape. The colour depends on x + y, which makes the stripes
// diagonal. At (20, 10) the sum 30 wraps to 6 and gives yellow; at (30, 10) the sum 40 wraps to 16
// and gives ink.
void PaintTrap(Painter& p) {
    glm::vec2 size = Size(p);
    p.Fill(C(.35f, .35f, .4f));
    // Warning stripes round the edge
    p.Shape({0, 0}, size, [&](glm::vec2 q) { return -SdRoundRect(q, {12, 12}, size - glm::vec2(12), 4); },
            [&](glm::vec2 q) { return Wrap(q.x + q.y, 24.0f) < 12.0f ? C(.95f, .8f, .1f) : kInk; });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Spikes are 18 wide and 22 high on a 25 pixel step, so neighbours do not touch. Start
            // and step are fixed pixels, unlike the border, which follows the size.
            glm::vec2 c(26 + x * 25.0f, 30 + y * 25.0f);
            p.Polygon({c + glm::vec2(-9, 9), c + glm::vec2(0, -13), c + glm::vec2(9, 9)}, C(.85f, .87f, .9f));
            // A darker sliver on the right side of the spike, sharing its tip and right corner,
            // makes the flat triangle look solid.
            p.Polygon({c + glm::vec2(0, -13), c + glm::vec2(9, 9), c + glm::vec2(2, 9)}, C(.55f, .57f, .62f));
        }
}

void PaintJumpPad(Painter& p) {
    glm::vec2 size = Size(p);
    p.RoundRect({0, 0}, size, 14, C(.15f, .15f, .2f));
    p.RoundRect({8, 8}, size - glm::vec2(8), 10, C(1.f, .78f, .1f));
    for (int i = 0; i < 3; ++i) {
        // Three chevrons pointing up, with tips at y 26, 56 and 86. They are symmetric about x =
        // 64, so they sit in the middle only on a picture 128 wide, while the plates stretch with
        // the size.
        float y = 30 + i * 30.0f;
        p.Line({30, y + 16}, {64, y - 4}, 10, kInk);
        p.Line({64, y - 4}, {98, y + 16}, 10, kInk);
    }
}

void PaintTrapButton(Painter& p) {
    glm::vec2 c = Size(p) * 0.5f;
    p.Circle(c, 60, C(.3f, .3f, .35f));
    p.Circle(c, 52, C(.5f, .5f, .55f));
    // Set 4 pixels lower and 2 wider than the red cap painted next, so it shows mainly as a dark
    // edge under the cap.
    p.Circle(c + glm::vec2(0, 4), 40, C(.6f, .05f, .08f));
    p.Circle(c, 38, C(.9f, .12f, .15f));
    p.Ellipse(c + glm::vec2(-12, -14), {14, 8}, WithAlpha(kWhite, 0.5f));
}

void PaintFinishBanner(Painter& p) {
    glm::vec2 size = Size(p);
    p.Fill(kWhite);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < static_cast<int>(size.x / 16); ++x) {
            // One band of checks lies along the top and one along the bottom, each two squares of
            // 16 pixels high. The parity of x + k alternates the squares in both directions.
            float y0 = row == 0 ? 0.0f : size.y - 32;
            for (int k = 0; k < 2; ++k)
                if ((x + k) % 2 == 0) p.RoundRect({x * 16.0f, y0 + k * 16.0f}, {x * 16.0f + 16, y0 + k * 16.0f + 16}, 0, kInk);
        }
    // FINISH in stroked capitals across the middle band
    const float h = 56, top = size.y * 0.5f - h * 0.5f, w = 9, gap = 18;
    Color ink = C(.85f, .1f, .15f);
    // x is the left edge of the current letter. After each letter it moves on by the letter's
    // width plus the gap, and by the gap alone after an I, which is a single stroke.
    float x = size.x * 0.5f - 97;
    // Captures x by reference, so each call uses the position as it stands after the latest step.
    auto L = [&](float ax, float ay, float bx, float by) { p.Line({x + ax, top + ay}, {x + bx, top + by}, w, ink); };
    L(0, 0, 0, h), L(0, 0, 26, 0), L(0, h * 0.48f, 20, h * 0.48f);   // F
    x += 26 + gap;
    L(0, 0, 0, h);   // I
    x += gap;
    L(0, h, 0, 0), L(0, 0, 30, h), L(30, h, 30, 0);   // N
    x += 30 + gap;
    L(0, 0, 0, h);   // I
    x += gap;
    // Angles are in degrees and run clockwise on screen, with 270 pointing up. The upper hook
    // passes through the left and the lower one through the right, and they meet at half the
    // letter's height.
    p.Arc({x + 14, top + h * 0.26f}, h * 0.24f, w, 100, 330, ink);   // S: two opposite hooks
    p.Arc({x + 14, top + h * 0.74f}, h * 0.24f, w, -80, 150, ink);
    x += 28 + gap;
    L(0, 0, 0, h), L(30, 0, 30, h), L(0, h * 0.5f, 30, h * 0.5f);   // H
}

void PaintBackgroundTile(Painter& p) {
    // Every pattern's period divides the tile's size, so the tile repeats without seams
    glm::vec2 size = Size(p);
    p.Fill(C(.55f, .45f, .85f));
    p.FillAll([&](glm::vec2 q) {
        // The stripe period is half the width, so crossing the tile sideways adds exactly two
        // periods. At a width of 256 the period is 128 and the pale stripe covers 32 of it.
        float band = Wrap(q.x + q.y, size.x * 0.5f);
        return WithAlpha(kWhite, band < size.x * 0.125f ? 0.1f : 0.0f);
    });
    // Runs to 4 inclusive so that dots lie on both opposite edges; the half cut off at one edge is
    // completed by the neighbouring tile.
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x) p.Circle({x * size.x / 4, y * size.y / 4}, 5, WithAlpha(kWhite, 0.25f));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.Star({(x + 0.5f) * size.x / 4, (y + 0.5f) * size.y / 4}, 5, 2, 4, WithAlpha(kWhite, 0.3f));
}

void PaintButton(Painter& p, Color base) {
    glm::vec2 size = Size(p);
    // The lip reaches the full height and the plate painted over it ends 6 pixels higher, so a
    // dark strip stays visible at the bottom.
    p.RoundRect({0, 6}, size, 28, Scale(base, 0.6f));   // the lip under the plate
    p.Shape({0, 0}, size - glm::vec2(0, 6), [&](glm::vec2 q) { return SdRoundRect(q, {0, 0}, size - glm::vec2(0, 6), 28); },
            [&](glm::vec2 q) { return Mix(Mix(base, kWhite, 0.25f), base, q.y / size.y); });
    p.RoundRect({16, 8}, {size.x - 16, 26}, 9, WithAlpha(kWhite, 0.35f));
    // Follows the full size, not the plate, so that one outline encloses plate and lip together.
    p.RoundRectOutline({0, 0}, size, 28, 3, WithAlpha(Scale(base, 0.45f), 0.8f));
}

// Chooses the drawing by comparing the whole name, prefix included. The name must be a valid
// string, and one that matches no branch paints nothing.
void PaintIcon(Painter& p, const char* name) {
    glm::vec2 s = Size(p), c = s * 0.5f;
    // The unit comes from the width alone, so the grid fits a square picture.
    float u = s.x / 64.0f;   // icons are drawn on a 64-unit grid
    // Only scales and adds no origin, so it serves both for grid positions and for offsets, as in
    // c + at(-6, 0).
    auto at = [&](float x, float y) { return glm::vec2(x * u, y * u); };
    auto is = [&](const char* n) { return std::strcmp(name, n) == 0; };
    const Color gold = C(1.f, .8f, .2f);
    if (is("icon/gem")) {
        PaintGem(p, c, s.x * 0.9f);
    } else if (is("icon/settings")) {
        Gear(p, c, 26 * u, C(.85f, .87f, .92f), kInk);
    } else if (is("icon/pause")) {
        p.RoundRect(at(16, 12), at(28, 52), 3 * u, kWhite);
        p.RoundRect(at(36, 12), at(48, 52), 3 * u, kWhite);
    } else if (is("icon/play")) {
        p.Polygon({at(18, 10), at(54, 32), at(18, 54)}, kWhite);
    } else if (is("icon/close")) {
        p.Circle(c, 28 * u, C(.85f, .15f, .2f));
        p.Line(at(20, 20), at(44, 44), 7 * u, kWhite);
        p.Line(at(44, 20), at(20, 44), 7 * u, kWhite);
    } else if (is("icon/ad")) {
        p.RoundRect(at(4, 12), at(60, 52), 8 * u, C(.2f, .7f, .3f));
        p.Polygon({at(24, 20), at(44, 32), at(24, 44)}, kWhite);
    } else if (is("icon/sound") || is("icon/mute")) {
        // Both sound icons share the speaker, moved left to make room; the inner test then adds
        // either the waves or the red cross.
        Speaker(p, c + at(-6, 0), 40 * u, kWhite);
        if (is("icon/sound")) {
            p.Arc(c + at(-4, 0), 14 * u, 4 * u, -45, 45, kWhite);
            p.Arc(c + at(-4, 0), 24 * u, 4 * u, -45, 45, kWhite);
        } else {
            p.Line(at(38, 22), at(56, 42), 5 * u, C(.9f, .2f, .2f));
            p.Line(at(56, 22), at(38, 42), 5 * u, C(.9f, .2f, .2f));
        }
    } else if (is("icon/home")) {
        p.Polygon({at(32, 6), at(60, 32), at(4, 32)}, kWhite);
        p.RoundRect(at(12, 30), at(52, 58), 2 * u, kWhite);
        p.RoundRect(at(26, 40), at(38, 58), 2 * u, kInk);
    } else if (is("icon/book")) {
        p.Polygon({at(4, 14), at(31, 20), at(31, 56), at(4, 50)}, C(.95f, .6f, .3f));
        p.Polygon({at(33, 20), at(60, 14), at(60, 50), at(33, 56)}, C(.9f, .5f, .2f));
        for (int i = 0; i < 3; ++i) p.Line(at(10, 26 + i * 8.0f), at(26, 29 + i * 8.0f), 2 * u, WithAlpha(kWhite, 0.8f));
    } else if (is("icon/merge")) {
        Arrow(p, at(10, 54), at(28, 30), 8 * u, kWhite);
        Arrow(p, at(54, 54), at(36, 30), 8 * u, kWhite);
        p.Star(at(32, 16), 12 * u, 5 * u, 4, gold);
    } else if (is("icon/trade")) {
        Arrow(p, at(8, 22), at(56, 22), 8 * u, C(.3f, .85f, .4f));
        Arrow(p, at(56, 44), at(8, 44), 8 * u, C(1.f, .5f, .3f));
    } else if (is("icon/lock")) {
        // The ring is painted before the body, which covers its lower part and leaves only the
        // shackle standing out.
        p.Ring(at(32, 26), 13 * u, 6 * u, C(.75f, .75f, .8f));
        p.RoundRect(at(12, 28), at(52, 58), 6 * u, gold);
        p.Circle(at(32, 42), 5 * u, kInk);
    } else if (is("icon/check")) {
        p.Circle(c, 28 * u, C(.2f, .75f, .3f));
        p.Line(at(18, 33), at(28, 43), 7 * u, kWhite);
        p.Line(at(28, 43), at(47, 22), 7 * u, kWhite);
    } else if (is("icon/star")) {
        p.Star(c + at(0, 2), 30 * u, 13 * u, 5, gold);
    } else if (is("icon/heart")) {
        Heart(p, c + at(0, -2), 26 * u, C(.95f, .25f, .4f));
    } else if (is("icon/offline")) {
        // Each arc is centred on 270 degrees, straight up from the dot, with radii of 12, 23 and
        // 34 units.
        for (int i = 0; i < 3; ++i) p.Arc(at(32, 50), (12 + i * 11.0f) * u, 5 * u, 225, 315, kWhite);
        p.Circle(at(32, 50), 4 * u, kWhite);
        p.Line(at(10, 8), at(54, 56), 5 * u, C(.9f, .2f, .2f));
    }
}

void PaintHint(Painter& p, int kind) {
    glm::vec2 s = Size(p), c = s * 0.5f;
    switch (kind) {
        case 0: {
            // A pointing hand: index finger up, thumb out to the left, the other fingers folded
            // into knuckles beside the index; an ink outline first, then the white hand
            for (int pass = 0; pass < 2; ++pass) {
                // In the ink pass every part grows by 3.5 pixels on each side, and the white pass
                // then covers the middle. Painting all ink before any white leaves one outline
                // round the whole hand; outlining part by part would leave ink lines across the
                // joints.
                float g = pass == 0 ? 3.5f : 0.0f;
                Color col = pass == 0 ? kInk : kWhite;
                p.RoundRect(c + glm::vec2(-9 - g, -54 - g), c + glm::vec2(9 + g, 8 + g), 9 + g, col);
                for (int k = 0; k < 3; ++k) {
                    // Each knuckle sits 12 further right and 5 lower than the one before, so the
                    // row slopes away from the index finger.
                    glm::vec2 knuckle = c + glm::vec2(16.0f + k * 12.0f, -6.0f + k * 5.0f);
                    p.RoundRect(knuckle - glm::vec2(7 + g, 8 + g), knuckle + glm::vec2(7 + g, 22 + g), 7 + g, col);
                }
                // The line takes 2 * g because its width spans both sides, whereas the rectangles
                // move each edge by g.
                p.Line(c + glm::vec2(-12, 26), c + glm::vec2(-32, 2), 17 + 2 * g, col);
                p.RoundRect(c + glm::vec2(-22 - g, 0 - g), c + glm::vec2(46 + g, 50 + g), 18 + g, col);
            }
            for (int k = 0; k < 2; ++k) {
                // The white pass melts the fingers together, so short ink strokes part them again:
                // x 10 lies between the index and the first knuckle, x 22 between the first and
                // the second.
                float kx = 10.0f + k * 12.0f;
                p.Line(c + glm::vec2(kx, 4 + k * 5.0f), c + glm::vec2(kx, 12 + k * 5.0f), 2.5f, kInk);
            }
            break;
        }
        case 1:
            Arrow(p, c, c + glm::vec2(-56, 0), 14, kWhite);
            Arrow(p, c, c + glm::vec2(56, 0), 14, kWhite);
            p.Circle(c, 10, WithAlpha(kWhite, 0.8f));
            break;
        default:
            // The rings fade outward with alphas of 1, 0.7 and 0.4. A fifth ring would bring the
            // alpha below zero, so the step must shrink if more are added.
            for (int i = 0; i < 3; ++i) p.Ring(c, 14.0f + i * 16.0f, 5, WithAlpha(kWhite, 1.0f - i * 0.3f));
            p.Circle(c, 8, kWhite);
            break;
    }
}

void PaintEmoji(Painter& p, bool angry) {
    glm::vec2 c = Size(p) * 0.5f;
    float r = Size(p).x * 0.46f;
    p.Shape(c - glm::vec2(r), c + glm::vec2(r), [&](glm::vec2 q) { return SdCircle(q, c, r); },
            [&](glm::vec2 q) {
                // Runs from 0 at the top of the face to 1 at the bottom, because c.y - r is the
                // highest point of the circle.
                float t = (q.y - c.y + r) / (2 * r);
                return angry ? Mix(C(1.f, .55f, .2f), C(.9f, .15f, .1f), t) : Mix(C(1.f, .9f, .35f), C(1.f, .7f, .1f), t);
            });
    Color ink = C(.35f, .18f, .05f);
    p.Ellipse(c + glm::vec2(-20, -10), {7, 10}, ink);
    p.Ellipse(c + glm::vec2(20, -10), {7, 10}, ink);
    if (angry) {
        // The inner ends are 10 pixels lower than the outer ones, which gives the frown.
        p.Line(c + glm::vec2(-34, -30), c + glm::vec2(-8, -20), 6, ink);
        p.Line(c + glm::vec2(34, -30), c + glm::vec2(8, -20), 6, ink);
        // The mouth is the upper part of a circle centred well below the eyes, so its corners turn
        // down. The happy mouth uses the lower part of its circle, from 25 to 155 degrees.
        p.Arc(c + glm::vec2(0, 36), 20, 6, 215, 325, ink);
    } else {
        p.Arc(c + glm::vec2(0, 8), 26, 6, 25, 155, ink);
        p.Circle(c + glm::vec2(-32, 12), 8, WithAlpha(C(1.f, .4f, .4f), 0.45f));
        p.Circle(c + glm::vec2(32, 12), 8, WithAlpha(C(1.f, .4f, .4f), 0.45f));
    }
}

// Colour and emblem both follow the index modulo 4, so they repeat together: index 6 gives the
// green token with three dots. The index must not be negative, since the remainder keeps its sign
// and would fall outside the array.
void PaintToken(Painter& p, int index) {
    const Color tints[] = {C(.95f, .35f, .55f), C(.25f, .6f, 1.f), C(.3f, .8f, .4f), C(1.f, .78f, .2f)};
    Color t = tints[index % 4];
    glm::vec2 c = Size(p) * 0.5f;
    float r = Size(p).x * 0.46f;
    p.Circle(c + glm::vec2(0, 2), r, Scale(t, 0.6f));
    p.Circle(c, r, t);
    p.Ring(c, r * 0.78f, 3, WithAlpha(kWhite, 0.6f));
    switch (index % 4) {
        case 0: Heart(p, c + glm::vec2(0, -2), r * 0.5f, kWhite); break;
        case 1:
            p.Polygon({c + glm::vec2(0, -r * 0.55f), c + glm::vec2(r * 0.4f, 0), c + glm::vec2(0, r * 0.55f),
                       c + glm::vec2(-r * 0.4f, 0)},
                      kWhite);
            break;
        case 2:
            for (int i = 0; i < 3; ++i) {
                // The dots sit at -90, 30 and 150 degrees, the first one straight up. Their
                // centres are about 0.43 r apart and each has a radius of 0.24 r, so they overlap
                // slightly and form one trefoil.
                float a = glm::radians(-90.0f + i * 120.0f);
                p.Circle(c + r * 0.25f * glm::vec2(std::cos(a), std::sin(a)), r * 0.24f, kWhite);
            }
            break;
        default: p.Star(c, r * 0.55f, r * 0.24f, 5, kWhite); break;
    }
}

} // namespace velmoro::art::detail
