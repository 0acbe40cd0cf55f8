#pragma once
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// Small builders the scene data uses for UI, in canvas units (the 1080×1920 reference screen),
// anchored at the parent's centre unless said otherwise
namespace velmoro::game::ui {

Ref<RectTransform> Element(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size);
// An element that fills its parent
Ref<RectTransform> Stretch(const std::string& name, Transform& parent);
// A picture by sprite name (none: a plain colour)
Ref<Image> Picture(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                   const std::string& sprite, Color color = Color::white());
// Text that lets the pointer through
Ref<TextLabel> Label(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                     const std::string& text, float fontSize);

} // namespace velmoro::game::ui
