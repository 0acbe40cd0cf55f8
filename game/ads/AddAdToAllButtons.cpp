#include "game/ads/AddAdToAllButtons.h"

#include "game/ads/ADMob.h"

namespace velmoro {

void AddAdToAllButtons::Start() {
    buttons = gameObject().GetComponentsInChildren<Button>(true);
    // The service of this moment: it survives every scene load, so the listeners stay valid
    Ref<ADMob> ads = ADMob::Instance();
    for (auto& button : buttons) {
        if (!button || button->gameObject().tag == kAdButtonTag) continue;
        button->onClick.AddListener([ads] {
            if (ads) ads->ShowInterstitialAd();
        });
    }
}

} // namespace velmoro
