/*
 * Hides a button whenever the component is enabled and brings it back from a coroutine after a
 * real-time wait.
 */
#include "game/run/Nothanks.h"

#include <nlohmann/json.hpp>

namespace velmoro {

namespace {
constexpr float kHoldBackSeconds = 2.0f;
} // namespace

void Nothanks::OnEnable() {
    if (!NothanksBtn) return;
    NothanksBtn->SetActive(false);
    StartCoroutine(ShowLater());
}

Routine Nothanks::ShowLater() {
    co_await WaitForSecondsRealtime{kHoldBackSeconds};
    // Checked again, since the button may have gone during the wait.
    if (NothanksBtn) NothanksBtn->SetActive(true);
}

void Nothanks::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["NothanksBtn"] = NothanksBtn ? nlohmann::json(NothanksBtn->name) : nlohmann::json();
}

} // namespace velmoro
