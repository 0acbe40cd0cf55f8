/*
 * Fills the six cells of the grid from the run scene's card records. Showing the grid or turning a
 * page ends in UpdateButtons, which gives each cell a combined character index and passes it to
 * Fill or Lock. The cells are reused from page to page, so these two must undo each other's
 * settings completely.
 */
#include "game/collection/Collection.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/collection/ShowThree.h"
#include "game/run/GameManager.h"

namespace velmoro {

int Collection::LastPage() const {
    const CardManager* cards = Cards();
    // Without records page 0 is the only one, and NextPage and PrePage both stay on it.
    if (!cards) return 0;
    return static_cast<int>(cards->cardDBs.size() + cards->opponentCardDBs.size()) / kCells;
}

void Collection::OnEnable() { UpdateButtons(); }

void Collection::UpdateButtons() {
    const CardManager* cards = Cards();
    if (!cards) return;
    const int d = static_cast<int>(cards->cardDBs.size());
    const int o = static_cast<int>(cards->opponentCardDBs.size());
    Ref<Collection> self(this);
    for (int i = 0; i < kCells && i < static_cast<int>(buttons.size()); ++i) {
        // Page 1, cell 2 is character 8; with 7 player characters that is opponent record 8 - 7 =
        // 1.
        const int c = index * kCells + i;
        if (c < d && IsCollected(cards->cardDBs[static_cast<size_t>(c)].currentCardAmount)) {
            // The listener keeps its own copy of c, so a tap opens this character whatever index
            // has become since.
            Fill(i, cards->SearchSprite(c), [self, c] {
                if (self) self->ShowPage(c);
            });
        } else if (c >= d && c < d + o && IsCollected(cards->opponentCardDBs[static_cast<size_t>(c - d)].currentCardAmount)) {
            Fill(i, cards->SearchSprite(c, d), [self, c, d] {
                if (self) self->ShowPage(c, d);
            });
        } else {
            Lock(i);
        }
    }
}

void Collection::Fill(int i, const TexturePtr& texture, std::function<void()> onTap) {
    const size_t at = static_cast<size_t>(i);
    auto button = buttons[at]->GetComponent<Button>();
    button->SetEnabled(true);
    if (auto plate = buttons[at]->GetComponent<Image>()) plate->SetEnabled(true);
    // The cell may still carry the listener of the character it showed on another page; left in,
    // one tap would open both previews.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(onTap));
    SetChildActive(frames[at]->transform(), 1, false);
    SetChildActive(frames[at]->transform(), 3, true);
    auto picture = Images[at]->GetComponent<Image>();
    picture->SetEnabled(true);
    picture->sprite = WholeSprite(texture);
}

void Collection::Lock(int i) {
    const size_t at = static_cast<size_t>(i);
    auto button = buttons[at]->GetComponent<Button>();
    button->SetEnabled(false);
    if (auto plate = buttons[at]->GetComponent<Image>()) plate->SetEnabled(false);
    Images[at]->GetComponent<Image>()->SetEnabled(false);
    button->onClick.RemoveAllListeners();
    SetChildActive(frames[at]->transform(), 1, true);
    SetChildActive(frames[at]->transform(), 3, false);
}

void Collection::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["index"] = index;
    fields["ShowThree"] = ShowThree ? nlohmann::json(ShowThree->name) : nlohmann::json();
}

} // namespace velmoro
