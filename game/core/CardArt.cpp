/*
 * Builds lists of card textures by requesting one catalogue name per card level, lowest first, so
 * that an entry's index is its level.
 */
#include "game/core/CardArt.h"

#include "game/art/ArtNames.h"
#include "game/core/CardDB.h"

namespace velmoro::CardArt {

GirlTextures PlayerCard(int character) {
    GirlTextures pictures;
    // Character 1 gets card/p1/0 up to card/p1/3, at indices 0 to 3.
    for (int level = 0; level < kCardLevels; ++level)
        pictures.levelCardTexs.push_back(Assets::GetTexture(art::PlayerCard(character, level), kWidth, kHeight));
    return pictures;
}

SpecialGirlTextures OpponentCard(int character) {
    SpecialGirlTextures pictures;
    for (int level = 0; level < kCardLevels; ++level)
        pictures.levelCardTexs.push_back(Assets::GetTexture(art::OpponentCard(character, level), kWidth, kHeight));
    return pictures;
}

// Takes no character: entry 2 fits over any level 2 card.
std::vector<TexturePtr> Frames() {
    std::vector<TexturePtr> frames;
    for (int level = 0; level < kCardLevels; ++level)
        frames.push_back(Assets::GetTexture(art::Frame(level), kWidth, kHeight));
    return frames;
}

} // namespace velmoro::CardArt
