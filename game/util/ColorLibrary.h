#pragma once
#include <map>

#include "engine/assets/Assets.h"   // Color

namespace velmoro {

// Named colours: the two of the game's own and the 140 web colours, all opaque, components as
// fractions of 255. ColorDictionary numbers the 140 web colours 0 to 139 in alphabetical order
// (AliceBlue first, YellowGreen last); the game's own two are not in it.
class ColorLibrary {
public:
    static constexpr Color ReredYellow{255 / 255.0f, 196 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr Color BestRed{255 / 255.0f, 24 / 255.0f, 0 / 255.0f, 1.0f};

#define VELMORO_COLOUR(name, r, g, b) static constexpr Color name{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
#include "game/util/ColorList.inc"
#undef VELMORO_COLOUR

    static constexpr int kDictionarySize = 140;

    // Built on first use; safe to call from any thread
    static const std::map<int, Color>& ColorDictionary();
    // The colour at index 0..139; opaque white for any other index
    static Color GetColorAt(int index);
    // The name at index 0..139 ("AliceBlue"); empty for any other index
    static const char* GetNameAt(int index);
    // GetColorAt of a uniform index in 0..139, from the game's generator
    static Color RandomColor();
};

} // namespace velmoro
