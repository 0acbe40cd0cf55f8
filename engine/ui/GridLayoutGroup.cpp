/*
 * Arranges the child rectangles of a grid into equal cells. LayoutNow() gathers the children and
 * this object's frame, and ArrangeGrid() does the arithmetic: it settles the column and row
 * counts, aligns the occupied block within the padding, then writes anchors, size and position to
 * each cell. Positions are worked out downwards from the top-left corner and flipped to the upward
 * y axis only when written.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {

GridLayoutGroup::GridLayoutGroup() { ui_detail::Invalidate(); }
GridLayoutGroup::~GridLayoutGroup() { ui_detail::Invalidate(); }

void GridLayoutGroup::LayoutNow() {
    auto rt = GetComponent<RectTransform>();
    if (!rt) return;
    RectTransform::ParentFrame frame;
    frame.parent = &transform();
    frame.size = rt->size();
    // The frame's origin is its bottom-left corner measured from the pivot: a 400x200 rect with a
    // centred pivot gives (-200, -100).
    frame.origin = -rt->pivot() * frame.size;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform().children()) {
        // Tests the child's own active flag, so the result does not depend on whether the grid's
        // parents are active. Skipped children leave no empty cell.
        if (!child->gameObject().activeSelf()) continue;
        if (auto r = child->gameObject().GetComponent<RectTransform>()) cells.push_back(r.get());
    }
    ui_detail::ArrangeGrid(*this, frame, cells);
}

void GridLayoutGroup::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["cellSize"] = nlohmann::json::array({cellSize.x, cellSize.y});
    f["spacing"] = nlohmann::json::array({spacing.x, spacing.y});
    f["constraint"] = constraint == GridConstraint::FixedColumnCount ? "FixedColumnCount"
                      : constraint == GridConstraint::FixedRowCount  ? "FixedRowCount"
                                                                     : "Flexible";
    f["constraintCount"] = constraintCount;
}

namespace ui_detail {

void ArrangeGrid(const GridLayoutGroup& grid, const RectTransform::ParentFrame& frame,
                 const std::vector<RectTransform*>& cells) {
    const int n = static_cast<int>(cells.size());
    if (n == 0) return;
    const glm::vec2 cell = grid.cellSize, gap = grid.spacing;
    const RectOffset& pad = grid.padding;
    // Rounds up for positive b: 7 cells in 3 columns need (7 + 2) / 3 = 3 rows.
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };

    int cols = 1, rows = 1;
    switch (grid.constraint) {
    case GridConstraint::FixedColumnCount:
        cols = std::max(1, grid.constraintCount);
        rows = ceilDiv(n, cols);
        break;
    case GridConstraint::FixedRowCount:
        rows = std::max(1, grid.constraintCount);
        cols = ceilDiv(n, rows);
        break;
    case GridConstraint::Flexible: {
        // A row of k cells has only k - 1 gaps, so one gap is added to the room before dividing.
        // Width 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns. The small terms
        // absorb rounding just below a whole number and keep the divisor above zero.
        float room = frame.size.x - pad.left - pad.right + gap.x;
        cols = std::max(1, static_cast<int>((room + 0.001f) / std::max(cell.x + gap.x, 0.001f)));
        rows = ceilDiv(n, cols);
        break;
    }
    }
    const bool horizontal = grid.startAxis == GridAxis::Horizontal;
    // Rows fill first: the last row may be short; columns fill first: the last column may be
    const int usedCols = horizontal ? std::min(cols, n) : ceilDiv(n, rows);
    // Only occupied columns and rows count for alignment. Five cells filling columns first with a
    // fixed count of 4 columns get 2 rows, and so occupy 3 columns.
    const int usedRows = horizontal ? ceilDiv(n, cols) : std::min(rows, n);

    glm::vec2 needed(usedCols * cell.x + (usedCols - 1) * gap.x, usedRows * cell.y + (usedRows - 1) * gap.y);
    // Spare room turns negative when the grid is larger than the rect; an alignment of 0.5 then
    // lets it overflow equally on both sides.
    glm::vec2 spare(frame.size.x - pad.left - pad.right - needed.x, frame.size.y - pad.top - pad.bottom - needed.y);
    glm::vec2 start(pad.left + spare.x * grid.childAlignment.x, pad.top + spare.y * grid.childAlignment.y);

    const bool fromRight = grid.startCorner == GridCorner::UpperRight || grid.startCorner == GridCorner::LowerRight;
    const bool fromBottom = grid.startCorner == GridCorner::LowerLeft || grid.startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = horizontal ? i % cols : i / rows;
        int row = horizontal ? i / cols : i % rows;
        // Mirrors within the occupied block, so with 3 used columns the first cell goes to column
        // 2.
        if (fromRight) col = usedCols - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        // Offsets from the grid's top-left corner to the cell's top-left corner
        float x = start.x + col * (cell.x + gap.x);
        float y = start.y + row * (cell.y + gap.y);
        RectTransform& r = *cells[static_cast<size_t>(i)];
        // Anchors meeting in one point make sizeDelta the actual size. They are set before the
        // position, which is measured from them.
        r.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        r.SetSizeDelta(cell);
        glm::vec2 pivot = r.pivot();
        // Moves from the cell's corner to its pivot. A 100x100 cell with a centred pivot at x =
        // 110, y = 0 gets (160, -50).
        r.SetAnchoredPositionIn(frame, {x + pivot.x * cell.x, -(y + (1.0f - pivot.y) * cell.y)});
    }
}

} // namespace ui_detail
} // namespace velmoro
