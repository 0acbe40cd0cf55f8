/*
 * Adds the sprite's name and horizontal flip to the base class's JSON fields.
 */
#include "engine/anim/SpriteRenderer.h"

#include <nlohmann/json.hpp>

namespace velmoro {

void SpriteRenderer::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["sprite"] = spriteName();
    fields["flipX"] = flipX;
}

} // namespace velmoro
