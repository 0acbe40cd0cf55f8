/*
 * Builds the numbered colour table by expanding ColorList.inc a second time, now as name and value
 * pairs. The order of that list is therefore the numbering: moving an entry changes what an index
 * returns.
 */
#include "game/util/ColorLibrary.h"

#include "engine/time/Random.h"

namespace velmoro {

namespace {
struct Named {
    const char* name;
    Color color;
};
constexpr Named kColours[] = {
#define VELMORO_COLOUR(name, r, g, b) {#name, ColorLibrary::name},
#include "game/util/ColorList.inc"
#undef VELMORO_COLOUR
};
// Adding or removing a list entry without changing kDictionarySize stops the build here.
static_assert(sizeof(kColours) / sizeof(kColours[0]) == ColorLibrary::kDictionarySize);
} // namespace

const std::map<int, Color>& ColorLibrary::ColorDictionary() {
    static const std::map<int, Color> dictionary = [] {
        std::map<int, Color> d;
        for (int i = 0; i < kDictionarySize; ++i) d[i] = kColours[i].color;
        return d;
    }();
    return dictionary;
}

Color ColorLibrary::GetColorAt(int index) {
    auto& d = ColorDictionary();
    auto it = d.find(index);
    return it != d.end() ? it->second : Color::white();
}

const char* ColorLibrary::GetNameAt(int index) {
    return index >= 0 && index < kDictionarySize ? kColours[index].name : "";
}

// Range leaves out its upper bound, so the last index drawn is 139.
Color ColorLibrary::RandomColor() { return GetColorAt(Random::Range(0, kDictionarySize)); }

} // namespace velmoro
