// Character cards, card frames and the card back
#include <cmath>
#include <vector>

#include "game/art/ArtParts.h"

namespace velmoro::art::detail {
namespace {

enum Hair { kShort, kLong, kBun, kCurly, kSpiky, kPonytail, kBaldBeard, kMohawk, kHood, kSlick };
enum Extra { kNone, kGlasses, kEarrings, kHeadband, kBeanie, kCrown, kMoustache, kEyepatch, kScar };
// The functions Extra and Mouth further down hide the enum names they share, so Look, which uses
// the plain names as types, has to stand before them.
enum Mouth { kSmile, kGrin, kSmirk, kFrown };

// Who a character is: the same look is painted at every level, only the setting grows richer
struct Look {
    // The tables below fill these fields by position, so a change of order here must be made in
    // every row too.
    Color bgA, bgB;   // background, light and deep
    Color skin, hair, outfit, accent, eyes;
    Hair hairStyle;
    Extra extra;
    Mouth mouth;
};

constexpr Color C(float r, float g, float b) { return {r, g, b, 1.0f}; }

// One row per player character. PaintCard picks a row with % 10, so that number and
// kPlayerCharacters have to follow the count of rows.
const Look kPlayers[] = {
    {C(.62f, .84f, 1.f), C(.25f, .48f, .93f), C(1.f, .85f, .72f), C(.86f, .34f, .14f), C(.9f, .2f, .25f), C(1.f, .9f, .3f), C(.2f, .45f, .2f), kShort, kHeadband, kSmile},
    {C(1.f, .75f, .86f), C(.85f, .3f, .55f), C(.87f, .68f, .52f), C(.1f, .08f, .12f), C(.55f, .25f, .75f), C(.95f, .8f, .35f), C(.3f, .2f, .1f), kLong, kEarrings, kSmile},
    {C(.7f, 1.f, .85f), C(.2f, .7f, .55f), C(1.f, .88f, .78f), C(.98f, .85f, .4f), C(.1f, .55f, .6f), C(1.f, 1.f, 1.f), C(.25f, .45f, .8f), kBun, kGlasses, kGrin},
    {C(1.f, .8f, .5f), C(.95f, .45f, .1f), C(.55f, .36f, .24f), C(.18f, .1f, .06f), C(1.f, .82f, .15f), C(.2f, .35f, .9f), C(.2f, .12f, .05f), kCurly, kNone, kGrin},
    {C(.6f, .95f, 1.f), C(.1f, .6f, .8f), C(1.f, .86f, .76f), C(.2f, .4f, .95f), C(.12f, .15f, .4f), C(.95f, .95f, .3f), C(.15f, .3f, .7f), kSpiky, kNone, kSmirk},
    {C(.85f, 1.f, .6f), C(.45f, .75f, .15f), C(.95f, .78f, .62f), C(.45f, .27f, .12f), C(.2f, .65f, .3f), C(1.f, .6f, .2f), C(.35f, .22f, .1f), kPonytail, kHeadband, kSmile},
    {C(1.f, .93f, .78f), C(.8f, .62f, .4f), C(.78f, .56f, .4f), C(.62f, .6f, .6f), C(.5f, .32f, .18f), C(.9f, .85f, .7f), C(.25f, .18f, .1f), kBaldBeard, kGlasses, kSmile},
    {C(.9f, .85f, 1.f), C(.6f, .5f, .9f), C(1.f, .88f, .82f), C(1.f, .5f, .72f), C(.95f, .95f, .98f), C(.55f, .4f, .95f), C(.55f, .25f, .6f), kLong, kBeanie, kSmile},
    {C(1.f, .6f, .55f), C(.75f, .12f, .15f), C(.68f, .47f, .33f), C(.3f, .85f, .3f), C(.12f, .12f, .14f), C(.3f, .85f, .3f), C(.15f, .1f, .05f), kMohawk, kEarrings, kSmirk},
    {C(1.f, .92f, .55f), C(.85f, .6f, .1f), C(.98f, .87f, .78f), C(.85f, .87f, .92f), C(.18f, .3f, .75f), C(1.f, .8f, .2f), C(.2f, .55f, .75f), kShort, kCrown, kGrin},
};
// One row per opponent; the count is tied in the same way to the % 4 in PaintCard and to
// kOpponentCharacters.
const Look kOpponents[] = {
    {C(.45f, .35f, .6f), C(.12f, .08f, .2f), C(.92f, .86f, .8f), C(.25f, .25f, .28f), C(.28f, .28f, .32f), C(.7f, .3f, .9f), C(.6f, .1f, .6f), kHood, kNone, kSmirk},
    {C(.7f, .3f, .3f), C(.25f, .05f, .07f), C(.9f, .74f, .6f), C(.05f, .05f, .07f), C(.1f, .1f, .12f), C(.85f, .15f, .2f), C(.15f, .1f, .05f), kSlick, kMoustache, kSmirk},
    {C(.5f, .65f, .35f), C(.12f, .25f, .1f), C(.85f, .66f, .5f), C(.95f, .45f, .1f), C(.4f, .42f, .2f), C(.9f, .75f, .2f), C(.4f, .25f, .1f), kSpiky, kEyepatch, kFrown},
    {C(.35f, .45f, .7f), C(.03f, .05f, .15f), C(.8f, .8f, .84f), C(.95f, .95f, 1.f), C(.65f, .08f, .15f), C(.9f, .9f, 1.f), C(.7f, .1f, .15f), kLong, kScar, kFrown},
};

// Portrait space: origin at the head's centre, units of card pixels at scale 1
struct Place {
    glm::vec2 origin;
    float scale;
    // Maps a portrait point to the card, with y growing downwards. On a full-art card the origin
    // is (96, 124) and the scale 1.3, so at(0, 40) is (96, 176).
    glm::vec2 operator()(float x, float y) const { return origin + scale * glm::vec2(x, y); }
    // The one-argument form scales a length and leaves the origin out; use it for radii and line
    // widths.
    float operator()(float r) const { return scale * r; }
};

void Sparkle(Painter& p, glm::vec2 c, float r, Color color) {
    p.Star(c, r, r * 0.25f, 4, color);
}

// Places and sizes come from Hash01 by seed and index, so the same card gets the same sparkles on
// each painting. Centres keep 12 pixels from the edges, x from 12 to 180 on a 192-wide card, and
// radii run from 0.45 to 1 times maxR.
void Sparkles(Painter& p, int seed, int count, float maxR, Color color) {
    for (int i = 0; i < count; ++i) {
        glm::vec2 c(12 + Hash01(seed, i, 1) * (p.width() - 24), 12 + Hash01(seed, i, 2) * (p.height() - 24));
        Sparkle(p, c, maxR * (0.45f + 0.55f * Hash01(seed, i, 3)), color);
    }
}

void Background(Painter& p, const Look& l, int level, int seed) {
    // About (96, 107.5) on a 192×256 card, close to the head's centre at y = 112, so rays and
    // rings spread out from behind the head.
    glm::vec2 mid(p.width() * 0.5f, p.height() * 0.42f);
    switch (level) {
        case 0: p.Fill(l.bgA); break;
        case 1:
            p.VerticalGradient(l.bgA, l.bgB);
            // Soft diagonal stripes
            p.FillAll([&](glm::vec2 q) {
                // x + y is constant along a slanted line, so wrapping the sum at 28 and lighting
                // the part below 9 gives repeating diagonal bands.
                float band = Wrap(q.x + q.y, 28.0f);
                return WithAlpha(Color::white(), band < 9.0f ? 0.12f : 0.0f);
            });
            break;
        case 2:
            p.RadialGradient(mid, p.height() * 0.75f, l.bgA, l.bgB);
            p.Rays(mid, 14, 8.0f, WithAlpha(Color::white(), 0.16f));
            p.Circle(mid, 70, WithAlpha(l.accent, 0.35f));
            Sparkles(p, seed, 7, 7, WithAlpha(Color::white(), 0.9f));
            break;
        default: {
            // The full-art picture: a burst of the character's colours behind a close-up
            p.RadialGradient(mid, p.height() * 0.7f, Mix(l.accent, Color::white(), 0.35f), l.bgB);
            p.Rays(mid, 18, 0.0f, WithAlpha(l.accent, 0.45f));
            p.Rays(mid, 9, 10.0f, WithAlpha(Color::white(), 0.22f));
            p.Ring(mid, 92, 6, WithAlpha(Color::white(), 0.6f));
            p.Ring(mid, 104, 2, WithAlpha(l.accent, 0.9f));
            break;
        }
    }
}

// The sign of x tells which side the eye is on and mirrors the brow. White, iris, pupil and glint
// are painted in that order, each over the one before.
void Eye(Painter& p, const Place& at, float x, const Look& l, bool angry) {
    glm::vec2 c = at(x, 2);
    p.Ellipse(c, {at(8.5f), at(7)}, Color::white());
    p.Circle(c + glm::vec2(0, at(0.5f)), at(5), l.eyes);
    p.Circle(c + glm::vec2(0, at(0.5f)), at(2.5f), Color::black());
    // Offset up and to the left for both eyes, not mirrored, so the light seems to come from one
    // side.
    p.Circle(c + glm::vec2(at(-1.8f), at(-1.8f)), at(1.4f), Color::white());
    // Brow: level for the friendly, slanted down to the middle for the rivals
    float inner = x < 0 ? -3.0f : 3.0f, outer = x < 0 ? -13.0f : 13.0f;
    // y grows downwards, so an angry brow drops from -13 at its outer end to -6 near the nose,
    // while a friendly one goes only from -12 to -11.
    float innerY = angry ? -6.0f : -11.0f, outerY = angry ? -13.0f : -12.0f;
    p.Line(at(x + inner, innerY), at(x + outer, outerY), at(3.2f), Scale(l.hair, 0.8f));
}

void Mouth(Painter& p, const Place& at, const Look& l) {
    Color lip = Mix(l.skin, C(.7f, .15f, .2f), 0.55f);
    switch (l.mouth) {
        // Angles 25 to 155 lie on the lower side of the circle, as y points down, which gives a
        // smile. The frown takes the upper side, 215 to 325, of a circle centred 24 lower, so the
        // middle of either mouth is at y = 26.
        case kSmile: p.Arc(at(0, 14), at(12), at(3.2f), 25, 155, lip); break;
        case kGrin:
            p.Shape(at(-14, 20), at(14, 36), [&](glm::vec2 q) {
                float d = SdEllipse(q, at(0, 22), {at(13), at(12)});
                // The larger of two signed distances is the overlap of two shapes: here the
                // ellipse and everything below y = 22.
                return std::max(d, at(0, 22).y - q.y);   // the lower half only
            }, [&](glm::vec2) { return C(.45f, .08f, .12f); });
            p.RoundRect(at(-10, 22), at(10, 26), at(1.5f), Color::white());
            break;
        case kSmirk: p.Line(at(-9, 27), at(10, 23), at(3.2f), lip); break;
        default: p.Arc(at(0, 38), at(12), at(3.2f), 215, 325, lip); break;
    }
}

// Painted before the head, so only the hair that reaches past the face stays visible. Styles
// without a case have nothing behind the head.
void HairBack(Painter& p, const Place& at, const Look& l) {
    switch (l.hairStyle) {
        case kLong: p.RoundRect(at(-50, -40), at(50, 70), at(30), l.hair); break;
        case kPonytail: p.Ellipse(at(50, 10), {at(16), at(38)}, l.hair); break;
        case kCurly:
            for (int i = 0; i < 11; ++i) {
                // Eleven curls from 200 to 340 degrees, an arc over the top of the head; the two
                // circles after the loop fill in the sides.
                float a = glm::radians(200.0f + i * 14.0f);
                p.Circle(at(50 * std::cos(a), 44 * std::sin(a) - 6), at(17), l.hair);
            }
            p.Circle(at(-46, 10), at(15), l.hair);
            p.Circle(at(46, 10), at(15), l.hair);
            break;
        // The hood is cloth, so it takes the outfit's colour; HairFront adds its darker rim.
        case kHood: p.Ellipse(at(0, 6), {at(62), at(70)}, l.outfit); break;
        default: break;
    }
}

void HairFront(Painter& p, const Place& at, const Look& l) {
    Color h = l.hair, shine = Mix(l.hair, Color::white(), 0.3f);
    switch (l.hairStyle) {
        case kShort:
        case kLong:
        case kPonytail:
        case kBun:
            p.Shape(at(-46, -56), at(46, -5), [&](glm::vec2 q) {
                float d = SdEllipse(q, at(0, -18), {at(45), at(38)});
                // Cuts the ellipse off below a wavy line, which makes the fringe. The line hangs
                // lowest, at y = -6, in the middle of the forehead and rises to -22 about 50 units
                // to either side. Dividing by at(16) makes the wave grow with the portrait.
                return std::max(d, q.y - at(0, -14 + 8 * std::cos((q.x - at.origin.x) / at(16))).y);
            }, [&](glm::vec2) { return h; });
            p.Arc(at(0, -14), at(34), at(3), 220, 260, shine);
            if (l.hairStyle == kBun) p.Circle(at(0, -58), at(17), h);
            break;
        case kCurly: p.Ellipse(at(0, -38), {at(40), at(18)}, h); break;
        case kSpiky:
            for (int i = 0; i < 7; ++i) {
                float x = -42 + i * 14.0f;
                // Seven spikes with x from -42 to 42. The tips reach -72 at the middle one and
                // about -57 at the outermost, so the outline is rounded.
                p.Polygon({at(x - 12, -22), at(x + 4, -72 + std::fabs(x) * 0.35f), at(x + 14, -22)}, h);
            }
            p.Ellipse(at(0, -30), {at(44), at(20)}, h);
            break;
        case kBaldBeard:
            p.Arc(at(0, -10), at(42), at(4), 200, 340, WithAlpha(Color::white(), 0.35f));
            p.Shape(at(-44, 0), at(44, 54), [&](glm::vec2 q) {
                float d = SdEllipse(q, at(0, 22), {at(40), at(30)});
                // Keeps only the part of the ellipse below y = 12, so the beard leaves the upper
                // face free.
                return std::max(d, at(0, 12).y - q.y);
            }, [&](glm::vec2) { return h; });
            // The beard has just been painted over the mouth that Mouth drew, so the lips are put
            // back on top.
            p.Ellipse(at(0, 27), {at(12), at(5)}, Mix(l.skin, C(.6f, .2f, .2f), 0.4f));
            break;
        case kMohawk:
            for (int i = 0; i < 5; ++i) {
                // Five tufts from y = -44 down to -4; each later one overlaps the one above it.
                float y = -44 + i * 10.0f;
                p.Polygon({at(-9, y + 6), at(0, y - 26), at(9, y + 6)}, h);
            }
            break;
        case kHood: p.Arc(at(0, 4), at(52), at(9), 180, 360, Scale(l.outfit, 0.7f)); break;
        case kSlick:
            p.Polygon({at(-46, -6), at(-40, -44), at(-8, -56), at(40, -46), at(47, -10), at(30, -26), at(-14, -34)}, h);
            p.Line(at(-30, -40), at(20, -46), at(2), shine);
            break;
    }
}

void Extra(Painter& p, const Place& at, const Look& l, int level) {
    switch (l.extra) {
        case kGlasses:
            p.Ring(at(-17, 2), at(11), at(3), C(.1f, .1f, .12f));
            p.Ring(at(17, 2), at(11), at(3), C(.1f, .1f, .12f));
            p.Line(at(-6, 1), at(6, 1), at(3), C(.1f, .1f, .12f));
            break;
        case kEarrings:
            p.Circle(at(-43, 24), at(4.5f), l.accent);
            p.Circle(at(43, 24), at(4.5f), l.accent);
            break;
        case kHeadband: p.Arc(at(0, -4), at(44), at(7), 195, 345, l.accent); break;
        case kBeanie:
            p.Shape(at(-48, -70), at(48, -20), [&](glm::vec2 q) {
                // Keeps the half of the ellipse above y = -24. The band painted next runs from -30
                // to -18 and covers the straight cut.
                return std::max(SdEllipse(q, at(0, -24), {at(47), at(44)}), q.y - at(0, -24).y);
            }, [&](glm::vec2) { return l.accent; });
            p.RoundRect(at(-48, -30), at(48, -18), at(5), Scale(l.accent, 0.8f));
            p.Circle(at(0, -70), at(9), Color::white());
            break;
        case kCrown:
            p.Polygon({at(-30, -38), at(-34, -72), at(-17, -56), at(0, -80), at(17, -56), at(34, -72), at(30, -38)}, l.accent);
            p.Circle(at(0, -50), at(5), C(.9f, .1f, .3f));
            break;
        case kMoustache:
            p.Ellipse(at(-9, 17), {at(10), at(4)}, l.hair);
            p.Ellipse(at(9, 17), {at(10), at(4)}, l.hair);
            break;
        case kEyepatch:
            // The strap goes first so that the patch covers it. The patch sits where the right eye
            // would be, which Face leaves out for this character.
            p.Line(at(-44, -14), at(40, 14), at(3), C(.08f, .08f, .08f));
            p.Ellipse(at(17, 3), {at(12), at(10)}, C(.08f, .08f, .08f));
            break;
        case kScar:
            p.Line(at(-22, -14), at(-12, 18), at(2.5f), C(.6f, .25f, .3f));
            break;
        default: break;
    }
    (void)level;
}

void Body(Painter& p, const Place& at, const Look& l, int level) {
    p.RoundRect(at(-12, 30), at(12, 66), at(4), Scale(l.skin, 0.88f));   // neck
    // Spans y = 56 to 200 in portrait units. With the head at 112 and scale 1 that is 168 to 312
    // on the card, so the lower part runs off the 256-high picture. It also hides the neck's lower
    // end at 66.
    p.Ellipse(at(0, 128), {at(86), at(72)}, l.outfit);
    if (level >= 1) {
        // Collar and an emblem on the chest
        p.Polygon({at(-20, 58), at(0, 88), at(20, 58)}, Scale(l.skin, 0.88f));
        p.Line(at(-22, 58), at(0, 90), at(4), l.accent);
        p.Line(at(22, 58), at(0, 90), at(4), l.accent);
    }
    if (level >= 2) {
        p.Star(at(-44, 98), at(11), at(5), 5, l.accent);
        p.Arc(at(0, 128), at(84), at(4), 200, 340, Mix(l.outfit, Color::white(), 0.4f));
    }
}

// Layers the head from back to front, and the order matters: the fringe may cover the brows, the
// beard covers the mouth, and glasses or a crown have to lie over the hair.
void Face(Painter& p, const Place& at, const Look& l, bool rival, int level) {
    HairBack(p, at, l);
    p.Ellipse(at(-42, 6), {at(7), at(10)}, Scale(l.skin, 0.92f));   // ears
    p.Ellipse(at(42, 6), {at(7), at(10)}, Scale(l.skin, 0.92f));
    p.Ellipse(at(0, 0), {at(41), at(49)}, l.skin);
    // Friendly characters blush faintly at levels 0 and 1 and more strongly from 2; rivals have no
    // blush until level 2.
    if (level >= 2 || !rival) {
        p.Circle(at(-25, 18), at(7), WithAlpha(C(1.f, .4f, .45f), level >= 2 ? 0.35f : 0.18f));
        p.Circle(at(25, 18), at(7), WithAlpha(C(1.f, .4f, .45f), level >= 2 ? 0.35f : 0.18f));
    }
    Eye(p, at, -17, l, rival);
    if (l.extra != kEyepatch) Eye(p, at, 17, l, rival);
    p.Line(at(0, 6), at(-3, 13), at(2.5f), Scale(l.skin, 0.75f));   // nose
    Mouth(p, at, l);
    HairFront(p, at, l);
    Extra(p, at, l, level);
}

} // namespace

float Hash01(uint32_t a, uint32_t b, uint32_t c) {
    // Each number is multiplied by its own large odd constant before they are combined, so
    // swapping two of them generally gives another result. The offsets keep b = 0 and c = 0 from
    // dropping out. Unsigned overflow wraps by definition, so the value is the same on every
    // platform.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    // The shifts and multiplications carry each bit's influence across the word; without them
    // neighbouring indices would give related values.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps the top 24 bits and divides by 2^24. A float holds 24 bits exactly, so nothing rounds
    // up and the largest result is 16777215/16777216, still below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

void PaintCard(Painter& p, bool player, int character, int level) {
    // Numbers past the end wrap round, so player 12 gets the look of player 2. The character must
    // not be negative, since % keeps the sign and would index before the table.
    const Look& l = player ? kPlayers[character % 10] : kOpponents[character % 4];
    // Players 0 to 9 seed with 100 to 109 and opponents 0 to 3 with 200 to 203, so no two
    // catalogue characters share a sparkle pattern.
    int seed = (player ? 100 : 200) + character;
    Background(p, l, level, seed);
    bool fullArt = level >= 3;
    Place at{{p.width() * 0.5f, fullArt ? 124.0f : 112.0f}, fullArt ? 1.3f : 1.0f};
    // A pale glow that has to come before the body, to set the figure off from the busier
    // backgrounds.
    if (level >= 2) p.Ellipse(at(0, 40), {at(80), at(100)}, WithAlpha(Color::white(), fullArt ? 0.3f : 0.2f));
    Body(p, at, l, level);
    Face(p, at, l, !player, level);
    if (fullArt) {
        // Painted after the figure, so these lie over it, whereas the level 2 sparkles belong to
        // the background.
        Sparkles(p, seed, 12, 10, Color::white());
        // A sheen across the picture, as on a foil print
        p.FillAll([&](glm::vec2 q) {
            // Vertical distance from the slanted line y = 0.8x + 120, which crosses the card's
            // middle at y = 196.8. The white is 0.22 opaque on the line, 0.11 at a distance of 9
            // and gone at 18.
            float band = std::fabs(q.x * 0.8f - q.y + 120.0f);
            return WithAlpha(Color::white(), band < 18.0f ? 0.22f * (1.0f - band / 18.0f) : 0.0f);
        });
    }
}

// The positions are written for a 192×256 canvas and do not adapt to another size, unlike those of
// PaintFrame.
void PaintCardBack(Painter& p) {
    p.VerticalGradient(C(.2f, .25f, .6f), C(.08f, .1f, .3f));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x) {
            // Every second row is shifted by half the 32-pixel spacing, so the diamonds interlock.
            // The outermost centres lie on or past the edge, which lets the pattern run off the
            // card.
            glm::vec2 c(x * 32.0f + (y % 2) * 16.0f, y * 32.0f);
            p.Polygon({c + glm::vec2(0, -9), c + glm::vec2(9, 0), c + glm::vec2(0, 9), c + glm::vec2(-9, 0)},
                      WithAlpha(Color::white(), 0.08f));
        }
    p.RoundRectOutline({10, 10}, {182, 246}, 14, 5, C(.95f, .8f, .3f));
    p.Circle({96, 128}, 46, C(.95f, .8f, .3f));
    // A smaller disc over the gold one leaves a gold ring 6 pixels wide.
    p.Circle({96, 128}, 40, C(.18f, .22f, .55f));
    p.Star({96, 128}, 32, 13, 5, C(.95f, .8f, .3f));
}

// Paints only the border and its ornaments, so a card placed underneath shows through the middle.
// The tier should be 0 to 3, because the tests below compare the number as given.
void PaintFrame(Painter& p, int tier) {
    const Color metals[] = {C(.8f, .5f, .25f), C(.8f, .82f, .88f), C(1.f, .8f, .25f), C(1.f, 1.f, 1.f)};
    Color base = metals[tier % 4];
    glm::vec2 size(static_cast<float>(p.width()), static_cast<float>(p.height()));
    glm::vec2 centre = size * 0.5f;
    auto metal = [&](glm::vec2 q) {
        if (tier == 3) {
            // Prismatic: the hue runs around the frame
            float hue = FastAtan2Degrees(q.y - centre.y, q.x - centre.x) * 2.0f + q.y;
            return Hsv(hue, 0.55f, 1.0f);
        }
        // Runs from 0 at the top left corner to 1 at the bottom right, so the metal looks lit from
        // above.
        float t = (q.x + q.y) / (size.x + size.y);
        return Mix(Mix(base, Color::white(), 0.45f), Scale(base, 0.6f), t);
    };
    p.Shape({0, 0}, size, [&](glm::vec2 q) {
        float outer = SdRoundRect(q, {1, 1}, size - glm::vec2(1), 14);
        // Leaves a band 13 pixels wide inside the outline. A point 5 deep gives max(-5, -8) = -5
        // and is painted; one 20 deep gives max(-20, 7) = 7 and is not.
        return std::max(outer, -(outer + 13));
    }, metal);
    p.RoundRectOutline({14, 14}, size - glm::vec2(14), 6, 2, WithAlpha(Scale(base, 0.45f), 0.9f));
    p.RoundRectOutline({3, 3}, size - glm::vec2(3), 12, 2, WithAlpha(Color::white(), 0.55f));
    // Corner studs, one more facet per tier
    const glm::vec2 corners[] = {{16, 16}, {size.x - 16, 16}, {16, size.y - 16}, {size.x - 16, size.y - 16}};
    for (auto c : corners) {
        p.Circle(c, 9, Scale(base, 0.55f));
        p.Star(c, 8, 3.5f, 4 + tier, tier == 3 ? Hsv(c.x + c.y, 0.6f, 1.0f) : Mix(base, Color::white(), 0.5f));
    }
    if (tier >= 2) {
        p.Star({centre.x, 8}, 11, 5, 5, tier == 3 ? Color::white() : Mix(base, Color::white(), 0.3f));
        p.Star({centre.x, size.y - 8}, 11, 5, 5, tier == 3 ? Color::white() : Mix(base, Color::white(), 0.3f));
    }
    if (tier == 3)
        for (int i = 0; i < 4; ++i) {
            // At 0.2, 0.4, 0.6 and 0.8 of the height, about 51, 102, 154 and 205 on a 256-high
            // card. An x of 7 from either side is the middle of the border.
            float y = size.y * (0.2f + 0.2f * i);
            Sparkle(p, {7, y}, 6, Color::white());
            Sparkle(p, {size.x - 7, y}, 6, Color::white());
        }
}

} // namespace velmoro::art::detail
