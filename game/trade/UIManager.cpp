/*
 * Adds the trade-failed panel's name to the inspected fields, empty when none is set.
 */
#include "game/trade/UIManager.h"

#include <nlohmann/json.hpp>

namespace velmoro::trade {

void UIManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["tradeEndingUI"] = tradeEndingUI ? tradeEndingUI->name : "";
}

} // namespace velmoro::trade
