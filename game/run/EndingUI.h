#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// A stage result panel (the run scene has two: UIManager's EngindUI for a card that finished at
// level 2 or 3, EndingUITwo below that). Each time it is shown it books the stage's cards into the
// collection, one copy of every level from 0 up to the level reached, in memory (Continue stores
// them), and shows the character's best picture in its frame.
//
// Its buttons (bound in the scene data): Continue, RequestEpicCard, restart.
class EndingUI : public Behaviour {
public:
    // [SECTION] Scene data
    Ref<GameObject> rewardImg;    // raw image: the character's picture
    Ref<GameObject> frameImg;     // raw image: the frame over it
    Ref<RawImage> img;            // rewardImg's image, taken when the panel is shown
    Ref<GameObject> noThanksBtn;
    bool isComplete = false;      // false: the no-thanks button shows 2 s (real time) after the panel
    // Beside the picture, which is the level-2 one even for a card that finished lower: the level
    // the card really reached, as a badge ("Lv 1") and stars (star i lit from level i + 1)
    Ref<TextLabel> reachedLevel;
    std::vector<Ref<Image>> reachedStars;

    // On to the next stage: stores the progress and the booked copies, then the trade after the
    // first stage, else the next run (or the merge scene every fifth stage), with an interstitial.
    // A replay stores no progress: it clears the pending replay. Runs once per panel.
    void Continue();
    // Hides the heads-up display and offers the stage character's higher cards for a rewarded ad
    // (RewardAction::EpicCard); the display comes back when the ad brings no reward
    void RequestEpicCard();
    // Hides the heads-up display
    void restart();

    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    Routine ShowNoThanksLater();
    void ShowHudAgain();

    bool continued_ = false;
};

} // namespace velmoro
