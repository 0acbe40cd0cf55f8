#pragma once
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace velmoro {

// The stage card preview: one character's levels 0, 1 and 2 side by side, each owned one tappable
// to open it full size, the missing ones under a locked cover. A player character's preview is
// titled with its stage; when one of its cards is missing and its stage has been played, the get
// button offers to play that stage again. The same component shows an opponent character's
// three levels (no title, no get button) and, on its own panel, the epic preview: every opponent
// character's top card.
//
// Layout of each card in imgs (an image with a button on it):
//   level views: child 0 the locked cover, child 1 shown on owned cards only (the level frame);
//   epic view: child 0 shown on owned cards (its child 0 is the picture), child 1 the locked
//   cover, child 2 shown on owned cards only (the top card's frame).
//
// Every update rebuilds the cards and the click actions it added; actions bound in the scene stay.
class ShowThree : public Behaviour {
public:
    // [SECTION] Scene data, in declaration order
    std::vector<Ref<Image>> imgs;
    Ref<GameObject> getButton;
    Ref<GameObject> ShowCurrentCard;   // the full-size viewer: child 1 is the picture
    Ref<GameObject> Text;              // the title
    Ref<RawImage> img;                 // the viewer's picture
    SpritePtr locked;                  // kept for the layout; the covers are scene data

    // [SECTION] Filling the panel
    // Player character `index` (an index into cardDBs)
    void UpdateImgs(int index);
    // Opponent record `index` (an index into opponentCardDBs)
    void UpdateOpponentImgs(int index);
    // The epic preview: opponent record i on imgs[i]
    void UpdateEpicTest();
    void ShowImage(const TexturePtr& texture);

    // [SECTION] Replays
    // Marks player character `index` as the stage to play again (in memory, until the replay
    // starts; see ThrowGotoStage)
    void GotoStage(int index);
    // The get button's action: marks the stage and starts the replay
    void Replay(int index);
    // Once the game's time runs at 1 (checked every 0.3 s of real time): saves "TmpStageNum",
    // puts the character's card back to level 0, saves "CardDB" and loads the run scene again,
    // which then plays the marked character's stage
    Routine ThrowGotoStage();
    bool replayPending() const { return replayPending_; }

    // Closing the panel drops the get button with its action, and a replay not yet under way:
    // a stage marked but never reloaded would otherwise book the running stage's cards to the
    // marked character
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void ShowOwned(Image& image, const TexturePtr& texture);
    void ShowMissing(Image& image);

    bool replayPending_ = false;
    int tmpBeforeReplay_ = 0;   // what TmpStageNum held before the get button marked a stage
};

// A sprite over the whole texture with its pivot at the centre, as every collection screen
// shows a card picture
SpritePtr WholeSprite(const TexturePtr& texture);

// Opens a full-size viewer on `texture`: the viewer shown, its picture (child 1) at its own size
// and centred, so a picture zoomed in earlier does not open zoomed
void ShowFullSize(const Ref<GameObject>& viewer, const Ref<RawImage>& picture, const TexturePtr& texture);

} // namespace velmoro
