#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/path/SplinePath.h"
#include "engine/render/DrawBuilder.h"
#include "engine/render/PathRibbon.h"

// The ground pass: what everything else stands on is painted first, among itself far to near. Track
// ribbons are ground; so is every renderer with a negative sortingOrder (the trade table), whose
// items the world pass marks as ground (DrawWorld.cpp).
//
// A ribbon costs a software rasteriser per triangle and per screen tile each one touches, and long
// thin triangles across the road touch the most, so a ribbon has rows only where its path bends
// enough to show: a row is left out where the chord past it strays less than half a pixel at its
// depth. A straight stretch of a stripe band is one quad, however near.

namespace velmoro::drawing {

namespace {

// Rows one unit apart along the path: on a bend of radius 20 the chord between two neighbours
// strays 0.006 units from the curve, under half a pixel down to about 4 units in front of the camera
constexpr float kRowSpacing = 1.0f;
// How far (in the list's pixels) a chord may stray from the rows it stands for
constexpr float kStrayPixels = 0.5f;
// Chords of a straight stretch stray by rounding only: split them in the middle, so the tree of a
// long straight path stays shallow
constexpr float kStraight = 1e-5f;
// A stripe shorter than this on screen (list pixels) is drawn together with its neighbour
constexpr float kThinStripe = 3.0f;

RibbonRows::Row Along(const RibbonRows& rows, uint32_t a, uint32_t b, float distance) {
    float da = rows.DistanceOf(a), db = rows.DistanceOf(b);
    float t = db > da ? std::clamp((distance - da) / (db - da), 0.0f, 1.0f) : 0.0f;
    // Not normalised: the point at any offset across then lies on the chord at that offset
    return {glm::mix(rows.rows[a].position, rows.rows[b].position, t), glm::mix(rows.rows[a].right, rows.rows[b].right, t)};
}

} // namespace

const RibbonRows& DrawBuilder::RowsOf(const SplinePath& path, float reach) {
    RibbonRows& r = cache_.ribbons[&path];
    r.lastBuild = cache_.builds;
    glm::mat4 placement = path.transform().localToWorldMatrix();
    if (r.points == path.points() && r.type == path.type() && r.placement == placement && r.reach == reach &&
        r.length == path.length() && !r.rows.empty())
        return r;
    r.points = path.points();
    r.type = path.type();
    r.placement = placement;
    r.reach = reach;
    r.length = path.length();
    const uint32_t n = std::max(1u, static_cast<uint32_t>(std::ceil(r.length / kRowSpacing)));
    r.spacing = r.length / static_cast<float>(n);
    r.rows.assign(n + 1, {});
    for (uint32_t k = 0; k <= n; ++k) {
        SplineSample sample = path.Evaluate(r.DistanceOf(k));
        r.rows[k].position = sample.position;
        r.rows[k].right = sample.right;
    }
    // The tree of chords, from the whole path down to neighbouring rows
    struct Chord {
        uint32_t from, to;
        uint32_t* split;
    };
    r.root = RibbonRows::kNone;
    std::vector<Chord> todo{{0, n, &r.root}};
    while (!todo.empty()) {
        Chord c = todo.back();
        todo.pop_back();
        if (c.to - c.from < 2) continue;
        const RibbonRows::Row &a = r.rows[c.from], &b = r.rows[c.to];
        float most = -1.0f;
        uint32_t at = c.from + 1;
        for (uint32_t k = c.from + 1; k < c.to; ++k) {
            float t = static_cast<float>(k - c.from) / static_cast<float>(c.to - c.from);
            glm::vec3 dp = r.rows[k].position - glm::mix(a.position, b.position, t);
            glm::vec3 dr = (r.rows[k].right - glm::mix(a.right, b.right, t)) * reach;
            // At either edge; in between it strays less
            float stray = std::max(glm::length(dp + dr), glm::length(dp - dr));
            if (stray > most) {
                most = stray;
                at = k;
            }
        }
        if (most < kStraight) at = c.from + (c.to - c.from) / 2;
        r.rows[at].deviation = most;
        *c.split = at;
        todo.push_back({c.from, at, &r.rows[at].split[0]});
        todo.push_back({at, c.to, &r.rows[at].split[1]});
    }
    return r;
}

void DrawBuilder::KeepRows(const RibbonRows& rows, uint32_t from, uint32_t to, uint32_t split) {
    ribbonChords_.assign(1, {from, to, split});
    // A row's nearest and farthest view depths across the ribbon
    auto depths = [&](uint32_t k) {
        const RibbonRows::Row& row = rows.rows[k];
        float z = Depth(row.position), across = std::fabs((invRot_ * row.right).z) * rows.reach;
        return glm::vec2(z - across, z + across);
    };
    while (!ribbonChords_.empty()) {
        auto [a, b, m] = ribbonChords_.back();
        ribbonChords_.pop_back();
        if (m != RibbonRows::kNone) {
            const RibbonRows::Row& mid = rows.rows[m];
            glm::vec2 za = depths(a), zb = depths(b);
            float nearest = std::min(za.x, zb.x) - mid.deviation, farthest = std::max(za.y, zb.y) + mid.deviation;
            // Chords wholly behind the camera or past the far plane are not looked at closer
            bool seen = farthest >= near_ && nearest <= far_;
            if (seen && mid.deviation * PixelsPerUnit(std::max(near_, nearest)) > kStrayPixels) {
                ribbonChords_.push_back({m, b, mid.split[1]});
                ribbonChords_.push_back({a, m, mid.split[0]});
                continue;
            }
        }
        ribbonRows_.push_back(b);
    }
}

void DrawBuilder::RibbonLine(const RibbonRows& rows, float d0, float d1) {
    ribbonLine_.clear();
    ribbonAt_.clear();
    const std::vector<uint32_t>& kept = ribbonRows_;
    // The first kept row past d0 (the first kept row is the path's start)
    size_t k = std::upper_bound(kept.begin(), kept.end(), d0,
                                [&](float d, uint32_t row) { return d < rows.DistanceOf(row); }) - kept.begin();
    k = std::clamp<size_t>(k, 1, kept.size() - 1);
    ribbonLine_.push_back(Along(rows, kept[k - 1], kept[k], d0));
    ribbonAt_.push_back(d0);
    for (; k + 1 < kept.size() && rows.DistanceOf(kept[k]) < d1; ++k) {
        ribbonLine_.push_back(rows.rows[kept[k]]);
        ribbonAt_.push_back(rows.DistanceOf(kept[k]));
    }
    ribbonLine_.push_back(Along(rows, kept[k - 1], kept[k], d1));
    ribbonAt_.push_back(d1);
}

void DrawBuilder::Ribbon(const SplinePath& path) {
    if (!path.gameObject().activeInHierarchy() || path.length() <= 0 || path.points().size() < 2) return;
    PathRibbon defaults;
    const PathRibbon* style = &defaults;
    Ref<PathRibbon> own = path.GetComponent<PathRibbon>();
    if (own) style = own.get();
    if (!style->visible || style->width <= 0) return;
    const float half = style->width * 0.5f, edge = std::max(0.0f, style->edgeWidth), reach = half + edge;
    const RibbonRows& rows = RowsOf(path, reach);
    ribbonRows_.assign(1, 0);
    KeepRows(rows, 0, static_cast<uint32_t>(rows.rows.size() - 1), rows.root);

    const float stripe = std::max(0.5f, style->stripeLength);
    const int bands = static_cast<int>(std::ceil(rows.length / stripe));
    ribbonRuns_.clear();
    float nearestBand = far_;
    bool kerbsOpen = false;
    // A point of the path's middle line, from the rows, and how long a stretch of it is on screen
    auto middleAt = [&](float d) {
        uint32_t k = std::min(static_cast<uint32_t>(rows.rows.size() - 2), static_cast<uint32_t>(d / rows.spacing));
        return Along(rows, k, k + 1, d).position;
    };
    auto onScreen = [&](float d0, float d1) {
        glm::vec3 a = ToView(middleAt(d0)), b = ToView(middleAt(d1));
        return a.z < near_ || b.z < near_ ? std::numeric_limits<float>::max() : glm::length(Project(a) - Project(b));
    };
    for (int b = 0; b < bands;) {
        float d0 = static_cast<float>(b) * stripe, d1 = std::min(rows.length, d0 + stripe);
        // Far away, where a stripe is a pixel or so long on screen, a pair of them is one quad
        // shaded from the one colour to the other: half the triangles, and they still alternate
        const bool pair = b % 2 == 0 && b + 1 < bands && onScreen(d0, d1) < kThinStripe &&
                          onScreen(d1, std::min(rows.length, d1 + stripe)) < kThinStripe;
        if (pair) d1 = std::min(rows.length, d1 + stripe);
        const Color color = b % 2 == 0 ? style->color : style->stripeColor;
        b += pair ? 2 : 1;
        RibbonLine(rows, d0, d1);
        // Whole bands behind the camera or past the far plane cost nothing more
        bool anyInFront = false, anyBeforeFar = false;
        for (const RibbonRows::Row* row : {&ribbonLine_.front(), &ribbonLine_.back()}) {
            float z = Depth(row->position);
            anyInFront |= z + reach >= near_;
            anyBeforeFar |= z - reach <= far_;
        }
        // Far away a kerb is thinner than a pixel or two and is left out
        float nearest = std::max(near_, std::min(Depth(ribbonLine_.front().position), Depth(ribbonLine_.back().position)));
        bool kerbs = edge * PixelsPerUnit(nearest) >= 2.0f;
        if (!anyInFront || !anyBeforeFar) {
            kerbsOpen = false;
            continue;
        }

        // Where there are kerbs the road runs on under them, to their middle: the kerbs' rows need
        // not meet the bands' ends, and no seam between the two can open
        float across = kerbs ? half + edge * 0.5f : half;
        Begin(DrawLayer::World, DrawKind::Solid, path.name(), color);
        for (size_t r = 0; r < ribbonLine_.size(); ++r) {
            const RibbonRows::Row& row = ribbonLine_[r];
            Color shade = pair ? Lerp(style->color, style->stripeColor, (ribbonAt_[r] - d0) / (d1 - d0)) : color;
            Add(ToView(row.position - row.right * across), {0, 0}, shade);
            Add(ToView(row.position + row.right * across), {0, 0}, shade);
        }
        for (uint32_t r = 0; r + 1 < ribbonLine_.size(); ++r) {
            uint32_t a = r * 2, n = a + 2;
            Tri(a, n, n + 1);
            Tri(a, n + 1, a + 1);
        }
        float depth = Depth(middleAt((d0 + d1) * 0.5f));
        // Kerbs only beside the bands drawn (one off screen needs none)
        bool drawn = End(true, depth, 0, true);
        if (drawn) nearestBand = std::min(nearestBand, depth);
        if (drawn && kerbs && kerbsOpen) ribbonRuns_.back().y = d1;
        else if (drawn && kerbs) ribbonRuns_.emplace_back(d0, d1);
        kerbsOpen = drawn && kerbs;
    }
    if (ribbonRuns_.empty()) return;
    // The kerbs of all bands as one strip each side, over the bands' ends (so painted after them),
    // with rows only where the path bends: their colour does not change from band to band
    Begin(DrawLayer::World, DrawKind::Solid, path.name(), style->edgeColor);
    const float offsets[4] = {-reach, -half, half, reach};
    for (const glm::vec2& run : ribbonRuns_) {
        RibbonLine(rows, run.x, run.y);
        const uint32_t first = static_cast<uint32_t>(scratch_.size());
        for (const RibbonRows::Row& row : ribbonLine_)
            for (float offset : offsets) Add(ToView(row.position + row.right * offset), {0, 0}, style->edgeColor);
        for (uint32_t r = 0; r + 1 < ribbonLine_.size(); ++r)
            for (uint32_t side = 0; side < 4; side += 2) {
                uint32_t a = first + r * 4 + side, n = a + 4;
                Tri(a, n, n + 1);
                Tri(a, n + 1, a + 1);
            }
    }
    End(true, nearestBand, 0, true);
}

} // namespace velmoro::drawing
