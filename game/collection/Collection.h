#pragma once
#include <functional>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "game/collection/CollectionPages.h"

namespace velmoro {

// The character grid: six characters a page, player characters first, then the opponent-only
// ones. A character with a card of level 0, 1 or 2 shows the best of them and opens the stage
// card preview when tapped; one without (its top card alone does not count) is locked, as are
// the cells past the last character.
//
// Cell i: buttons[i] the tap target (a button with an image), frames[i] its frame (child 1 shown
// on locked cells, child 3 on filled ones), Images[i] the picture.
class Collection : public CollectionPages {
public:
    static constexpr int kCells = 6;

    // [SECTION] Scene data, in declaration order
    std::vector<Ref<GameObject>> buttons;
    std::vector<Ref<GameObject>> frames;
    std::vector<Ref<GameObject>> Images;
    SpritePtr locked;           // kept for the layout; the locked look is scene data
    // (index, the page, is kept while the grid is put away)

    void UpdateButtons();

    // Shows the same page again, with the cards owned now
    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

protected:
    // Characters div 6, so 12 characters make a third, all-locked page
    int LastPage() const override;
    void ShowCurrentPage() override { UpdateButtons(); }

private:
    void Fill(int i, const TexturePtr& texture, std::function<void()> onTap);
    void Lock(int i);
};

} // namespace velmoro
