#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

class CardManager;

// What the collection book and the character grid share: the run scene's card records, a page
// index that wraps both ways, and the stage card preview both open on a character
class CollectionPages : public Behaviour {
public:
    // [SECTION] Scene data
    int index = 0;               // the page shown, from 0
    Ref<GameObject> ShowThree;   // the stage card preview

    // Both wrap around: past the last page is the first, before the first the last
    void NextPage();
    void PrePage();
    // Opens the stage card preview on player character `character`, or on the opponent
    // character with combined index `character` (dbCount = the number of player characters)
    void ShowPage(int character);
    void ShowPage(int character, int dbCount);
    // The same for any combined index: a player's or an opponent's preview; past the last
    // character, nothing
    void ShowCharacter(int character);

protected:
    // The run scene's card records; null outside it
    static CardManager* Cards();
    virtual int LastPage() const = 0;
    // Shows page `index` with the cards owned now
    virtual void ShowCurrentPage() = 0;
};

// Switches child `child` of `t` on or off; a child that is not there is left alone
void SetChildActive(Transform& t, int child, bool active);

} // namespace velmoro
