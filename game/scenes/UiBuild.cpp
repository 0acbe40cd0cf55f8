#include "game/scenes/UiBuild.h"

namespace velmoro::game::ui {

Ref<RectTransform> Element(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size) {
    auto rect = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Ref<RectTransform> Stretch(const std::string& name, Transform& parent) {
    auto rect = Element(name, parent, {0, 0}, {0, 0});
    rect->SetAnchors({0, 0}, {1, 1});
    return rect;
}

Ref<Image> Picture(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                   const std::string& sprite, Color color) {
    auto image = Element(name, parent, position, size)->gameObject().AddComponent<Image>();
    if (!sprite.empty()) image->sprite = Assets::GetSprite(sprite);
    image->color = color;
    return image;
}

Ref<TextLabel> Label(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                     const std::string& text, float fontSize) {
    auto label = Element(name, parent, position, size)->gameObject().AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = fontSize;
    label->raycastTarget = false;
    return label;
}

} // namespace velmoro::game::ui
