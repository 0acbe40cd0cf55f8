#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace velmoro {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class GridConstraint {
    Flexible,           // As many columns as fit the width
    FixedColumnCount,   // constraintCount columns
    FixedRowCount,      // constraintCount rows
};

enum class GridAxis { Horizontal, Vertical };   // Fill rows first / columns first

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };

// Lays out the active children that have a RectTransform as a grid of cells, in child order from
// startCorner: each child is anchored at the top-left corner of this rect, sized cellSize and
// placed in its cell. When the grid is smaller than the rect it is placed by childAlignment
// (fractions of the spare room: (0, 0) upper-left, (0.5, 0.5) centred, (1, 1) lower-right).
// Runs in the UI layout pass every frame (before the children's own layout), and at once by
// LayoutNow().
class GridLayoutGroup final : public Behaviour {
public:
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    RectOffset padding;
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    glm::vec2 childAlignment{0.0f, 0.0f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void LayoutNow();

    void Inspect(nlohmann::json& fields) const override;

    GridLayoutGroup();
    ~GridLayoutGroup() override;
};

} // namespace velmoro
