#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// The card pack progress panel: each time it is shown the saved progress ("Percentage") fills by
// a third over 1.5 s of physics steps, and every third showing opens a pack on the card pack
// screen (the progress starts again from 0). Until then its next button comes up at the end of
// the fill. The progress is saved at the end of each fill and lives across stages and restarts.
class CardPackPanel : public Behaviour {
public:
    // [SECTION] Scene data, in declaration order
    Ref<GameObject> ProgressImage;   // a filled image: it covers the part still to go (1 - progress)
    float percentage = 0;            // the progress, 0 to 1
    Ref<GameObject> NextBtn;
    Ref<GameObject> GatchaCanvas;    // the card pack screen (GachaScript)
    Ref<TextLabel> percentagetxt;

    // "33%": the progress in whole percent, halves to the even neighbour
    static std::string FormatPercent(float progress);

    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    Routine Fill();
};

// The heads-up card pack's panel: showing it opens the card pack screen in button mode (the stage
// starts again after the pack) and puts the heads-up display away
class CardPackButtonPanel : public Behaviour {
public:
    Ref<GameObject> GatchaCanvas;   // scene data: the card pack screen (GachaScript)

    void OnEnable() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
