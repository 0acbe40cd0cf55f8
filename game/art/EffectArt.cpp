// The effect pictures: painted white, so the sprites that show them tint them
#include "game/art/ArtParts.h"

namespace velmoro::art::detail {

void PaintEffect(Painter& p, int kind) {
    const glm::vec2 c{32, 32};
    const Color white = Color::white();
    switch (kind) {
        case 0:
            // A soft glow with a sharp four-pointed star over it and a bright core
            p.RadialGradient(c, 30, WithAlpha(white, 0.45f), WithAlpha(white, 0.0f));
            p.Star(c, 31, 5, 4, white);
            p.Star(c, 16, 4, 4, WithAlpha(white, 0.8f), 45);
            p.Circle(c, 5, white);
            break;
        case 1:
            // A puff of a few overlapping soft blobs, denser in the middle
            p.RadialGradient(c, 31, WithAlpha(white, 0.55f), WithAlpha(white, 0.0f));
            for (int i = 0; i < 5; ++i) {
                glm::vec2 at = c + glm::vec2(Hash01(7, i) * 24 - 12, Hash01(9, i) * 24 - 12);
                p.Circle(at, 8 + Hash01(11, i) * 6, WithAlpha(white, 0.22f));
            }
            break;
        default:
            p.RadialGradient(c, 32, white, WithAlpha(white, 0.0f));
            break;
    }
}

} // namespace velmoro::art::detail
