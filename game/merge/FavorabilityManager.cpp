/*
 * Holds the merge board's progress per character: affection, grade reached and the token levels on
 * each board. Awake loads and repairs the saved lists before choosing a character to show; Start
 * then fills the cells and the bar. The cells are shared by all characters, so a switch refills
 * them from slotstatesList, and SaveFavorData copies them back into it before writing. A feed
 * enters through GainFavor, which raises the affection, may unlock a grade and updates the gauge,
 * while its caller does the saving. currentCharNo indexes these lists throughout and has to stay
 * in range.
 */
#include "game/merge/FavorabilityManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/save/SaveStore.h"
#include "engine/sdk/MessagingSdk.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/time/Random.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Strings.h"
#include "game/core/MergeKeys.h"
#include "game/core/SaveKeys.h"
#include "game/core/SlotState.h"
#include "game/merge/FavorabilityGauge.h"
#include "game/merge/MergeFeedback.h"
#include "game/merge/Slot.h"
#include "game/merge/Token.h"
#include "game/merge/TokenDataManager.h"
#include "game/util/PulsingTweener.h"

namespace velmoro {

namespace {

// Seconds a passing mood shows
constexpr float kEmotionSeconds = 2.0f;
constexpr float kIllustTutorialDelay = 0.5f;

// Only reports; the caller does the repair and the game goes on.
void Fault(const char* key, const std::string& what) { Log::Error(std::string("save: \"") + key + "\" " + what); }

// A stored per-character list matched to the characters there are now: missing entries from the
// scene's list, extra ones left out; every valid entry kept
template <class T>
bool FitLength(std::vector<T>& stored, const std::vector<T>& scene, const char* key) {
    // True means the list was changed, which tells the caller to write it back.
    if (stored.size() == scene.size()) return false;
    Fault(key, "has " + std::to_string(stored.size()) + " entries for " + std::to_string(scene.size()) +
                   " characters; " + (stored.size() < scene.size() ? "the missing ones start from the defaults" : "the extra ones are left out"));
    const size_t kept = stored.size();
    // With 3 stored entries for 5 characters, entries 0 to 2 stay as saved and 3 and 4 come from
    // the scene. With more stored than needed, the resize cuts the tail and the loop below does
    // nothing.
    stored.resize(scene.size());
    for (size_t i = kept; i < scene.size(); ++i) stored[i] = scene[i];
    return true;
}

} // namespace

// The order matters: SetCharacter needs the loaded lists, CheckCompleteChar needs the character's
// MaxFavor, and KeepChoosable needs the completeCount it works out. An instance that fails to
// register loads nothing.
void FavorabilityManager::Awake() {
    if (!RegisterInstance()) return;
    LoadFavorData();
    SetCharacter();
    CheckCompleteChar();
    KeepChoosable();
    SetBtnPrice();
}

void FavorabilityManager::KeepChoosable() {
    // A saved character past the ones unlocked would leave both arrows off and the player stuck
    // there: the nearest one that can be chosen is shown instead
    const int last = std::min(completeCount, static_cast<int>(charDataList.size()) - 1);
    // With 5 characters and 1 complete, last is 1: the complete character and the next one. A
    // saved 3 is therefore brought back to 1.
    if (currentCharNo <= last) return;
    Fault(SaveKeys::currentCharNo.name, "is " + std::to_string(currentCharNo) + ", past the characters unlocked (0 to " +
                                            std::to_string(last) + "); using " + std::to_string(last));
    // With no characters at all last is -1, so the index is held at 0.
    currentCharNo = std::max(0, last);
    SaveKeys::currentCharNo.Save(currentCharNo);
    // Both are repeated because the first pass in Awake ran for the character just replaced.
    SetCharacter();
    CheckCompleteChar();
}

void FavorabilityManager::Start() {
    InitSlots();
    SetBackground();
    // Uses the version that does not ease, so the bar appears already filled to the saved value.
    if (fGauge) fGauge->SetGauge(GetFavor() / currentChar.MaxFavor());
    // The buying hint shows for as long as no purchase has been counted.
    if (buyCount == 0 && buyTuto) buyTuto->SetActive(true);
}

// [SECTION] Saved data

void FavorabilityManager::LoadFavorData() {
    // What the scene starts from, to mend a stored list from an older build or a hand edit
    const std::vector<float> sceneFavor = favorabilityList;
    // The copies must be taken before anything is loaded, because the loads below write over the
    // scene's own lists.
    const std::vector<int> sceneGrades = favorGradetList;
    const std::vector<SlotState> sceneBoards = slotstatesList;
    // Five targets allow grades 0 to 4; with no targets only grade 0 is left.
    const int topGrade = std::max(0, static_cast<int>(favorGradeTargetList.size()) - 1);

    // Without a saved amount, the gems set in the scene stay as they are.
    if (SaveKeys::gems.Exists()) {
        gems = SaveKeys::gems.Load();
        SetGemCount();
    }
    favorGradetList = SaveKeys::favorGradetList.LoadOrSave(favorGradetList);
    // The length is mended before the entries are checked, so entries filled in from the scene go
    // through the same range check as the saved ones.
    bool mended = FitLength(favorGradetList, sceneGrades, SaveKeys::favorGradetList.name);
    for (size_t i = 0; i < favorGradetList.size(); ++i) {
        const int g = std::clamp(favorGradetList[i], 0, topGrade);
        if (g == favorGradetList[i]) continue;
        Fault(SaveKeys::favorGradetList.name, "entry " + std::to_string(i) + " is grade " + std::to_string(favorGradetList[i]) +
                                                  ", not 0 to " + std::to_string(topGrade) + "; using " + std::to_string(g));
        favorGradetList[i] = g;
        mended = true;
    }
    // Written back only after a repair, so the same fault is not reported again at the next load.
    if (mended) SaveKeys::favorGradetList.Save(favorGradetList);

    favorabilityList = SaveKeys::favorabilityList.LoadOrSave(favorabilityList);
    mended = FitLength(favorabilityList, sceneFavor, SaveKeys::favorabilityList.name);
    // The test is written as "not at least 0", which also catches a value that is not a number; a
    // plain "below 0" would let it through.
    for (size_t i = 0; i < favorabilityList.size(); ++i)
        if (!(favorabilityList[i] >= 0.0f)) {
            Fault(SaveKeys::favorabilityList.name, "entry " + std::to_string(i) + " is below 0; using 0");
            favorabilityList[i] = 0.0f;
            mended = true;
        }
    if (mended) SaveKeys::favorabilityList.Save(favorabilityList);

    if (SaveKeys::currentCharNo.Exists()) {
        currentCharNo = SaveKeys::currentCharNo.Load();
        const int last = std::max(0, static_cast<int>(charDataList.size()) - 1);
        // Only checks that the character exists. Whether it is unlocked depends on completeCount,
        // which is not known yet; KeepChoosable deals with that later in Awake.
        if (currentCharNo < 0 || currentCharNo > last) {
            Fault(SaveKeys::currentCharNo.name, "is " + std::to_string(currentCharNo) + ", not a character; using 0");
            currentCharNo = 0;
            SaveKeys::currentCharNo.Save(currentCharNo);
        }
    } else {
        currentCharNo = 0;
        SaveKeys::currentCharNo.Save(0);
    }

    slotStateList = SaveKeys::slotStateList.LoadOrSave(slotStateList);

    slotstatesList = SaveKeys::slotstates.LoadOrSave(slotstatesList);
    mended = FitLength(slotstatesList, sceneBoards, SaveKeys::slotstatesList);
    auto items = TokenDataManager::Instance();
    for (size_t c = 0; c < slotstatesList.size(); ++c) {
        auto& states = slotstatesList[c].slotStates;
        // Safe to index with c, since FitLength has just made both lists the same length.
        const auto& scene = sceneBoards[c].slotStates;
        if (states.size() != scene.size()) {
            Fault(SaveKeys::slotstatesList, "board " + std::to_string(c) + " has " + std::to_string(states.size()) +
                                                " slots, not " + std::to_string(scene.size()) +
                                                (states.size() < scene.size() ? "; missing slots start empty"
                                                                              : "; the slots past the board are cut"));
            // Missing slots get 0, which stands for an empty cell throughout the boards.
            states.resize(scene.size(), 0);
            mended = true;
        }
        // A character's items have levels 1 up to the size of its set, so that size is the highest
        // level allowed. With a set of 8, a saved 11 becomes 8 and a negative level becomes 0. A
        // board without an item set allows only 0 and is emptied.
        const int top = c < items->ItemSetList.size() ? static_cast<int>(items->ItemSetList[c].ItemSet.size()) : 0;
        for (size_t s = 0; s < states.size(); ++s) {
            const int level = std::clamp(states[s], 0, top);
            if (level == states[s]) continue;
            Fault(SaveKeys::slotstatesList, "board " + std::to_string(c) + " slot " + std::to_string(s) + " holds level " +
                                                std::to_string(states[s]) + ", not 0 to " + std::to_string(top) +
                                                "; using " + std::to_string(level));
            states[s] = level;
            mended = true;
        }
    }
    // The locks belong to the shared cells, so one list serves the boards of all characters. This
    // comes after the level check so that only valid levels are moved.
    const std::vector<bool> locked = LockedSlots();
    // The |= calls EmptyLockedSlots for each board even when mended is already true; a
    // short-circuiting || would skip the remaining boards.
    for (size_t c = 0; c < slotstatesList.size(); ++c) mended |= EmptyLockedSlots(slotstatesList[c].slotStates, locked, c);
    if (mended) SaveKeys::slotstates.Save(slotstatesList);

    isIllustTutorial = SaveKeys::isIllustTutorial.LoadOrSave(false);
    if (SaveKeys::buyCount.Exists()) buyCount = SaveKeys::buyCount.Load();
}

std::vector<bool> FavorabilityManager::LockedSlots() const {
    std::vector<bool> locked;
    // An empty list means no slot counts as locked, so EmptyLockedSlots moves nothing.
    if (!slots) return locked;
    for (int i = 0; i < slots->childCount(); ++i) {
        auto slot = slots->GetChild(i).gameObject().GetComponent<Slot>();
        // A child without a Slot counts as open, and still takes an entry so that list positions
        // keep matching child indexes.
        locked.push_back(slot && slot->isLocked);
    }
    return locked;
}

// Example: levels 2, 0, 1, 3 with only the last slot locked become 2, 3, 1, 0, the level 3 token
// taking the free slot 1. Returns true when something was moved or dropped, so the caller saves.
bool FavorabilityManager::EmptyLockedSlots(std::vector<int>& states, const std::vector<bool>& locked, size_t board) {
    // A token under a padlock (an older build let a drop put it there) goes to the first free open
    // slot; with none free it is left out
    std::string moved;
    for (size_t s = 0; s < states.size() && s < locked.size(); ++s) {
        if (!locked[s] || states[s] == 0) continue;
        // The search starts from the first slot for each token and sees the slots filled by
        // earlier moves, so two tokens cannot land in one place. Slots past the end of locked
        // count as open.
        size_t to = 0;
        while (to < states.size() && (states[to] != 0 || (to < locked.size() && locked[to]))) ++to;
        moved += (moved.empty() ? "" : ", ") + std::string("slot ") + std::to_string(s) + " level " + std::to_string(states[s]);
        if (to < states.size()) {
            states[to] = states[s];
            moved += " to slot " + std::to_string(to);
        } else {
            moved += " left out (no free slot)";
        }
        // Cleared whether or not a place was found, so a locked slot ends up empty.
        states[s] = 0;
    }
    if (moved.empty()) return false;
    Fault(SaveKeys::slotstatesList, "board " + std::to_string(board) + " has tokens in locked slots: " + moved);
    return true;
}

// Copies the shown board into the current character's list, then writes the lists together. The
// cells are the authority here: whatever a caller put in slotStates for this character is
// overwritten by what the cells hold.
void FavorabilityManager::SaveFavorData() {
    if (slots && static_cast<size_t>(currentCharNo) < slotstatesList.size()) {
        auto& states = slotstatesList[static_cast<size_t>(currentCharNo)].slotStates;
        for (int i = 0; i < slots->childCount() && static_cast<size_t>(i) < states.size(); ++i) {
            auto slot = slots->GetChild(i).gameObject().GetComponent<Slot>();
            // A cell counts only when it is marked occupied and has a token; otherwise 0 is saved.
            // Callers must have settled both before they save.
            states[static_cast<size_t>(i)] = slot && slot->IsOccupied && slot->token ? slot->token->level : 0;
        }
    }
    // One board change is one commit: a kill never leaves affection saved without its board
    SaveStore::Group together;
    SaveKeys::favorabilityList.Save(favorabilityList);
    SaveKeys::currentCharNo.Save(currentCharNo);
    SaveKeys::slotStateList.Save(slotStateList);
    SaveKeys::slotstates.Save(slotstatesList);
    SaveKeys::favorGradetList.Save(favorGradetList);
    SaveKeys::gems.Save(gems);
    // The board has just changed, so a pair may have appeared or gone.
    RefreshMergeHint();
}

void FavorabilityManager::RefreshMergeHint() {
    // Once mergeHintPending is false the panel is left as it is; PerformMerge has hidden it by
    // then.
    if (!mergeTuto || !mergeHintPending || !slots) return;
    auto items = TokenDataManager::Instance();
    std::vector<int> seen;
    bool pair = false;
    for (int i = 0; i < slots->childCount() && !pair; ++i) {
        auto slot = slots->GetChild(i).gameObject().GetComponent<Slot>();
        // Locked or empty cells and tokens with no next level cannot take part in a merge, so they
        // do not count towards a pair.
        if (!slot || slot->isLocked || !slot->IsOccupied || !slot->token || !items->CheckNextToken(slot->token->level)) continue;
        // Looks among the earlier levels before adding its own, so a token never matches itself.
        // Levels 1, 3, 1 give a pair at the third cell, and the loop ends there.
        pair = std::find(seen.begin(), seen.end(), slot->token->level) != seen.end();
        seen.push_back(slot->token->level);
    }
    mergeTuto->SetActive(pair);
}

// [SECTION] The character

void FavorabilityManager::SetCharacter() {
    // The cast makes a negative index huge, so this one test covers both ends.
    if (static_cast<size_t>(currentCharNo) >= charDataList.size()) return;
    currentChar = charDataList[static_cast<size_t>(currentCharNo)];
    ChangeNewCharImg();
    if (charName && static_cast<size_t>(currentCharNo) < charNames.size())
        charName->text = charNames[static_cast<size_t>(currentCharNo)];
}

void FavorabilityManager::ChangeNewCharImg() {
    // Uses the highest grade reached, not currentGrade, so the picture never falls behind what was
    // unlocked. When the character has no picture for that grade, the one showing stays.
    const int grade = favorGradetList[static_cast<size_t>(currentCharNo)];
    if (cur_characterImg && static_cast<size_t>(grade) < currentChar.charImgList.size())
        cur_characterImg->sprite = currentChar.charImgList[static_cast<size_t>(grade)];
}

void FavorabilityManager::SetBackground() {
    if (backgroundImg && static_cast<size_t>(currentCharNo) < backImgList.size())
        backgroundImg->sprite = backImgList[static_cast<size_t>(currentCharNo)];
}

void FavorabilityManager::InitSlots() { InitSlots(currentCharNo); }

void FavorabilityManager::InitSlots(int _charNo) {
    if (!slots || static_cast<size_t>(_charNo) >= slotstatesList.size()) return;
    const auto& states = slotstatesList[static_cast<size_t>(_charNo)].slotStates;
    // Stops at the shorter of the saved levels and the cells present; children without a Slot are
    // passed over.
    for (int i = 0; static_cast<size_t>(i) < states.size() && i < slots->childCount(); ++i)
        if (auto slot = slots->GetChild(i).gameObject().GetComponent<Slot>()) slot->SetSlot(states[static_cast<size_t>(i)]);
}

void FavorabilityManager::ChangeSlot() { InitSlots(); }

// Indexes without a check, so currentCharNo must already be valid for favorabilityList.
// ShowCompletion tests this before calling.
float FavorabilityManager::GetFavor() const { return favorabilityList[static_cast<size_t>(currentCharNo)]; }

// The targets must be in ascending order, since the loop stops at the first one not reached. With
// targets 20, 60 and 120, an affection of 75 gives grade 1. Below the first target the result is
// previous.
int FavorabilityManager::GradeOf(float favor, int previous) const {
    int grade = previous;
    for (size_t i = 0; i < favorGradeTargetList.size(); ++i) {
        if (favor < favorGradeTargetList[i]) break;
        grade = static_cast<int>(i);
    }
    return grade;
}

// Adds affection to the current character and shows the result, but saves nothing: CheckMerge
// calls SaveFavorData once the fed token has left the board, so both changes are stored together.
void FavorabilityManager::GainFavor(float _value) {
    if (giveTuto && giveTuto->activeSelf()) giveTuto->SetActive(false);
    float& favor = favorabilityList[static_cast<size_t>(currentCharNo)];
    favor += _value;
    currentGrade = GradeOf(favor, currentGrade);
    int& reached = favorGradetList[static_cast<size_t>(currentCharNo)];
    // The stored grade only rises here, so a grade already unlocked does not play its unlock
    // again.
    if (reached < currentGrade) {
        newGradeUnlocked = true;
        reached = currentGrade;
        if (fGauge) fGauge->HighLightNewBtn(currentGrade);
    }
    if (cur_characterImg && cur_characterImg->transform().childCount() > 0)
        if (auto particles = cur_characterImg->transform().GetChild(0).gameObject().GetComponent<ParticleSystem>()) {
            // A bigger gift gives a denser burst: a value of 10 sets the rate to 35, and a value
            // of 0 still leaves 5.
            particles->emission.rateOverTime = _value * 3.0f + 5.0f;
            particles->Play();
        }
    // Eases the bar and leaves the lock covers alone, so the unlock started above can still show
    // its lock.
    if (fGauge) fGauge->SetGauge_(favor / currentChar.MaxFavor());
    CheckCompleteChar();
}

// Counts the complete characters from the start of the list up to the first incomplete one. If the
// first two and the fourth are complete, the count is 2, because the third still bars the way.
void FavorabilityManager::CheckCompleteChar() {
    completeCount = 0;
    for (float favor : favorabilityList) {
        if (favor < currentChar.MaxFavor()) break;
        ++completeCount;
    }
    // Both arrows stay off until at least one character is complete, as there is nobody to switch
    // to before that.
    for (const auto& control : {nextCharBtn, prevCharBtn})
        if (control)
            if (auto button = control->GetComponent<Button>()) button->SetInteractable(completeCount != 0);
    ShowCompletion();
}

void FavorabilityManager::ShowCompletion() {
    const bool complete = static_cast<size_t>(currentCharNo) < favorabilityList.size() && GetFavor() >= currentChar.MaxFavor();
    if (completeBadge) completeBadge->SetActive(complete);
    // Next leads somewhere new only while a character after this one can be chosen
    const int last = std::min(completeCount, static_cast<int>(charDataList.size()) - 1);
    // At the last character that can be chosen, next wraps round to the first, so the button does
    // not pulse there even when the badge is showing.
    if (nextCharBtn)
        if (auto pulse = nextCharBtn->GetComponent<PulsingTweener>()) pulse->SetEnabled(complete && currentCharNo < last);
}

// Moves by step and wraps at both ends. With 4 characters and 2 complete, last is 2: next from 2
// gives 0, and previous from 0 gives 2. The cells are refilled from slotstatesList without being
// read first, so a board change has to go through SaveFavorData before a switch or it is lost.
void FavorabilityManager::Switch(int step) {
    // Every complete character and the first one not yet complete; when all are complete, the last
    // one is the end of the list
    const int last = std::min(completeCount, static_cast<int>(charDataList.size()) - 1);
    currentCharNo += step;
    if (currentCharNo > last) currentCharNo = 0;
    if (currentCharNo < 0) currentCharNo = last;
    currentGrade = GradeOf(GetFavor(), currentGrade);
    if (step < 0) currentGrade = favorGradetList[static_cast<size_t>(currentCharNo)];
    // Must come before the gauge is set, because the fill is divided by the new character's
    // MaxFavor. SetGauge also ends an unlock still playing for the character just left.
    SetCharacter();
    if (fGauge) fGauge->SetGauge(GetFavor() / currentChar.MaxFavor());
    SetBackground();
    ChangeSlot();
    ShowCompletion();
    // Comes after ChangeSlot, since the pair is looked for in the cells as they now stand.
    RefreshMergeHint();
}

void FavorabilityManager::ChangeNextChar() { Switch(1); }

void FavorabilityManager::ChangePrevChar() { Switch(-1); }

// [SECTION] Panels, labels and leaving

void FavorabilityManager::ShowCharIllust(int index) {
    if (!showCurrentImg) return;
    showCurrentImg->SetActive(true);
    // The picture viewer is the panel's second child; without it the panel opens with nothing to
    // fill.
    if (showCurrentImg->transform().childCount() < 2) return;
    GameObject& viewer = showCurrentImg->transform().GetChild(1).gameObject();
    // An index out of range or an empty entry leaves the previous texture in the viewer.
    if (auto raw = viewer.GetComponent<RawImage>())
        if (index >= 0 && static_cast<size_t>(index) < currentChar.charIllustList.size() && currentChar.charIllustList[static_cast<size_t>(index)])
            raw->texture = currentChar.charIllustList[static_cast<size_t>(index)]->texture;
    // Brings the viewer back to its centre, wherever it was left the last time.
    if (auto rect = viewer.GetComponent<RectTransform>()) rect->SetAnchoredPosition({0, 0});
}

void FavorabilityManager::SetGemCount() {
    if (gem_Tmp) gem_Tmp->text = FormatNumber(gems);
}

void FavorabilityManager::SetBtnPrice() {
    if (!buyBtn || buyBtn->transform().childCount() == 0) return;
    auto label = buyBtn->transform().GetChild(0).gameObject().GetComponent<TextLabel>();
    if (!label) return;
    // The price is one gem. Below that only the colour turns red and the label keeps its text.
    if (gems >= 1) {
        label->text = "1";
        label->color = Color{1, 1, 1, 1};
    } else {
        label->color = Color{1, 0, 0, 1};
    }
}

void FavorabilityManager::BackToMain() { SceneManager::LoadScene("GameScene"); }

Routine FavorabilityManager::ShowIllustTutorial() {
    co_await WaitForSecondsRealtime{kIllustTutorialDelay};
    if (showIllustTut) showIllustTut->SetActive(true);
}

void FavorabilityManager::TapCharacter() { StartCoroutine(CharEmotion()); }

Routine FavorabilityManager::CharEmotion() {
    // This refers into currentChar, which a switch replaces, so it is used only before the wait.
    const auto& pictures = currentChar.charImgList;
    // One picture leaves no other mood to show, and the random range below would be empty.
    if (!cur_characterImg || pictures.size() < 2) co_return;
    // Starts at 1 to leave out the first picture.
    cur_characterImg->sprite = pictures[static_cast<size_t>(Random::Range(1, static_cast<int>(pictures.size())))];
    // If the player switches character meanwhile, ChangeNewCharImg looks up the one shown at that
    // time, so the old character's picture does not come back.
    co_await WaitForSecondsRealtime{kEmotionSeconds};
    // Back to the picture of the grade reached (the first picture would hide what was unlocked)
    ChangeNewCharImg();
}

// Adds to the fields written by Behaviour. The values are those in memory, which can be ahead of
// what was last saved.
void FavorabilityManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["favorabilityList"] = favorabilityList;
    fields["favorGradetList"] = favorGradetList;
    fields["currentCharNo"] = currentCharNo;
    fields["gems"] = gems;
    fields["currentGrade"] = currentGrade;
    fields["completeCount"] = completeCount;
    fields["buyCount"] = buyCount;
    fields["newGradeUnlocked"] = newGradeUnlocked;
    fields["isIllustTutorial"] = isIllustTutorial;
}

} // namespace velmoro
