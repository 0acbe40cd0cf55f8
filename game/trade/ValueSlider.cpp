#include "game/trade/ValueSlider.h"

#include <algorithm>

#include "game/trade/TradeManager.h"

namespace velmoro {

void ValueSlider::Start() { slider = GetComponent<Slider>(); }

void ValueSlider::UpdateSliderValue() {
    // An offer can change before our first frame (a test, a bot): take the slider then
    if (!slider) slider = GetComponent<Slider>();
    auto trade = TradeManager::Instance();
    if (!slider || !trade) return;
    const int balance = trade->EnemyCost - trade->PlayerCost;
    slider->SetValue(std::clamp(static_cast<float>(balance), -kLimit, kLimit));
}

} // namespace velmoro
