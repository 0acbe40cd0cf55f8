/*
 * Both answers end by deactivating the panel's own object; yes first starts the review in
 * StoreReview, and the panel closes without waiting for the store's answer.
 */
#include "game/services/ReviewPanel.h"

#include <nlohmann/json.hpp>

#include "game/services/StoreReview.h"

namespace velmoro {

void ReviewPanel::Awake() {
    if (yesBtn) {
        // Clearing first means a repeated Awake cannot leave two handlers on one button and start
        // two reviews from one tap.
        yesBtn->onClick.RemoveAllListeners();
        yesBtn->onClick.AddListener(this, &ReviewPanel::OnYesClicked);
    }
    if (noBtn) {
        noBtn->onClick.RemoveAllListeners();
        noBtn->onClick.AddListener(this, &ReviewPanel::OnNoClicked);
    }
}

void ReviewPanel::OnYesClicked() {
    StoreReview::LaunchReview();
    gameObject().SetActive(false);
}

void ReviewPanel::OnNoClicked() { gameObject().SetActive(false); }

void ReviewPanel::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["yesBtn"] = yesBtn ? nlohmann::json(yesBtn->gameObject().name) : nlohmann::json();
    fields["noBtn"] = noBtn ? nlohmann::json(noBtn->gameObject().name) : nlohmann::json();
}

} // namespace velmoro
