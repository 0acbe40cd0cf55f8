// Dragging UI elements and world objects, and the drop rule of the merge board
#include "engine/sdk/MessagingSdk.h"
#include "engine/anim/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/merge/FavorabilityManager.h"
#include "game/merge/MergableUI.h"
#include "game/merge/MergeFeedback.h"
#include "game/merge/Slot.h"
#include "game/merge/TokenDataManager.h"

namespace velmoro {

// [SECTION] DraggableUI

void DraggableUI::Awake() {
    // These references are looked up once here and used by each drag handler. rectTransform and
    // canvasGroup are then used without a null check.
    rectTransform = GetComponent<RectTransform>();
    canvasGroup = GetComponent<CanvasGroup>();
    // A group is added when the object has none, because OnBeginDrag and OnEndDrag write to it
    // directly.
    if (!canvasGroup) canvasGroup = gameObject().AddComponent<CanvasGroup>();
    // May stay empty when no parent has a Canvas; OnDrag then works with a scale of 1.
    canvas = gameObject().GetComponentInParent<Canvas>();
}

void DraggableUI::OnBeginDrag(PointerEventData&) {
    // Taken anew at each drag, before the first movement: OnEndDrag and the refusals in MergableUI
    // put the element back here.
    originalPosition = rectTransform->anchoredPosition();
    // With its own raycasts off, the pointer's raycast reports what lies under the element.
    // MergableUI needs this to find the cell, token or character it is over.
    canvasGroup->blocksRaycasts = false;
    canvasGroup->alpha = kDragAlpha;
}

void DraggableUI::OnDrag(PointerEventData& eventData) {
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The pointer's delta is divided by the canvas scale to stay level with the finger: at a scale
    // factor of 2, a movement of 10 becomes 5 in anchored units.
    rectTransform->SetAnchoredPosition(rectTransform->anchoredPosition() + eventData.delta / scale);
}

void DraggableUI::OnEndDrag(PointerEventData&) {
    canvasGroup->blocksRaycasts = true;
    canvasGroup->alpha = 1.0f;
    // The element goes home after a successful drop too. A move or merge changes the tokens' data
    // in the cells, not where the dragged element belongs.
    rectTransform->SetAnchoredPosition(originalPosition);
}

// [SECTION] MergableUI

IMergable* FindMergable(const GameObject& object) {
    // Goes through the components in order and returns the first enabled one that is IMergable, so
    // a disabled one does not count. Null means the object cannot be merged with.
    for (const auto& c : object.components())
        if (auto* b = KindCast<Behaviour>(c.get()); b && b->isActiveAndEnabled())
            if (auto* m = ComponentCast<IMergable>(b)) return m;
    return nullptr;
}

namespace {

// The glow a cell or the character shows while it would take the dragged token
GameObject* HighlightOf(GameObject& target) {
    // The glow is optional: without a child of this name the result is null and Light skips the
    // target.
    Transform* glow = target.transform().Find("DropHighlight");
    return glow ? &glow->gameObject() : nullptr;
}

} // namespace

void MergableUI::OnBeginDrag(PointerEventData& eventData) {
    DraggableUI::OnBeginDrag(eventData);
    // Cells paint in board order: the dragged token's cell goes last until it is let go, so the
    // token slides over every later cell and token
    if (Transform* cell = transform().parent()) {
        // Kept so that OnEndDrag can undo the reordering. FavorabilityManager matches cells to
        // saved slots by child index, so this order may only last for the drag.
        raisedFrom_ = cell->GetSiblingIndex();
        cell->SetAsLastSibling();
    }
}

void MergableUI::OnDrag(PointerEventData& eventData) {
    DraggableUI::OnDrag(eventData);
    Ref<GameObject> target;
    // With nothing under the pointer, target stays empty and Light puts out the glow still
    // showing.
    if (Ref<GameObject> x = eventData.pointerCurrentRaycast.gameObject) ActionOver(*x, &target);
    Light(target);
}

void MergableUI::Light(const Ref<GameObject>& target) {
    // OnDrag comes here at each movement; the glow objects are only touched when the target
    // changes.
    if (lit_ == target) return;
    if (lit_)
        if (GameObject* glow = HighlightOf(*lit_)) glow->SetActive(false);
    lit_ = target;
    if (lit_)
        if (GameObject* glow = HighlightOf(*lit_)) glow->SetActive(true);
}

void MergableUI::OnEndDrag(PointerEventData& eventData) {
    Light({});
    // The cell's place must be restored before CheckMerge, which can end in SaveFavorData. With
    // the cell still last, the later cells would each be read one index too early and saved in the
    // wrong slot.
    if (Transform* cell = transform().parent(); cell && raisedFrom_ >= 0) cell->SetSiblingIndex(raisedFrom_);
    raisedFrom_ = -1;
    DraggableUI::OnEndDrag(eventData);
    CheckMerge(eventData);
}

// Decides what a drop on this object would do, without doing it. OnDrag uses it for the glow and
// CheckMerge for moves and feeds. The token test comes before the slot test, because a token lies
// inside a cell and would otherwise be taken for the cell.
MergableUI::DropAction MergableUI::ActionOver(GameObject& over, Ref<GameObject>* target) const {
    auto result = [&](DropAction action, GameObject* shows) {
        // A refused drop clears the target, so a cell glows only while it would accept the token.
        if (target) *target = action == DropAction::None || !shows ? Ref<GameObject>{} : Ref<GameObject>(shows);
        return action;
    };
    if (!thisToken) return result(DropAction::None, nullptr);
    if (FindMergable(over)) {
        auto other = over.GetComponent<Token>();
        // A merge needs another token of the same level and a next level to grow into. The glow
        // goes to the target token's parent, its cell.
        const bool merges = other && other != thisToken && other->level == thisToken->level &&
                            TokenDataManager::Instance()->CheckNextToken(thisToken->level);
        Transform* cell = over.transform().parent();
        return result(merges ? DropAction::Merge : DropAction::None, cell ? &cell->gameObject() : nullptr);
    }
    // Any point of a cell counts as the cell, its lock panel too; a locked cell takes nothing
    if (auto slot = over.GetComponentInParent<Slot>()) {
        // Reached when the pointer is over a part of the cell that is not a mergeable component.
        // An occupied cell refuses here; merging needs the token itself under the pointer.
        if (!slot->isLocked && !slot->IsOccupied) return result(DropAction::Move, &slot->gameObject());
        return result(DropAction::None, nullptr);
    }
    if (over.tag == "Character") return result(DropAction::Feed, &over);
    return result(DropAction::None, nullptr);
}

// Carries out the drop. A mergeable target is handed to Merge, which leaves saving to
// PerformMerge; a move or a feed continues to the shared ending, which retires the dragged token
// and saves. By now OnEndDrag has put the element back, so an early return leaves it at home.
void MergableUI::CheckMerge(PointerEventData& eventData) {
    Ref<GameObject> x = eventData.pointerCurrentRaycast.gameObject;
    if (!x || !thisToken) return;
    if (FindMergable(*x)) {
        Merge(*x);
        return;
    }
    auto manager = FavorabilityManager::Instance();
    if (!manager) return;
    const DropAction action = ActionOver(*x);
    if (action == DropAction::Move) {
        // A move: the free slot's token takes this one's level
        auto slot = x->GetComponentInParent<Slot>();
        slot->token->SetTokenData(thisToken->tokenData);
        // SaveFavorData writes 0 for a cell that is not marked occupied, so this has to be set
        // before the save below.
        slot->IsOccupied = true;
        slot->token->gameObject().SetActive(true);
        const int level = thisToken->tokenData ? thisToken->tokenData->level : 0;
        auto& states = manager->slotstatesList[static_cast<size_t>(manager->currentCharNo)].slotStates;
        // The cast turns a negative slotID into a huge number, so one comparison refuses both ends
        // of the range.
        if (static_cast<size_t>(slot->slotID) < states.size()) states[static_cast<size_t>(slot->slotID)] = level;
    } else if (action == DropAction::Feed) {
        Log::Info(x->name);
        // A token without data feeds for 0; the feed still runs and uses the token up.
        const int value = thisToken->tokenData ? thisToken->tokenData->favorValue : 0;
        Analytics::Log("merge_feed", {{"character", manager->currentCharNo}, {"level", thisToken->level}, {"favor", value}});
        manager->GainFavor(static_cast<float>(value));
        if (manager->feedback) manager->feedback->Gain(value, x->transform().position());
    } else {
        rectTransform->SetAnchoredPosition(originalPosition);
        return;
    }
    // Comes after the move or feed has read this token's data, and before the save, which reads
    // the state of the cells.
    thisToken->BeDisabled(false);
    manager->SaveFavorData();
}

void MergableUI::Merge(GameObject& other) {
    auto target = other.GetComponent<Token>();
    auto data = TokenDataManager::Instance();
    // Tokens of unequal level, a target without a Token, or a level with no successor send the
    // dragged one home.
    if (thisToken && target && target->level == thisToken->level && data->CheckNextToken(thisToken->level)) {
        MergeLogic::PerformMerge(*thisToken, *target);
        return;
    }
    rectTransform->SetAnchoredPosition(originalPosition);
}

void MergableUI::Merge(IMergable& other) {
    if (dynamic_cast<MergableUI*>(&other))
        Log::Info("Merge successful.");
    else
        rectTransform->SetAnchoredPosition(originalPosition);
}

void MergableUI::DestroySelf() { Destroy(Ref<GameObject>(gameObject())); }

// [SECTION] MergeLogic

void MergeLogic::PerformMerge(IMergable&, IMergable&) {}

// The target is upgraded in place and the dragged token is retired: two tokens of level 3 leave
// the target with the data of level 4. Without a manager the merge still happens, but nothing is
// logged or saved.
void MergeLogic::PerformMerge(Token& draggable, Token& target) {
    target.SetTokenData(TokenDataManager::Instance()->GetTokenData(target.level + 1));
    draggable.gameObject().SetActive(false);
    draggable.BeDisabled(false);
    auto manager = FavorabilityManager::Instance();
    if (!manager) return;
    Analytics::Log("merge_merge", {{"character", manager->currentCharNo}, {"level", target.level}});
    if (manager->feedback) manager->feedback->Pop(target);
    // A merge made while the merge hint is showing moves the tutorial on to the feeding hint,
    // which GainFavor later hides.
    if (manager->mergeTuto && manager->mergeTuto->activeSelf()) {
        manager->mergeTuto->SetActive(false);
        if (manager->giveTuto) manager->giveTuto->SetActive(true);
    }
    // Must be cleared before the save: SaveFavorData ends in RefreshMergeHint, which would show
    // the hint again if another pair were on the board.
    manager->mergeHintPending = false;
    manager->SaveFavorData();
}

// [SECTION] DraggableObject and MergeableObject

glm::vec3 DraggableObject::GetMouseWorldPos() const {
    auto camera = Camera::main();
    // Without a camera the object's own position stands in for the pointer. The offset then comes
    // out as zero and dragging leaves the object where it is.
    if (!camera) return transform().position();
    return camera->ScreenToWorldPoint(glm::vec3(Input::mousePosition(), zCoordinate));
}

void DraggableObject::OnMouseDown() {
    isDragging = true;
    // The depth has to be known before GetMouseWorldPos is called on the next line, which uses it
    // to turn the flat pointer position into a world point.
    if (auto camera = Camera::main()) zCoordinate = camera->WorldToScreenPoint(transform().position()).z;
    // Keeps the grabbed point under the pointer: an object at x 2.0 grabbed at 1.7 has an offset
    // of 0.3, so it does not jump to the pointer when the drag starts.
    offset = transform().position() - GetMouseWorldPos();
    startPosition = transform().position();
}

void DraggableObject::OnMouseDrag() {
    const glm::vec3 pointer = GetMouseWorldPos();
    transform().SetPosition({pointer.x + offset.x, pointer.y + offset.y, transform().position().z});
}

void DraggableObject::OnMouseUp() { isDragging = false; }

void MergeableObject::OnMouseUp() {
    if (isDragging) CheckMerge();
    isDragging = false;
}

void MergeableObject::CheckMerge() {
    // Takes the first mergeable object in the order the query returns, which need not be the
    // nearest. The object's own collider can lie in the sphere and is skipped.
    for (const auto& c : Physics::OverlapSphere(transform().position(), kMergeRadius)) {
        if (!c || &c->gameObject() == &gameObject()) continue;
        if (IMergable* other = FindMergable(c->gameObject())) {
            Merge(*other);
            break;
        }
    }
    // Runs after a match as well as after none, so the object ends at its starting place either
    // way.
    transform().SetPosition(startPosition);
}

void MergeableObject::Merge(IMergable& other) {
    if (dynamic_cast<MergeableObject*>(&other))
        Log::Info("Merge successful.");
    else
        transform().SetPosition(startPosition);
}

void MergeableObject::Merge(GameObject& other) {
    if (IMergable* m = FindMergable(other)) Merge(*m);
}

void MergeableObject::DestroySelf() { Destroy(Ref<GameObject>(gameObject())); }

} // namespace velmoro
