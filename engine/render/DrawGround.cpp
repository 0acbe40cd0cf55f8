#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/path/SplinePath.h"
#include "engine/render/DrawBuilder.h"
#include "engine/render/PathRibbon.h"

// The ground pass: what everything else stands on is painted first, among itself far to near. Track
// ribbons are ground; so is every renderer with a negative sortingOrder (the trade table), whose
// items the world pass marks as ground (DrawWorld.cpp).

namespace velmoro::drawing {

const RibbonRows& DrawBuilder::RowsOf(const SplinePath& path, float stripe) {
    RibbonRows& r = cache_.ribbons[&path];
    r.lastBuild = cache_.builds;
    glm::mat4 placement = path.transform().localToWorldMatrix();
    if (r.points == path.points() && r.type == path.type() && r.placement == placement && r.stripe == stripe &&
        !r.rows.empty())
        return r;
    r.points = path.points();
    r.type = path.type();
    r.placement = placement;
    r.stripe = stripe;
    r.rows.clear();
    r.bandStart.clear();
    r.bandMiddle.clear();
    int bands = static_cast<int>(std::ceil(path.length() / stripe));
    for (int b = 0; b < bands; ++b) {
        float d0 = b * stripe, d1 = std::min(path.length(), d0 + stripe);
        // Rows two units apart: on a curve of radius 20 a chord strays 0.025 units from it
        int rows = std::max(1, static_cast<int>(std::ceil((d1 - d0) / 2.0f)));
        r.bandStart.push_back(static_cast<uint32_t>(r.rows.size()));
        for (int k = b == 0 ? 0 : 1; k <= rows; ++k) {
            SplineSample sample = path.Evaluate(d0 + (d1 - d0) * k / rows);
            r.rows.push_back({sample.position, sample.right});
        }
        r.bandMiddle.push_back(path.EvaluatePosition((d0 + d1) * 0.5f));
    }
    return r;
}

void DrawBuilder::Ribbon(const SplinePath& path) {
    if (!path.gameObject().activeInHierarchy() || path.length() <= 0 || path.points().size() < 2) return;
    PathRibbon defaults;
    const PathRibbon* style = &defaults;
    Ref<PathRibbon> own = path.GetComponent<PathRibbon>();
    if (own) style = own.get();
    if (!style->visible || style->width <= 0) return;
    const RibbonRows& rows = RowsOf(path, std::max(0.5f, style->stripeLength));
    float half = style->width * 0.5f, edge = std::max(0.0f, style->edgeWidth);
    const float offsets[6] = {-(half + edge), -half, -half, half, half, half + edge};
    for (size_t b = 0; b < rows.bandStart.size(); ++b) {
        // A band starts on the previous band's last row, so neighbours share their edge
        uint32_t first = b == 0 ? 0 : rows.bandStart[b] - 1;
        uint32_t last = b + 1 < rows.bandStart.size() ? rows.bandStart[b + 1] - 1 : static_cast<uint32_t>(rows.rows.size()) - 1;
        // Whole bands behind the camera or past the far plane cost nothing more
        bool anyInFront = false, anyBeforeFar = false;
        for (uint32_t k : {first, last}) {
            float z = Depth(rows.rows[k].position);
            anyInFront |= z + half + edge >= near_;
            anyBeforeFar |= z - half - edge <= far_;
        }
        if (!anyInFront || !anyBeforeFar) continue;
        Color color = b % 2 == 0 ? style->color : style->stripeColor;
        // Far away a band is a sliver: its inner rows and kerbs would only add triangles
        // (which a software rasteriser pays for) smaller than a pixel
        float nearest = std::max(near_, std::min(Depth(rows.rows[first].position), Depth(rows.rows[last].position)));
        float pixels = PixelsPerUnit(nearest);
        bool kerbs = edge * pixels >= 2.0f;
        uint32_t stride = 2.0f * pixels >= 12.0f ? 1 : last - first;
        Begin(DrawLayer::World, DrawKind::Solid, path.name(), color);
        uint32_t rowCount = 0;
        for (uint32_t k = first; k <= last; k = k == last ? last + 1 : std::min(last, k + stride)) {
            const RibbonRows::Row& row = rows.rows[k];
            for (int i = 0; i < 6; ++i)
                Add(ToView(row.position + row.right * offsets[i]), {0, 0}, i == 0 || i == 1 || i == 4 || i == 5 ? style->edgeColor : color);
            ++rowCount;
        }
        for (uint32_t r = 0; r + 1 < rowCount; ++r)
            for (uint32_t k = 0; k < 6; k += 2) {
                if ((edge <= 0 || !kerbs) && k != 2) continue;
                uint32_t a = r * 6 + k, n = a + 6;
                Tri(a, n, n + 1);
                Tri(a, n + 1, a + 1);
            }
        End(true, Depth(rows.bandMiddle[b]), 0, true);
    }
}

} // namespace velmoro::drawing
