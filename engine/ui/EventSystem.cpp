/*
 * Turns the touches of a frame into handler calls on UI objects. Process() lays out the UI, then
 * starts, continues or ends a single gesture held in one shared PointerState. Press() picks the
 * press, click and drag targets once, and Move() and Release() keep using them, while Aim()
 * refreshes what lies under the pointer. Targets are found by bubbling up from the top-most hit,
 * and eligibility is tested again at each send, so a handler disabled in mid-gesture gets no
 * further calls.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {

namespace {

// The one pointer the UI follows: the finger that went down first, until it lifts
struct PointerState {
    bool down = false;
    int fingerId = -1;
    PointerEventData data;
    Ref<GameObject> clickTarget;   // Object whose click handler was under the press
    float dragThreshold = 10.0f;
};

PointerState& P() {
    static PointerState p;
    return p;
}

// A Behaviour must be enabled as well as active; any other component only needs an active object.
bool Eligible(Component& c) {
    if (auto* b = KindCast<Behaviour>(&c)) return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

template <class H>
H* HandlerOn(GameObject& g) {
    // With several eligible handlers of one type on an object, only the first in component order
    // is called.
    for (auto& c : g.components())
        if (auto* h = ComponentCast<H>(c.get()); h && Eligible(*c)) return h;
    return nullptr;
}

// The object or its nearest parent with a handler of type H
template <class H>
Ref<GameObject> Bubble(const Ref<GameObject>& start) {
    if (!start) return {};
    for (Transform* t = &start->transform(); t; t = t->parent())
        if (HandlerOn<H>(t->gameObject())) return Ref<GameObject>(&t->gameObject());
    return {};
}

// Calls H's handler on exactly that object, if it is still there and still has one
template <class H, class F>
void Send(const Ref<GameObject>& target, F call) {
    if (!target) return;
    if (H* h = HandlerOn<H>(*target)) call(*h);
}

// Against this frame's layout (Process lays out first)
RaycastResult TopHit(glm::vec2 pos) {
    // The hit list is walked from its end, as in RaycastAll(), so the last entry containing the
    // point wins. A miss gives a result with an empty gameObject.
    const auto& hits = ui_detail::Hits();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (ui_detail::Hit(*it, pos)) return RaycastResult{Ref<GameObject>(it->object), pos, it->sortingOrder};
    return RaycastResult{{}, pos, 0};
}

void Aim(PointerEventData& d, const Touch& t) {
    d.position = t.position;
    d.delta = t.deltaPosition;
    d.pointerCurrentRaycast = TopHit(t.position);
    d.pointerEnter = d.pointerCurrentRaycast.gameObject;
}

void Press(const Touch& t) {
    auto& p = P();
    p.down = true;
    p.fingerId = t.fingerId;
    // Starts the gesture from fresh event data, so no target or flag of the last one carries over.
    // The drag threshold lives outside the data and is kept.
    p.data = PointerEventData{};
    PointerEventData& d = p.data;
    d.pointerId = t.fingerId;
    Aim(d, t);
    // Aim() copied the touch's delta; a press reports no movement.
    d.delta = glm::vec2(0.0f);
    d.pressPosition = t.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.rawPointerPress = d.pointerCurrentRaycast.gameObject;
    d.eligibleForClick = true;
    d.clickCount = 0;

    Ref<GameObject> downTarget = Bubble<IPointerDownHandler>(d.rawPointerPress);
    p.clickTarget = Bubble<IPointerClickHandler>(d.rawPointerPress);
    // With no press handler in the chain, the click target stands in as pointerPress, so an up
    // handler on that object still gets OnPointerUp.
    d.pointerPress = downTarget ? downTarget : p.clickTarget;
    // The drag target is chosen by IDragHandler alone. Begin and end handlers are called only if
    // they sit on that same object; one on a different parent is not looked for.
    d.pointerDrag = Bubble<IDragHandler>(d.rawPointerPress);
    Send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void Move(const Touch& t) {
    auto& p = P();
    PointerEventData& d = p.data;
    Aim(d, t);
    if (!d.pointerDrag) return;
    if (!d.dragging) {
        // The distance is measured from the press, not from the last frame, so slow movement adds
        // up. With a threshold of 10, going from (100, 100) to (106, 108) is exactly 10 and starts
        // the drag.
        if (glm::length(d.position - d.pressPosition) < p.dragThreshold) return;
        d.dragging = true;
        d.eligibleForClick = false;
        Send<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    // The frame that starts a drag sends OnBeginDrag and then OnDrag.
    Send<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(const Touch& t, bool canceled) {
    auto& p = P();
    PointerEventData& d = p.data;
    Aim(d, t);
    Send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Both ends are compared after bubbling, so pressing a button's label and lifting over its
    // icon still clicks the button.
    if (!canceled && d.eligibleForClick && p.clickTarget &&
        Bubble<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject) == p.clickTarget) {
        d.clickCount = 1;
        Send<IPointerClickHandler>(p.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        if (!canceled)
            Send<IDropHandler>(Bubble<IDropHandler>(d.pointerCurrentRaycast.gameObject),
                               [&](IDropHandler& h) { h.OnDrop(d); });
        Send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // The gesture is closed only after the handlers have run, so OnDrop and OnEndDrag still see
    // dragging as true.
    p.down = false;
    p.fingerId = -1;
    p.clickTarget.Reset();
    d.dragging = false;
}

void ResetPointer() { P() = PointerState{}; }

} // namespace

namespace ui_detail {

void EnsureHooks() {
    InstallChangeListener();
    // Each EventSystem, Canvas and Graphic constructor comes through here, hence AddHookOnce.
    // Dispatch therefore needs no EventSystem object.
    Runtime::Get().AddHookOnce(Runtime::Hook::UiEvents, [] { EventSystem::Process(); });
    Runtime::Get().AddHookOnce(Runtime::Hook::Reset, [] {
        ResetPointer();
        DropAll();
    });
}

} // namespace ui_detail

EventSystem::EventSystem() { ui_detail::EnsureHooks(); }

Ref<EventSystem> EventSystem::current() {
    for (auto& es : FindObjectsOfType<EventSystem>())
        if (es->isActiveAndEnabled()) return es;
    return {};
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPos) {
    std::vector<RaycastResult> out;
    const auto& hits = ui_detail::LayoutAndHits();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (ui_detail::Hit(*it, screenPos))
            out.push_back(RaycastResult{Ref<GameObject>(it->object), screenPos, it->sortingOrder});
    return out;
}

float EventSystem::dragThreshold() { return P().dragThreshold; }

void EventSystem::Process() {
    // Every frame, pointer or not: grids and anchors stay current for code that reads positions
    ui_detail::LayoutPass(false);
    auto& p = P();
    const auto& touches = Input::touches();
    if (!p.down) {
        for (const Touch& t : touches) {
            if (t.phase == TouchPhase::Began) {
                Press(t);
                // One press per call: a second finger that begins in the same frame is ignored,
                // and since its Began phase has passed later, it cannot take over the pointer.
                break;
            }
        }
        return;
    }
    const Touch* mine = nullptr;
    for (const Touch& t : touches)
        if (t.fingerId == p.fingerId) mine = &t;
    if (!mine) {
        // The touch vanished without an end (input cleared): close the gesture without a click
        Touch gone{p.fingerId, p.data.position, glm::vec2(0.0f), TouchPhase::Canceled};
        Release(gone, true);
        return;
    }
    switch (mine->phase) {
    case TouchPhase::Moved: Move(*mine); break;
    case TouchPhase::Ended: Release(*mine, false); break;
    case TouchPhase::Canceled: Release(*mine, true); break;
    // In other phases nothing is sent and the event data stays as the last Aim() left it.
    default: break;
    }
}

} // namespace velmoro
