#pragma once
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// The builders every scene's UI is made of, in canvas units (the 1080×1920 reference screen).
// Each makes one named child of `parent` with a RectTransform, hung on the parent by `anchor`
// (its centre unless said otherwise), and returns the component the caller goes on with.
namespace velmoro::game::ui {

// Where an element hangs on its parent: the anchor rectangle (fractions of the parent) and the
// element's own pivot; the position is the pivot's offset from that anchor point
struct Anchor {
    glm::vec2 min, max, pivot;
};
inline constexpr Anchor kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kLeft{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
// Fills the parent; position and size are then offsets from its edges
inline constexpr Anchor kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};

// A root screen canvas (a later sorting order draws over an earlier one)
Ref<GameObject> RootCanvas(const std::string& name, int sortingOrder = 0);
// The scene's pointer events (one a scene with buttons)
Ref<GameObject> EventSystemObject();

Ref<RectTransform> Element(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                           Anchor anchor = kCentre);
// An element that fills its parent
Ref<RectTransform> Stretch(const std::string& name, Transform& parent);
// A picture by sprite name (none: a plain colour)
Ref<Image> Picture(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                   const std::string& sprite, Color color = Color::white(), Anchor anchor = kCentre);
// A texture the code sets later (a card picture, a frame, a pattern); it lets the pointer through
Ref<RawImage> RawPicture(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                         Anchor anchor = kCentre);
// Text that lets the pointer through
Ref<TextLabel> Label(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                     const std::string& text, float fontSize, Anchor anchor = kCentre);
// Captions on the yellow plate are dark: white does not stand out on it
inline const Color kCaptionOnYellow{0.25f, 0.15f, 0.05f, 1.0f};
// A plate with its caption (child "Label", filling it; dark on yellow); the caller binds the action
Ref<Button> TextButton(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                       const std::string& plate, const std::string& caption, float fontSize,
                       Anchor anchor = kCentre);
// A plain colour over the whole parent that catches the pointer, so nothing behind it is pressed
Ref<Image> Panel(const std::string& name, Transform& parent, Color color, bool active = true);

// The object a builder's component sits on, as the scene's references hold it
template <class T>
Ref<GameObject> ObjectOf(const Ref<T>& component) {
    return Ref<GameObject>(component->gameObject());
}

} // namespace velmoro::game::ui
