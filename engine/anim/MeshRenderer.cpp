/*
 * Copies the shared material on the first call to material(); until then the shared one is drawn
 * directly.
 */
#include "engine/anim/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace velmoro {

Material& MeshRenderer::material() {
    if (!material_) material_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    return *material_;
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    shared_ = std::move(material);
    // Drops the own copy with its changes, so a reference from material() must not be kept across
    // this call.
    material_.reset();
}

std::string MeshRenderer::textureName() const {
    const MaterialPtr& m = drawnMaterial();
    return m && m->mainTexture ? m->mainTexture->name : std::string();
}

void MeshRenderer::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["mesh"] = mesh == MeshKind::Quad ? "Quad" : "Box";
    fields["texture"] = textureName();
}

} // namespace velmoro
