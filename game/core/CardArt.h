#pragma once
#include <string>
#include <vector>

#include "engine/assets/Assets.h"

// The pictures of the cards: one per character and level, one frame per level. Every picture has
// a stable name from the art book's catalogue (game/art/ArtNames.h), so tests and the scene
// inspector can tell which card an image shows:
//   "card/p<i>/<level>"  player character i      "card/o<j>/<level>"  opponent character j
//   "frame/<level>"      the frame shared by every character at that level
// The art book paints their pixels; until it has, they are named placeholders of the card size.
namespace velmoro {

// Pictures of one player character's card, by level (4 entries)
struct GirlTextures {
    std::vector<TexturePtr> levelCardTexs;
};

// Pictures of one opponent character's card, by level (4 entries)
struct SpecialGirlTextures {
    std::vector<TexturePtr> levelCardTexs;
};

// Kept for the card manager's layout; it has no pictures and nothing reads it
struct EpicGirlTextures {};

namespace CardArt {

// Card pictures and frames share one size, so a frame lies exactly over its card (the art book
// paints them at this size)
inline constexpr int kWidth = 192;
inline constexpr int kHeight = 256;

// The catalogue's textures (created on first use, shared afterwards)
GirlTextures PlayerCard(int character);
SpecialGirlTextures OpponentCard(int character);
std::vector<TexturePtr> Frames();

} // namespace CardArt

} // namespace velmoro
