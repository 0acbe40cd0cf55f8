/*
 * Holds one shared copy of the card content for the whole program and fills a scene's card manager
 * from it.
 */
#include "game/scenes/SceneContent.h"

namespace velmoro::game {

namespace {
struct Loaded {
    bool done = false;
    CardContent cards;
};
Loaded& Cards() {
    static Loaded loaded;
    return loaded;
}
} // namespace

bool LoadCardContent(const std::string& path) {
    Loaded& loaded = Cards();
    loaded.done = LoadCards(path, loaded.cards);
    return loaded.done;
}

const CardContent& CardsContent() {
    // A failed load leaves done false, so the next call reads the default file again; this call
    // still returns whatever cards then holds.
    if (!Cards().done) LoadCardContent();
    return Cards().cards;
}

void FillCardManager(CardManager& cards) {
    const CardContent& content = CardsContent();
    cards.cardDBs = content.PlayerRecords();
    cards.opponentCardDBs = content.OpponentRecords();
    // Appends rather than replaces, so the manager must come with empty texture lists for index i
    // to stay player i.
    for (int i = 0; i < static_cast<int>(content.players.size()); ++i) cards.girlTextures.push_back(CardArt::PlayerCard(i));
    for (int j = 0; j < static_cast<int>(content.opponents.size()); ++j)
        cards.specialGirlTextures.push_back(CardArt::OpponentCard(j));
    cards.frameTexture = CardArt::Frames();
}

} // namespace velmoro::game
