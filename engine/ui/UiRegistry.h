#pragma once
// UI module internals shared by its source files (not for game code)
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace velmoro {

class Canvas;
class GameObject;
class GridLayoutGroup;

namespace ui_detail {

// A UI component was created or destroyed: the per-object component cache is stale
void Invalidate();
// Installs the UI event and reset hooks (once)
void EnsureHooks();

// A raycast target as the last layout left it, in paint order
struct HitItem {
    std::array<glm::vec2, 4> corners;   // Screen pixels: lower-left, upper-left, upper-right, lower-right
    GameObject* object;                 // Valid until the end of the frame
    int sortingOrder;
    glm::vec2 lo, hi;                   // Bounds of the corners: most misses stop there
};
// Lays out the UI and returns the raycast targets in paint order (the top-most is last)
const std::vector<HitItem>& LayoutAndHits();
// The raycast targets of the last layout
const std::vector<HitItem>& Hits();
bool Contains(const HitItem& item, glm::vec2 p);
// The draw list only when the renderer asks for it (UiDrawOrder); the raycast targets always
void LayoutPass(bool withDrawList);
// Puts a root screen canvas over the screen (its Transform)
void PlaceCanvas(const Canvas& canvas);
// Places `cells` (the grid's active children with a RectTransform, in order) in `frame`, the grid's
// own rect as its children see it
void ArrangeGrid(const GridLayoutGroup& grid, const RectTransform::ParentFrame& frame,
                 const std::vector<RectTransform*>& cells);
// Runtime::Reset: forget every cached object
void DropAll();

} // namespace ui_detail
} // namespace velmoro
