/*
 * Turns one laid-out UI graphic into draw items, for a canvas on screen or in the world. UiGraphic
 * is the entry: it settles colour, layer and depth, then branches to text, raw image or image.
 * Image geometry is added between Begin and End, while UiText ends an item for each line it draws.
 * Text is first broken and placed by LayoutText, which FittedLineHeight calls repeatedly to find a
 * size, leaving the chosen layout in the lines_ member that UiText reads next.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/DrawBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"

// UI canvases: screen canvases in their paint order (backdrops before the world, the rest after it)
// and world canvases, each of which sorts among the world as one item.

namespace velmoro::drawing {

// Breaks text at newlines and, when wrapping, at spaces, then places the lines with y pointing up
// from the bottom of the box. Line widths scale linearly with lineHeight, since measure gives them
// per unit of height.
void LayoutText(const std::string& text, float lineHeight, glm::vec2 box, TextAlignment alignment, bool wrap,
                const TextMeasure& measure, const std::string& font, std::vector<LineBox>& out) {
    out.clear();
    auto width = [&](const std::string& s) { return measure(font, s) * lineHeight; };
    size_t start = 0;
    // The <= lets empty text, or text ending in a newline, still yield a last empty line, so its
    // height counts in the block.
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
                // The test for an empty line lets a word wider than the box stand alone and
                // overflow; words are not split.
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
    // Alignment counts along rows from top left: 5 gives column 2 and row 1, so right and middle.
    // With a box 100 high and two lines of 20, the middle row has top = (100 + 40) / 2 = 70, and
    // the lines start at y 50 and 30.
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

bool LinesFit(const std::vector<LineBox>& lines, float lineHeight, glm::vec2 box) {
    constexpr float kSlack = 0.5f;   // half a unit: rounding, not overflow
    if (lineHeight * static_cast<float>(lines.size()) > box.y + kSlack) return false;
    for (const LineBox& l : lines)
        if (l.width > box.x + kSlack) return false;
    return true;
}

// Whichever way this returns, lines holds the layout for the returned height, because each call of
// fits overwrites it.
float FittedLineHeight(const TextLabel& label, glm::vec2 box, const TextMeasure& measure, std::vector<LineBox>& lines) {
    const float wanted = label.fontSize * TextScale(), floor = label.fontSize * kTextFitFloor;
    auto fits = [&](float h) {
        LayoutText(label.text, h, box, label.alignment, label.wordWrap, measure, label.font, lines);
        return LinesFit(lines, h, box);
    };
    // Most labels fit as they are: one layout, kept for drawing
    if (fits(wanted) || wanted <= floor) return wanted;
    // Text too big even at the floor keeps the floor size and overflows the box.
    if (!fits(floor)) return floor;
    // Wrapping makes fitting step-wise, not smooth: the largest fitting size to a twentieth of a unit
    float lo = floor, hi = wanted;
    // Throughout, lo is a height that fits and hi one that did not. A gap of 10 takes 8 halvings,
    // each a full layout.
    while (hi - lo > 0.05f) {
        const float mid = 0.5f * (lo + hi);
        (fits(mid) ? lo : hi) = mid;
    }
    // The last height tried may have been one that failed, so lines is laid out again for lo.
    fits(lo);
    return lo;
}

void DrawBuilder::UiGraphic(const UiDrawItem& it, bool world) {
    Graphic* g = it.graphic;
    if (!g) return;
    Color color = g->color;
    // The item's alpha replaces the graphic's own instead of multiplying it.
    color.a = it.alpha;
    if (it.dimmed) color = Mul(color, kDimmed);
    float depth = 0;
    int order = it.sortingOrder;
    // Depth comes from the canvas, not the graphic, so graphics of one world canvas tie on depth.
    if (world) depth = Depth(it.canvas->transform().position());
    const Corners& c = it.corners;
    DrawLayer layer = world ? DrawLayer::World : DrawLayer::Ui;
    int n = world ? Subdivisions(c) : 1;

    if (auto* label = KindCast<TextLabel>(g)) {
        UiText(*label, c, color, world, depth, order);
        return;
    }
    if (auto* raw = KindCast<RawImage>(g)) {
        Begin(layer, raw->texture ? DrawKind::Textured : DrawKind::Solid, g->name(), color);
        item_.texture = raw->texture;
        Patch(world, c, raw->uvRect, color, n);
        End(world, depth, order);
        return;
    }
    auto* image = KindCast<Image>(g);
    TexturePtr texture = image && image->sprite ? image->sprite->texture : nullptr;
    Begin(layer, texture ? DrawKind::Textured : DrawKind::Solid, g->name(), color);
    item_.texture = texture;
    Rect uv = image && image->sprite ? SpriteUv(*image->sprite) : Rect{0, 0, 1, 1};
    glm::vec2 s(0, 1), t(0, 1);
    if (image && image->preserveAspect && image->sprite) FitAspect(*image, uv, s, t);
    if (image && image->type == ImageType::Filled) {
        if (image->fillMethod == FillMethod::Horizontal || image->fillMethod == FillMethod::Vertical) {
            Rect f = image->filledRegion();
            // The fill is a fraction of the current s range: s = (0.25, 0.75) with f.x = 0 and
            // f.width = 0.5 becomes (0.25, 0.5).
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

// Narrows s or t about the middle to match the sprite's proportions; both stay as they were
// without a texture or with an empty rect. A square sprite in a 200 by 100 rect gives k = 0.5 and
// s = (0.25, 0.75).
void DrawBuilder::FitAspect(const Image& image, const Rect& uv, glm::vec2& s, glm::vec2& t) const {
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

// Builds a triangle fan around a pivot in the unit square, which s and t then map into the
// graphic. Angles are in degrees, counter-clockwise from the right.
void DrawBuilder::RadialFill(const Image& image, bool world, const Corners& c, Rect uv, Color color, glm::vec2 s, glm::vec2 t) {
    float amount = image.fillAmount();
    if (amount <= 0) return;
    // The second modulo brings negative origins into range: -1 becomes 3.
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
    // Follows a ray from the pivot to the nearest side of the square. The thresholds matter for a
    // pivot on a side: at 180 degrees the sine rounds to a tiny non-zero value, and dividing a
    // zero distance by it would collapse the point onto the pivot.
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
    // Corners inside the sweep need their own fan points, or a triangle's outer edge would cut
    // across them.
    for (auto q : corner) {
        glm::vec2 d = q - pivot;
        if (glm::length(d) < 1e-6f) continue;
        float a = glm::degrees(std::atan2(d.y, d.x));
        // atan2 stays within -180 to 180 but the sweep may not, so whole turns are tried. A full
        // counter-clockwise sweep from -90 to 270 meets the bottom left corner, at -135, as 225.
        for (int wrap = -2; wrap <= 2; ++wrap) {
            float w = a + 360.0f * wrap;
            if ((cw && w < start && w > end) || (!cw && w > start && w < end)) angles.push_back(w);
        }
    }
    // The start angle stays first; only the corners are sorted, in the direction of the sweep.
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

void DrawBuilder::UiText(const TextLabel& label, const Corners& c, Color color, bool world, float depth, int order) {
    if (label.text.empty()) return;
    Ref<RectTransform> rt = label.rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (r.width <= 0 || r.height <= 0) return;
    const float lineHeight = FittedLineHeight(label, {r.width, r.height}, measure_, lines_);
    // The rect's own axes, per local unit, through its corners
    glm::vec3 origin = c[0], ex = (c[3] - c[0]) / r.width, ey = (c[1] - c[0]) / r.height;
    for (const LineBox& line : lines_) {
        // Blank lines draw nothing but still take up their height, as positions were fixed during
        // layout.
        if (line.text.find_first_not_of(' ') == std::string::npos) continue;
        glm::vec3 lo = origin + ex * line.min.x + ey * line.min.y;
        glm::vec3 w = ex * line.width, h = ey * lineHeight;
        // Corners run bottom left, top left, top right, bottom right, the order in which c is read
        // above.
        TextItem(line.text, label.font, {lo, lo + h, lo + h + w, lo + w}, color, world, label.name());
        End(world, depth, order);
    }
}

} // namespace velmoro::drawing
