#pragma once
// UI module internals shared by its source files (not for game code)
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace velmoro {

class Canvas;
class GameObject;
class Graphic;
class GridLayoutGroup;
class Transform;

namespace ui_detail {

// A UI component was created or destroyed: the per-object component cache is stale
void Invalidate();
// Installs the UI event and reset hooks and the transform change listener (once)
void EnsureHooks();
// The element on this Transform changed its rect: it and everything under it are laid out again
void Changed(Transform& t);

// A screen graphic as the last layout left it, in paint order. Whether it takes the pointer now
// (enabled, raycastTarget) is read from the graphic when a point falls inside it.
struct HitItem {
    glm::vec2 lo{0.0f}, hi{0.0f};         // Bounds of the corners: most misses stop there
    std::array<glm::vec2, 4> corners{};   // Screen pixels: lower-left, upper-left, upper-right, lower-right
    GameObject* object = nullptr;         // Valid until the end of the frame
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    bool blocks = true;   // No CanvasGroup above lets raycasts through
};
// Lays out the UI and returns the screen graphics in paint order (the top-most is last)
const std::vector<HitItem>& LayoutAndHits();
// The screen graphics of the last layout
const std::vector<HitItem>& Hits();
bool Contains(const HitItem& item, glm::vec2 p);
// The item takes the pointer at p: inside, and a raycast target that is on
bool HitInBounds(const HitItem& item, glm::vec2 p);
inline bool Hit(const HitItem& item, glm::vec2 p) {
    if (p.x < item.lo.x || p.y < item.lo.y || p.x > item.hi.x || p.y > item.hi.y) return false;
    return HitInBounds(item, p);
}
// The draw list only when the renderer asks for it (UiDrawOrder); the raycast targets always
void LayoutPass(bool withDrawList);
// Puts a root screen canvas over the screen (its Transform)
void PlaceCanvas(const Canvas& canvas);
// Places `cells` (the grid's active children with a RectTransform, in order) in `frame`, the grid's
// own rect as its children see it
void ArrangeGrid(const GridLayoutGroup& grid, const RectTransform::ParentFrame& frame,
                 const std::vector<RectTransform*>& cells);
// Listens to the transforms the layout watches (EnsureHooks installs it)
void InstallChangeListener();
// How many times an element was laid out since the program started (each element of a changed
// subtree counts once per pass)
uint64_t NodesLaidOut();
// Runtime::Reset: forget every cached object
void DropAll();

} // namespace ui_detail
} // namespace velmoro
