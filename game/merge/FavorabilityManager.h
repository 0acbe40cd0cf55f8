#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/core/SlotState.h"
#include "game/merge/M_Character.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

class FavorabilityGauge;
class MergeFeedback;

// The merge scene's controller: per character the affection built up, the highest grade reached
// and the saved board; the character shown with its picture, backdrop, gauge and board; the gems,
// the buy button's price and the tutorial panels. Characters unlock in order: once one reaches
// its maximum affection the next can be chosen.
class FavorabilityManager : public SceneSingleton<FavorabilityManager> {
public:
    // [SECTION] Scene data and state, in declaration order
    std::vector<M_Character> charDataList;     // in unlocking order
    std::vector<float> favorabilityList;       // affection per character
    std::vector<float> favorGradeTargetList;   // affection for each grade, ascending
    std::vector<int> favorGradetList;          // highest grade reached per character
    std::vector<int> slotStateList;            // kept and written back, read by nothing
    std::vector<SpritePtr> backImgList;        // backdrop per character
    std::vector<SlotState> slotstatesList;     // the board per character
    M_Character currentChar;
    Ref<FavorabilityGauge> fGauge;
    Ref<Transform> slots;                      // child i carries the Slot whose slotID is i
    Ref<Image> cur_characterImg;               // tagged "Character"; child 0 the feeding particles
    Ref<Image> backgroundImg;
    Ref<GameObject> showCurrentImg;            // illustration viewer; child 1 a raw image
    Ref<GameObject> buyBtn;                    // child 0 the price label
    Ref<GameObject> nextCharBtn;
    Ref<GameObject> prevCharBtn;
    Ref<GameObject> buyTuto;
    Ref<GameObject> mergeTuto;
    Ref<GameObject> giveTuto;
    Ref<GameObject> showIllustTut;
    Ref<TextLabel> gem_Tmp;
    int currentCharNo = 0;
    int gems = 0;
    int currentGrade = 0;
    int completeCount = 0;
    int buyCount = 0;
    bool newGradeUnlocked = false;
    bool isIllustTutorial = false;
    // The shown character's name under its picture
    std::vector<std::string> charNames;
    Ref<TextLabel> charName;
    // Shown while the shown character's affection is at its maximum
    Ref<GameObject> completeBadge;
    Ref<MergeFeedback> feedback;
    // The merge hint was opened and no merge has happened since: it shows while a pair is there
    bool mergeHintPending = false;

    using SceneSingleton::Instance;

    void SetCharacter();
    void SetBackground();
    void InitSlots();
    void InitSlots(int _charNo);
    void GainFavor(float _value);
    float GetFavor() const;
    void ChangeNextChar();
    void ChangePrevChar();
    void ChangeSlot();
    void LoadFavorData();
    void SaveFavorData();
    void ShowCharIllust(int index);
    void SetGemCount();
    void SetBtnPrice();
    void BackToMain();
    void ChangeNewCharImg();
    Routine ShowIllustTutorial();
    // A tap on the character: it shows a passing mood (see CharEmotion)
    void TapCharacter();
    // "Complete" under a character at its maximum, and the Next arrow inviting the player on
    void ShowCompletion();
    // The merge hint shows only while two tokens of one level could merge
    void RefreshMergeHint();

    void Awake() override;
    void Start() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void CheckCompleteChar();
    void KeepChoosable();
    Routine CharEmotion();
    // The grade the favor has reached, or `previous` while it is below the first target
    int GradeOf(float favor, int previous) const;
    // Steps currentCharNo by `step` among the choosable characters (0 .. completeCount, within the list)
    void Switch(int step);
    // Which children of `slots` are locked, in board order
    std::vector<bool> LockedSlots() const;
    // Moves a saved board's tokens out of locked slots (one error line); true when it changed
    static bool EmptyLockedSlots(std::vector<int>& states, const std::vector<bool>& locked, size_t board);

};

} // namespace velmoro
