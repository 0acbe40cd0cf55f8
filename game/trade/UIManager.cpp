#include "game/trade/UIManager.h"

#include <nlohmann/json.hpp>

namespace velmoro::trade {

Ref<UIManager> UIManager::instance;

Ref<UIManager> UIManager::Instance() { return instance; }

void UIManager::Awake() {
    if (instance && instance.get() != this) {
        Destroy(Ref<GameObject>(gameObject()));
        return;
    }
    instance = Ref<UIManager>(this);
}

void UIManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["tradeEndingUI"] = tradeEndingUI ? tradeEndingUI->name : "";
}

} // namespace velmoro::trade
