#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace velmoro {

// The UI event dispatcher. Every frame, in the UI events step (step 4), it lays out the UI (see
// UiDrawOrder; so grids and anchors are current for the frame's Update), reads
// the pointer (the first touch; the finger that went down is followed until it lifts) and sends:
//  - press: OnPointerDown to the top-most raycast target's press handler;
//  - movement past dragThreshold() pixels from the press, when the pressed object (or a parent)
//    has a drag handler: OnBeginDrag, then OnDrag each frame the pointer moves; the press no
//    longer counts as a click;
//  - release: OnPointerUp to the press handler, OnPointerClick when the click handler under the
//    pointer is the one under the press, then, after a drag, OnDrop to the object under the
//    pointer and OnEndDrag to the dragged object (a cancelled touch sends no click and no drop).
// Raycasts see screen-space canvases only: enabled graphics with raycastTarget on active objects,
// not under a CanvasGroup with blocksRaycasts = false; canvases in descending sortingOrder, and
// within a canvas later siblings (and children) above earlier ones. Only the top-most hit gets
// the event, never a covered one.
//
// Dispatch runs whether or not a scene has an EventSystem object; the component marks the scene's
// dispatcher for code that asks for one (EventSystem::current()).
class EventSystem final : public Behaviour {
public:
    // The first active and enabled EventSystem in the loaded scenes, if any
    static Ref<EventSystem> current();

    // Every raycast target under screenPos, top-most first (lays out the UI first if needed)
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPos);

    static float dragThreshold();

    // Dispatches this frame's pointer events now (the frame loop's UI step calls it)
    static void Process();

    EventSystem();
};

// Marks the input source of the scene's EventSystem (the pointer); present for scene data that
// builds the usual pair, no behaviour of its own
class StandaloneInputModule final : public Behaviour {};

} // namespace velmoro
