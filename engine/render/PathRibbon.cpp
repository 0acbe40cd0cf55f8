/*
 * Reports a ribbon's visibility and width as JSON, after the base class's fields.
 */
#include "engine/render/PathRibbon.h"

#include <nlohmann/json.hpp>

namespace velmoro {

void PathRibbon::Inspect(nlohmann::json& fields) const {
    Component::Inspect(fields);
    fields["visible"] = visible;
    fields["width"] = width;
}

} // namespace velmoro
