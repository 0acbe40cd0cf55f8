#include "engine/platform/SystemPreferences.h"

#include <SDL.h>

namespace velmoro::SystemPreferences {

namespace {

struct State {
    std::optional<std::vector<std::string>> locales;
    bool reducedMotion = false;
};

State& state() {
    static State s;
    return s;
}

std::vector<std::string> AskSdl() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (SDL_Locale* l = list; l->language; ++l)
        out.push_back(l->country ? std::string(l->language) + "_" + l->country : std::string(l->language));
    SDL_free(list);
    return out;
}

} // namespace

const std::vector<std::string>& PreferredLocales() {
    if (!state().locales) state().locales = AskSdl();
    return *state().locales;
}

bool PrefersReducedMotion() { return state().reducedMotion; }

void SetPreferredLocales(std::vector<std::string> locales) { state().locales = std::move(locales); }
void SetPrefersReducedMotion(bool reduced) { state().reducedMotion = reduced; }
void Reset() { state() = State{}; }

} // namespace velmoro::SystemPreferences
