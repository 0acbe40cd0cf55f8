/*
 * Copies SDL's locale array, which ends at an entry without a language, into strings and frees it;
 * no list gives an empty vector.
 */
#include "engine/render/SdlLocales.h"

#include <SDL.h>

namespace velmoro {

std::vector<std::string> SdlPreferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (SDL_Locale* l = list; l->language; ++l)
        out.push_back(l->country ? std::string(l->language) + "_" + l->country : std::string(l->language));
    SDL_free(list);
    return out;
}

} // namespace velmoro
