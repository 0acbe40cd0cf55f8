/*
 * Holds the paging and the preview opening that both collection screens inherit. The page turns
 * change index and leave the drawing to the derived class through ShowCurrentPage, with LastPage
 * setting where they wrap.
 */
#include "game/collection/CollectionPages.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/collection/ShowThree.h"
#include "game/run/GameManager.h"

namespace velmoro {

CardManager* CollectionPages::Cards() {
    auto gm = GameManager::Instance();
    return gm && gm->cardManager ? gm->cardManager.get() : nullptr;
}

void CollectionPages::NextPage() {
    // With a last page of 3, index 3 goes to 0; PrePage takes 0 back to 3.
    index = index + 1 > LastPage() ? 0 : index + 1;
    ShowCurrentPage();
    Log::Info(std::to_string(index));
}

void CollectionPages::PrePage() {
    index = index == 0 ? LastPage() : index - 1;
    ShowCurrentPage();
    Log::Info(std::to_string(index));
}

void CollectionPages::ShowPage(int character) {
    if (!ShowThree) return;
    ShowThree->SetActive(true);
    // The qualified name is needed because the member ShowThree hides the class of the same name
    // here.
    if (auto preview = ShowThree->GetComponent<velmoro::ShowThree>()) preview->UpdateImgs(character);
}

void CollectionPages::ShowPage(int character, int dbCount) {
    if (!ShowThree) return;
    ShowThree->SetActive(true);
    if (auto preview = ShowThree->GetComponent<velmoro::ShowThree>()) preview->UpdateOpponentImgs(character - dbCount);
}

void CollectionPages::ShowCharacter(int character) {
    const CardManager* cards = Cards();
    if (!cards) return;
    const int d = static_cast<int>(cards->cardDBs.size());
    // With 10 player and 3 opponent characters, 12 opens opponent 2 and 13 opens nothing.
    if (character < d)
        ShowPage(character);
    else if (character < d + static_cast<int>(cards->opponentCardDBs.size()))
        ShowPage(character, d);
}

void SetChildActive(Transform& t, int child, bool active) {
    if (t.childCount() > child) t.GetChild(child).gameObject().SetActive(active);
}

} // namespace velmoro
