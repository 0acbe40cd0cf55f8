#pragma once
#include <glm/glm.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"

namespace velmoro {

// A sprite in the world (card frames, reward gate pictures): a quad in the local XY plane facing
// -Z like MeshRenderer's Quad, `size` world units before the transform's scale, placed by the
// sprite's pivot (the pivot sits at the object's position).
class SpriteRenderer : public Behaviour {
public:
    static constexpr Kind kKind = kSpriteRendererKind;
    SpriteRenderer() { AddKind(kKind); }
    SpritePtr sprite;   // null: draws nothing
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    glm::vec2 size{1.0f, 1.0f};
    int sortingOrder = 0;   // ties in the painter's sort: higher draws later (on top)

    std::string spriteName() const { return sprite ? sprite->name : std::string(); }

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
