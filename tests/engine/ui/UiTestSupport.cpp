/*
 * Builds the fixture's elements in layers: a button is an image with a Button on it, and an image
 * is a rect with an Image on it, so size and position are set in one place, MakeRect. A canvas is
 * made without a parent and is thus the root of its own tree.
 */
#include "UiTestSupport.h"

namespace velmoro::test {

Ref<Canvas> UiTest::MakeCanvas(const std::string& name, int sortingOrder) {
    auto go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

Ref<RectTransform> UiTest::MakeRect(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size) {
    auto go = GameObject::Create(name, &parent);
    auto rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Ref<Image> UiTest::MakeImage(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size) {
    auto rt = MakeRect(name, parent, pos, size);
    return rt->gameObject().AddComponent<Image>();
}

Ref<Button> UiTest::MakeButton(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size,
                               int* clicks) {
    auto image = MakeImage(name, parent, pos, size);
    auto button = image->gameObject().AddComponent<Button>();
    // Keeps the bare pointer, so the counter must outlive the clicks sent to the button.
    button->onClick.AddPersistentListener([clicks] { ++*clicks; });
    return button;
}

} // namespace velmoro::test
