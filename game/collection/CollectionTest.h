#pragma once
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/collection/CollectionPages.h"

namespace velmoro {

// The collection book: every card of the game, owned or not, page by page. A page has three
// columns, one character each, and four rows, one per card level (0 at the top). Player
// characters come first, then the opponent-only characters, whose top card is left to the epic
// preview (their columns have three rows). An owned card shows its picture and opens full size
// when tapped; a missing one shows a locked frame and a button that grants it for a rewarded ad.
// It keeps no card data of its own: it reads and changes the run scene's card records.
//
// Cell layout (cell i of a page: column i mod 3, row i div 3):
//   frames[i]    its own image is the locked frame; child 1 shown on missing cards, child 3 on
//                owned ones, its last child (the link down to the next row) hidden when the
//                cell below is empty
//   Images[i]    the picture; three parents up is the cell root R, whose child 5 is the level
//                frame (a raw image) and child 6 the level badge (rows 0 to 2)
//   buttons[i]   the tap target over an owned card; reward[i] the button of a missing one
class CollectionTest : public CollectionPages {
public:
    // [SECTION] Scene data, in declaration order
    std::vector<Ref<GameObject>> buttons;
    std::vector<Ref<GameObject>> frames;
    std::vector<Ref<GameObject>> Images;
    std::vector<Ref<GameObject>> reward;
    SpritePtr locked;              // kept for the layout; the locked frame is scene data
    Ref<GameObject> btns;          // the cells' grid: its column count is the characters per page
    int maxIndex = 0;              // the last page (worked out on the first showing)
    int imageCnt = 12;             // cells on a page
    Ref<TextLabel> stageText1, stageText2, stageText3;   // the columns' stage labels
    Ref<TextLabel> cntText;        // owned / all cards
    Ref<TextLabel> pageText;       // page / pages
    int cardCnt = 0;               // cards the book holds (worked out on the first showing)
    Ref<GameObject> ShowCurrentCard;   // the full-size viewer: child 1 holds the picture
    Ref<RawImage> img;             // the viewer's picture
    Ref<RawImage> frame;           // kept for the layout

    // [SECTION] The pages
    void UpdateTexts();
    void UpdateButtons();
    void ShowImage(const TexturePtr& texture, int index);
    // The owned cards the book counts, in decimal
    std::string UpdateCardCnt() const;

    // [SECTION] Missing cards
    // A rewarded ad for character stageNum's card at `level` (stageNum a combined index); the
    // card is granted when the ad service reports the reward, and not at all without one
    void RewardCardButton(int stageNum, int level);

    // Every showing starts at the first page
    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

protected:
    int LastPage() const override { return maxIndex; }
    void ShowCurrentPage() override {
        UpdateTexts();
        UpdateButtons();
    }

private:
    void RewardCard(int stageNum, int level);
    void ShowFilled(int i, const TexturePtr& texture);
    void ShowMissing(int i, int c, int row);
    void ShowEmpty(int i);
};

} // namespace velmoro
