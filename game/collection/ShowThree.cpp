/*
 * Fills the preview panels from the card manager's counts and pictures and carries out the replay
 * of a stage. The update methods pick an owned or a missing form for each image and replace its
 * tap action; a tap on an owned card leads through ShowImage to the full-size viewer. The get
 * button leads to Replay, which marks the stage in the game manager's TmpStageNum and starts a
 * coroutine that waits, saves and reloads the scene. While replayPending_ is set, closing the
 * panel puts back the mark kept in tmpBeforeReplay_, so the old mark must be stored before the new
 * one is written.
 */
#include "game/content/Strings.h"
#include "game/collection/ShowThree.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/collection/CollectionPages.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"

namespace velmoro {

namespace {

constexpr int kPreviewLevels = 3;   // levels 0, 1 and 2; the top card has the epic preview
constexpr float kReplayPollSeconds = 0.3f;

Ref<Button> ButtonOf(const Component& c) { return c.GetComponent<Button>(); }

} // namespace

SpritePtr WholeSprite(const TexturePtr& texture) {
    // No texture gives no sprite, and the width and height below are read from a real texture
    // only.
    if (!texture) return nullptr;
    return std::make_shared<Sprite>(
        Sprite{texture->name, texture, Rect{0, 0, float(texture->width), float(texture->height)}, {0.5f, 0.5f}});
}

void ShowFullSize(const Ref<GameObject>& viewer, const Ref<RawImage>& picture, const TexturePtr& texture) {
    if (viewer) {
        viewer->SetActive(true);
        // GetChild(1) needs two children; a viewer with fewer is shown with its layout untouched.
        if (viewer->transform().childCount() > 1) {
            Transform& shown = viewer->transform().GetChild(1);
            shown.SetLocalScale(glm::vec3(1.0f));
            if (auto rect = shown.gameObject().GetComponent<RectTransform>()) rect->SetAnchoredPosition({0, 0});
        }
    }
    if (picture) picture->texture = texture;
}

void ShowThree::ShowOwned(Image& image, const TexturePtr& texture) {
    // Undoes the disabling in ShowMissing, since the same images serve one character after
    // another.
    image.SetEnabled(true);
    SetChildActive(image.transform(), 0, false);
    SetChildActive(image.transform(), 1, true);
    image.sprite = WholeSprite(texture);
    if (auto button = ButtonOf(image)) {
        // AddListener adds to what is there, so without this a tap would also open the picture of
        // the character shown before.
        button->onClick.RemoveAllListeners();
        // The action keeps a Ref and tests it at the tap, because the button sits on another
        // object and may outlast this component.
        Ref<ShowThree> self(this);
        button->onClick.AddListener([self, texture] {
            if (self) self->ShowImage(texture);
        });
    }
}

void ShowThree::ShowMissing(Image& image) {
    SetChildActive(image.transform(), 0, true);
    SetChildActive(image.transform(), 1, false);
    // Switches off the image component and not its object, so the cover in child 0 can still be
    // seen.
    image.SetEnabled(false);
    if (auto button = ButtonOf(image)) button->onClick.RemoveAllListeners();
}

void ShowThree::UpdateImgs(int index) {
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) return;
    const CardManager& cards = *gm->cardManager;
    if (Text) {
        Text->SetActive(true);
        // Index 4 reads as stage 5. The namespace is spelled out because the member Text hides the
        // function of that name.
        if (auto label = Text->GetComponent<TextLabel>()) label->text = velmoro::Text("collection.stage", index + 1);
    }
    // Stage 1 (character 0) is never offered: "TmpStageNum" 0 means that no replay is pending, so
    // marking it would only start the running stage over
    const bool reached = index > 0 && index < gm->StageNum;
    // The index is not checked here: the caller must pass one that exists in both cardDBs and
    // girlTextures.
    const auto& amounts = cards.cardDBs[static_cast<size_t>(index)].currentCardAmount;
    for (int l = 0; l < kPreviewLevels && l < static_cast<int>(imgs.size()); ++l) {
        Image& image = *imgs[static_cast<size_t>(l)];
        if (amounts[static_cast<size_t>(l)] <= 0) {
            ShowMissing(image);
            // With StageNum 5, indices 1 to 4 count as reached, while 0 and 5 do not.
            if (reached && getButton) {
                getButton->SetActive(true);
                auto button = getButton->GetComponent<Button>();
                // One button serves all three levels, so clearing first keeps a press at a single
                // Replay even when two levels are missing.
                button->onClick.RemoveAllListeners();
                Ref<ShowThree> self(this);
                button->onClick.AddListener([self, index] {
                    if (self) self->Replay(index);
                });
            }
        } else {
            ShowOwned(image, cards.girlTextures[static_cast<size_t>(index)].levelCardTexs[static_cast<size_t>(l)]);
            if (getButton) getButton->SetActive(false);
        }
    }
}

void ShowThree::UpdateOpponentImgs(int index) {
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) return;
    const CardManager& cards = *gm->cardManager;
    if (Text) Text->SetActive(false);
    const auto& amounts = cards.opponentCardDBs[static_cast<size_t>(index)].currentCardAmount;
    for (int l = 0; l < kPreviewLevels && l < static_cast<int>(imgs.size()); ++l) {
        Image& image = *imgs[static_cast<size_t>(l)];
        if (amounts[static_cast<size_t>(l)] <= 0)
            ShowMissing(image);
        else
            ShowOwned(image, cards.specialGirlTextures[static_cast<size_t>(index)].levelCardTexs[static_cast<size_t>(l)]);
        if (getButton) {
            // The button may still carry the replay action of a player character shown earlier, so
            // it is hidden and emptied here.
            getButton->SetActive(false);
            getButton->GetComponent<Button>()->onClick.RemoveAllListeners();
        }
    }
}

void ShowThree::UpdateEpicTest() {
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) return;
    const CardManager& cards = *gm->cardManager;
    // Image i belongs to opponent record i, so the shorter list sets the end: with 6 images and 4
    // records, images 4 and 5 stay as they are.
    const int shown = std::min(static_cast<int>(imgs.size()), static_cast<int>(cards.opponentCardDBs.size()));
    for (int i = 0; i < shown; ++i) {
        Image& image = *imgs[static_cast<size_t>(i)];
        auto button = ButtonOf(image);
        const bool owned = cards.opponentCardDBs[static_cast<size_t>(i)].currentCardAmount[kTopCardLevel] > 0;
        // ShowOwned and ShowMissing cannot be used here, because children 0 and 1 have the
        // opposite meaning in this layout.
        SetChildActive(image.transform(), 0, owned);
        SetChildActive(image.transform(), 1, !owned);
        SetChildActive(image.transform(), 2, owned);
        // Cleared before the ownership test, so a card that is not owned ends up with no action
        // from an earlier update.
        if (button) button->onClick.RemoveAllListeners();
        if (!owned) continue;
        const TexturePtr texture = cards.specialGirlTextures[static_cast<size_t>(i)].levelCardTexs[kTopCardLevel];
        Transform& holder = image.transform().GetChild(0);
        if (holder.childCount() > 0)
            if (auto picture = holder.GetChild(0).gameObject().GetComponent<Image>()) picture->sprite = WholeSprite(texture);
        if (button) {
            Ref<ShowThree> self(this);
            button->onClick.AddListener([self, texture] {
                if (self) self->ShowImage(texture);
            });
        }
    }
}

void ShowThree::ShowImage(const TexturePtr& texture) { ShowFullSize(ShowCurrentCard, img, texture); }

void ShowThree::GotoStage(int index) {
    if (auto gm = GameManager::Instance()) gm->TmpStageNum = index;
}

void ShowThree::Replay(int index) {
    auto gm = GameManager::Instance();
    // A second press during the wait must not get through: tmpBeforeReplay_ would then take the
    // marked stage, and OnDisable would restore that instead of the real former value.
    if (!gm || replayPending_) return;
    // With TmpStageNum 0 and a press for index 3, this keeps 0 and the mark becomes 3; closing the
    // panel in time brings back 0.
    tmpBeforeReplay_ = gm->TmpStageNum;
    GotoStage(index);
    replayPending_ = true;
    StartCoroutine(ThrowGotoStage());
}

Routine ShowThree::ThrowGotoStage() {
    Log::Info("CoroutineStart");
    // Not while the game stands still (a lost connection): the replay waits for it to run again
    do {
        // Real time is needed, as a scaled wait would not end at time scale 0. The wait comes
        // before the test, so even a running game takes one interval.
        co_await WaitForSecondsRealtime{kReplayPollSeconds};
    } while (Time::timeScale() != 1.0f);
    Log::Info("CoroutineStart123");
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) co_return;
    if (auto ui = UIManager::Instance(); ui && ui->canvas) ui->canvas->SetActive(true);
    SaveKeys::TmpStageNum.Save(gm->TmpStageNum);
    // Cleared before the scene load, so that an OnDisable during the reload does not undo the mark
    // that was just saved.
    replayPending_ = false;
    // Resets the level alone; the owned amounts stay, so replaying costs the player no cards.
    gm->cardManager->cardDBs[static_cast<size_t>(gm->TmpStageNum)].currentCardLevel = 0;
    Log::Info("CoroutineStart1231");
    SaveKeys::CardDBs.Save(gm->cardManager->cardDBs);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
    Log::Info("CoroutineStart21312");
}

void ShowThree::OnDisable() {
    if (getButton) {
        getButton->SetActive(false);
        if (auto button = getButton->GetComponent<Button>()) button->onClick.RemoveAllListeners();
    }
    if (replayPending_) {
        replayPending_ = false;
        if (auto gm = GameManager::Instance()) gm->TmpStageNum = tmpBeforeReplay_;
    }
}

void ShowThree::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["imgs"] = static_cast<int>(imgs.size());
    // An unset reference is reported as JSON null, which tells it apart from an object with an
    // empty name.
    fields["getButton"] = getButton ? nlohmann::json(getButton->name) : nlohmann::json();
    fields["ShowCurrentCard"] = ShowCurrentCard ? nlohmann::json(ShowCurrentCard->name) : nlohmann::json();
    fields["Text"] = Text ? nlohmann::json(Text->name) : nlohmann::json();
    fields["replayPending"] = replayPending_;
}

} // namespace velmoro
