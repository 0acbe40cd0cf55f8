/*
 * Keeps the system's preferences in one shared state. Locales are fetched from the source on first
 * request and then cached; an unset optional means not asked yet, an empty list means asked
 * without result.
 */
#include "engine/platform/SystemPreferences.h"

namespace velmoro::SystemPreferences {

namespace {

struct State {
    std::optional<std::vector<std::string>> locales;
    bool reducedMotion = false;
    std::vector<std::string> (*source)() = nullptr;
};

State& state() {
    static State s;
    return s;
}

} // namespace

const std::vector<std::string>& PreferredLocales() {
    if (!state().locales) state().locales = state().source ? state().source() : std::vector<std::string>{};
    return *state().locales;
}

bool PrefersReducedMotion() { return state().reducedMotion; }

void SetPreferredLocales(std::vector<std::string> locales) { state().locales = std::move(locales); }
void SetPrefersReducedMotion(bool reduced) { state().reducedMotion = reduced; }
void SetLocaleSource(std::vector<std::string> (*source)()) {
    state().source = source;
    // Forgets the cached list, so the next request asks the new source.
    state().locales.reset();
}
void Reset() {
    // The source outlives the reset; without it later requests would find no locales.
    const auto source = state().source;
    state() = State{};
    state().source = source;
}

} // namespace velmoro::SystemPreferences
