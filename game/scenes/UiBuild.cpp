/*
 * Builds UI objects in layers. Element creates the child, gives it a RectTransform and places it;
 * Picture, RawPicture and Label add one graphic to such an element, and TextButton and Panel are
 * put together from those. RootCanvas and EventSystemObject take no parent and stand at the top of
 * the scene. Nothing is remembered between calls, so the one order to keep is that a parent exists
 * before its children.
 */
#include "game/scenes/UiBuild.h"

#include "game/art/ArtNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace velmoro::game::ui {

Ref<GameObject> RootCanvas(const std::string& name, int sortingOrder) {
    auto go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

Ref<GameObject> EventSystemObject() {
    auto go = GameObject::Create("EventSystem");
    go->AddComponent<EventSystem>();
    go->AddComponent<StandaloneInputModule>();
    return go;
}

Ref<RectTransform> Element(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                           Anchor anchor) {
    auto rect = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    // Size and position are measured against these anchors and this pivot: with kTop, a position
    // of {0, -40} puts the element's top edge 40 units below the parent's top.
    rect->SetAnchors(anchor.min, anchor.max);
    rect->SetPivot(anchor.pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Ref<RectTransform> Stretch(const std::string& name, Transform& parent) {
    // With anchors from 0 to 1 a zero size adds nothing to the parent's own, so the element
    // follows the parent when it resizes.
    return Element(name, parent, {0, 0}, {0, 0}, kStretch);
}

Ref<Image> Picture(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                   const std::string& sprite, Color color, Anchor anchor) {
    auto image = Element(name, parent, position, size, anchor)->gameObject().AddComponent<Image>();
    // An empty name skips the lookup and leaves the sprite unset; Panel relies on this for its
    // plain colour.
    if (!sprite.empty()) image->sprite = Assets::GetSprite(sprite);
    image->color = color;
    return image;
}

Ref<RawImage> RawPicture(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                         Anchor anchor) {
    auto image = Element(name, parent, position, size, anchor)->gameObject().AddComponent<RawImage>();
    image->raycastTarget = false;
    return image;
}

Ref<TextLabel> Label(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                     const std::string& text, float fontSize, Anchor anchor) {
    auto label = Element(name, parent, position, size, anchor)->gameObject().AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = fontSize;
    // A TextButton caption covers its whole plate, so the pointer has to pass through it to meet
    // the plate's image.
    label->raycastTarget = false;
    return label;
}

Ref<Button> TextButton(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                       const std::string& plate, const std::string& caption, float fontSize, Anchor anchor) {
    auto image = Picture(name, parent, position, size, plate, Color::white(), anchor);
    auto button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    auto label = Label("Label", image->transform(), {0, 0}, {0, 0}, caption, fontSize, kStretch);
    // Only this exact plate name switches the colour; on other plates the caption keeps the
    // label's default.
    if (plate == art::kButtonYellow) label->color = kCaptionOnYellow;
    return button;
}

Ref<Image> Panel(const std::string& name, Transform& parent, Color color, bool active) {
    auto image = Picture(name, parent, {0, 0}, {0, 0}, "", color, kStretch);
    // An inactive panel is still built in full, so the caller can fill it now and show it later.
    image->gameObject().SetActive(active);
    return image;
}

} // namespace velmoro::game::ui
