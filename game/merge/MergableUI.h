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
    Ref<Token> thisToken;

    void OnEndDrag(PointerEventData& eventData) override;

    void Merge(GameObject& other) final;
    void Merge(IMergable& other) override;
    void DestroySelf() override;
    // The drop rule, for what lies under the pointer
    void CheckMerge(PointerEventData& eventData);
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
