#pragma once
#include "game/merge/DragAndDrop.h"
#include "game/merge/Merge.h"
#include "game/merge/Token.h"

namespace velmoro {

// A board token's drag: where the finger lets go decides. On a token of the same level the two
// merge; on a free slot the token moves there; on the character ("Character") it is fed; anywhere
// else it snaps back.
class MergableUI : public DraggableUI, public IMergable {
public:
    // What a token let go over an object would do
    enum class DropAction { None, Merge, Move, Feed };

    Ref<Token> thisToken;

    // While dragged the token paints above the whole board, and the place it would land on is lit
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void Merge(GameObject& other) final;
    void Merge(IMergable& other) override;
    void DestroySelf() override;
    // The drop rule, for what lies under the pointer
    void CheckMerge(PointerEventData& eventData);
    // The drop over `over`, and the object that shows it is a target (a cell or the character)
    DropAction ActionOver(GameObject& over, Ref<GameObject>* target = nullptr) const;

private:
    void Light(const Ref<GameObject>& target);

    Ref<GameObject> lit_;    // the target lit now
    int raisedFrom_ = -1;    // the cell's place among the board's cells while it is raised
};

// The world-space pair: a dragged object that, let go near another mergeable, merges with it
class MergeableObject : public DraggableObject, public IMergable {
public:
    static constexpr float kMergeRadius = 0.5f;

    void OnMouseUp() override;

    void Merge(IMergable& other) override;
    void Merge(GameObject& other) override;
    void DestroySelf() override;
    void CheckMerge();
};

} // namespace velmoro
