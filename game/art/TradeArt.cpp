// The trade table: the opponent's portrait medallion per mood and its press-button caps
#include "game/art/TradeArt.h"

#include <algorithm>
#include <cmath>

#include "game/art/ArtNames.h"
#include "game/art/ArtParts.h"

namespace velmoro::art {
namespace {

using namespace detail;

// Used as both width and height of the portrait page. Badge places its marks at fixed pixels of a
// 200 by 200 picture, so they don't follow a change of this size.
constexpr int kPortraitSize = 200;
// Indexed by the integer value of Mood, so the order must match the enum; the words become part of
// the page names.
const char* const kMoodNames[] = {"calm", "thinking", "pleased", "annoyed", "dealing"};
const char* const kPressNames[] = {"deny", "nego", "deal"};

constexpr Color C(float r, float g, float b) { return {r, g, b, 1.0f}; }

// The ring around the medallion says the mood at a glance
Color MoodColor(Mood mood) {
    switch (mood) {
        case Mood::Thinking: return C(.35f, .6f, 1.f);
        case Mood::Pleased: return C(.3f, .85f, .4f);
        case Mood::Annoyed: return C(.95f, .25f, .2f);
        case Mood::Dealing: return C(1.f, .78f, .2f);
        default: return C(.85f, .85f, .9f);
    }
}

// The card picture's face, where the card painter puts the head (card pixels)
glm::vec2 Head(float x, float y) { return {96.0f + x, 112.0f + y}; }

// Card y grows downward, so an innerY greater than outerY pulls the inner ends low into a frown:
// Annoyed passes -4 and -15.
void Brows(Painter& p, Color c, float innerY, float outerY, bool rightEye) {
    p.Line(Head(-19, innerY - 1), Head(-17, innerY - 1), 6, c);
    p.Line(Head(-4, innerY), Head(-30, outerY), 4.5f, c);
    if (rightEye) p.Line(Head(4, innerY), Head(30, outerY), 4.5f, c);
}

// The whites stay in place while `look` moves pupil and highlight together, which turns the gaze
// without moving the eye.
void Pupils(Painter& p, glm::vec2 look, bool rightEye) {
    for (float x : {-17.0f, 17.0f}) {
        if (x > 0 && !rightEye) continue;
        p.Ellipse(Head(x, 2), {8.5f, 7}, Color::white());
        p.Circle(Head(x, 2) + look, 4.5f, C(.12f, .1f, .1f));
        p.Circle(Head(x, 2) + look + glm::vec2(-1.6f, -1.6f), 1.3f, Color::white());
    }
}

// Paints the mood over the face of an opponent's card picture
void Expression(Painter& card, int character, Mood mood) {
    if (mood == Mood::Calm) return;
    // Column 66, row 132 is Head(-30, 20), on the cheek. It is read before any painting because
    // the Pleased blush, about 4.5 pixels away with radius 7, would tint it.
    const Color skin = UnpackColor(card.Pixels()[static_cast<size_t>(132) * card.width() + 66]);
    const Color lip = Mix(skin, C(.55f, .1f, .15f), 0.6f);
    const bool rightEye = character % 4 != 2;   // the eyepatch covers one
    // Clears the mouth area with the sampled skin colour, so it has to come before the mood's own
    // mouth is drawn.
    card.Ellipse(Head(0, 28), {16, 9.5f}, skin);
    switch (mood) {
        case Mood::Thinking:
            Pupils(card, {3.0f, -2.5f}, rightEye);
            card.Line(Head(-5, 29), Head(7, 27), 3, lip);
            break;
        case Mood::Pleased:
            // Taking the larger of the two distances intersects the ellipse with the half-plane
            // below y 23, which leaves an open grin with a flat top edge, reaching down to 36.
            card.Shape(Head(-15, 20), Head(15, 38), [](glm::vec2 q) {
                return std::max(SdEllipse(q, Head(0, 23), {14, 13}), Head(0, 23).y - q.y);
            }, [](glm::vec2) { return C(.45f, .08f, .12f); });
            card.RoundRect(Head(-11, 23), Head(11, 27), 1.5f, Color::white());
            card.Circle(Head(-26, 18), 7, WithAlpha(C(1.f, .4f, .45f), 0.4f));
            card.Circle(Head(26, 18), 7, WithAlpha(C(1.f, .4f, .45f), 0.4f));
            break;
        case Mood::Annoyed:
            Brows(card, C(.15f, .08f, .06f), -4.0f, -15.0f, rightEye);
            // The arc is centred below the mouth and only its upper part is drawn, peaking near y
            // 29 with the ends drooping to about 34.
            card.Arc(Head(0, 40), 11, 3.4f, 215, 325, lip);
            break;
        default:   // dealing: a sly, sure look
            Pupils(card, {-2.5f, 0.5f}, rightEye);
            card.Line(Head(-10, 30), Head(11, 25), 3.4f, lip);
            card.Circle(Head(12, 24), 2, lip);
            break;
    }
}

// Coordinates are portrait pixels, not card pixels. Calm falls through to the default and gets no
// badge.
void Badge(Painter& p, Mood mood) {
    const Color white = Color::white();
    switch (mood) {
        case Mood::Thinking:   // a thought cloud
            p.Circle({150, 46}, 6, white);
            p.Circle({163, 30}, 9, white);
            for (float x : {168.0f, 180.0f, 192.0f}) p.Circle({x - 12, 14}, 3.5f, C(.35f, .6f, 1.f));
            break;
        case Mood::Pleased:
            p.Star({166, 34}, 16, 5, 4, white);
            p.Star({34, 40}, 10, 3, 4, white);
            p.Star({176, 70}, 8, 2.5f, 4, white);
            break;
        case Mood::Annoyed:    // the cross of a throbbing vein
            for (int k = 0; k < 4; ++k) {
                const float a = glm::radians(45.0f + 90.0f * static_cast<float>(k));
                const glm::vec2 c(166, 36), d(std::cos(a), std::sin(a));
                // Each arc bulges toward the middle. For k = 0, a is 45 degrees, so the arc centre
                // lies 14 pixels out on that diagonal and the sweep runs from 145 to 305, whose
                // midpoint 225 points back at c.
                p.Arc(c + d * 14.0f, 8, 4, glm::degrees(a) + 100, glm::degrees(a) + 260, C(.95f, .2f, .15f));
            }
            break;
        case Mood::Dealing:    // a hand of cards held out
            for (int k = 0; k < 3; ++k) {
                // Each card sits 12 right of and 4 above the one before and overlaps it; the last
                // ends at x 192, y 182, still inside the page.
                const float x = 140 + 12.0f * static_cast<float>(k), y = 150 - 4.0f * static_cast<float>(k);
                p.RoundRect({x, y}, {x + 28, y + 40}, 4, C(.2f, .25f, .6f));
                p.RoundRectOutline({x, y}, {x + 28, y + 40}, 4, 2.5f, C(.95f, .8f, .3f));
            }
            break;
        default: break;
    }
}

// Paints the whole card off-screen, puts the mood on its face, then samples the result through a
// circle, so the portrait follows whatever PaintCard draws.
void PaintPortrait(Painter& p, int character, Mood mood) {
    Painter card(kCardWidth, kCardHeight);
    PaintCard(card, false, character, 1);
    Expression(card, character, mood);
    const std::vector<uint32_t> pixels = card.Pixels();
    // The head of the card picture in the middle of a round medallion
    const glm::vec2 centre(kPortraitSize * 0.5f), offset = Head(0, 10) - centre;
    // Gives 90, so the shadow disc of radius 99 just fits the half-width of 100.
    const float r = kPortraitSize * 0.5f - 10.0f;
    p.Circle(centre, r + 9, WithAlpha(Color::black(), 0.35f));
    // Maps medallion pixels one to one onto the card: offset is (96, 122) - (100, 100) = (-4, 22),
    // so the centre shows Head(0, 10). The clamp repeats edge pixels where the circle would reach
    // past the card.
    p.Shape(centre - r, centre + r, [&](glm::vec2 q) { return SdCircle(q, centre, r); }, [&](glm::vec2 q) {
        const glm::vec2 s = q + offset;
        const int x = std::clamp(static_cast<int>(s.x), 0, card.width() - 1);
        const int y = std::clamp(static_cast<int>(s.y), 0, card.height() - 1);
        return UnpackColor(pixels[static_cast<size_t>(y) * card.width() + x]);
    });
    // The rings go on after the picture to cover its cut edge, and the badge comes last so that it
    // lies over them.
    p.Ring(centre, r, 8, MoodColor(mood));
    p.Ring(centre, r - 5, 2, WithAlpha(Color::white(), 0.7f));
    Badge(p, mood);
}

// A round push button seen from above: a dark rim, the coloured dome and its symbol
void PaintPressCap(Painter& p, int button) {
    // Same order as kPressNames and the symbol cases below; the three must change together.
    const Color colors[] = {C(.9f, .25f, .25f), C(1.f, .75f, .15f), C(.25f, .75f, .3f)};
    const Color base = colors[button % 3], white = Color::white();
    const glm::vec2 c(64, 48);
    // The rim sits 4 pixels lower than the dome, so more of it shows underneath; its lower edge,
    // 48 + 4 + 44, lands exactly on the page height of 96.
    p.Ellipse(c + glm::vec2(0, 4), {62, 44}, Scale(base, 0.45f));
    p.Ellipse(c, {56, 38}, base);
    p.Ellipse(c + glm::vec2(-10, -10), {34, 16}, WithAlpha(white, 0.35f));
    switch (button % 3) {
        case 0:
            p.Line(c + glm::vec2(-16, -16), c + glm::vec2(16, 16), 8, white);
            p.Line(c + glm::vec2(16, -16), c + glm::vec2(-16, 16), 8, white);
            break;
        case 1:   // back and forth
            p.Line(c + glm::vec2(-18, -7), c + glm::vec2(14, -7), 6, white);
            p.Polygon({c + glm::vec2(12, -17), c + glm::vec2(26, -7), c + glm::vec2(12, 3)}, white);
            p.Line(c + glm::vec2(18, 9), c + glm::vec2(-14, 9), 6, white);
            p.Polygon({c + glm::vec2(-12, -1), c + glm::vec2(-26, 9), c + glm::vec2(-12, 19)}, white);
            break;
        default:
            p.Line(c + glm::vec2(-18, 0), c + glm::vec2(-5, 14), 8, white);
            p.Line(c + glm::vec2(-5, 14), c + glm::vec2(20, -15), 8, white);
            break;
    }
}

} // namespace

// Character 2 with Mood::Annoyed gives "portrait/o2/annoyed".
std::string OpponentPortrait(int character, Mood mood) {
    return "portrait/o" + std::to_string(character) + "/" + kMoodNames[static_cast<int>(mood)];
}

// The index wraps, so 4 names the same cap as 1; it must not be negative.
std::string PressCap(int button) { return std::string("press/") + kPressNames[button % 3]; }

// Only lists the pages; painting happens when a page's `paint` is called. The lambdas capture
// their indices by value because they outlive the loops.
std::vector<detail::TradePage> detail::TradePages() {
    std::vector<TradePage> pages;
    for (int j = 0; j < kOpponentCharacters; ++j)
        for (int m = 0; m < kMoods; ++m)
            pages.push_back({OpponentPortrait(j, static_cast<Mood>(m)), kPortraitSize, kPortraitSize,
                             [j, m](Painter& p) { PaintPortrait(p, j, static_cast<Mood>(m)); }});
    // PaintPressCap has its centre fixed at (64, 48), the middle of this 128 by 96 page.
    for (int b = 0; b < 3; ++b) pages.push_back({PressCap(b), 128, 96, [b](Painter& p) { PaintPressCap(p, b); }});
    return pages;
}

} // namespace velmoro::art
