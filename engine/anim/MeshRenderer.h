#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"

namespace velmoro {

// What a surface looks like: shared data, like textures. A renderer's material() is its own copy,
// so changing one card's face never repaints the other cards built from the same template.
struct Material {
    std::string name;
    TexturePtr mainTexture;   // null: plain colour
    Color color = Color::white();
};
using MaterialPtr = std::shared_ptr<Material>;

enum class MeshKind {
    Quad,   // unit square in the local XY plane, centred; its face looks toward -Z (at a camera behind it)
    Box,    // unit cube, centred
};

// Draws a simple mesh with one material: card faces (Quad), coloured blocks (Box).
// The mesh is `size` in local units (a Quad uses x and y), then the transform's scale.
class MeshRenderer : public Behaviour {
public:
    static constexpr Kind kKind = kMeshRendererKind;
    MeshRenderer() { AddKind(kKind); }
    MeshKind mesh = MeshKind::Quad;
    glm::vec3 size{1.0f};
    int sortingOrder = 0;   // ties in the painter's sort: higher draws later (on top); negative: ground

    // This renderer's own material, copied from the shared one on first use (or made empty)
    Material& material();
    // The material to draw with: the own copy once made, else the shared one (may be null)
    const MaterialPtr& drawnMaterial() const { return material_ ? material_ : shared_; }
    const MaterialPtr& sharedMaterial() const { return shared_; }
    // Scene data: the template's material, which instances share until they change it
    void SetSharedMaterial(MaterialPtr material);

    // Name of the texture shown, "" when none
    std::string textureName() const;

    void Inspect(nlohmann::json& fields) const override;

private:
    MaterialPtr shared_;
    MaterialPtr material_;
};

} // namespace velmoro
