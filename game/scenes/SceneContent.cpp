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
    if (!Cards().done) LoadCardContent();
    return Cards().cards;
}

} // namespace velmoro::game
