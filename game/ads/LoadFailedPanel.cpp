/*
 * Builds a small object tree, a canvas with a full-screen dim layer, a box and its text, and puts
 * the function that builds it into the resource registry under a name. Nothing here shows or hides
 * the panel afterwards.
 */
#include "game/ads/LoadFailedPanel.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"

namespace velmoro {

namespace {

// Above every screen of the game
constexpr int kSortingOrder = 900;

Ref<GameObject> BuildLoadFailed() {
    auto root = GameObject::Create("AD_LoadFailed");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;

    auto dim = GameObject::Create("Dim", &root->transform());
    AddStretchedRect(dim);
    dim->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};

    auto box = GameObject::Create("Box", &root->transform());
    auto boxRect = box->AddComponent<RectTransform>();
    boxRect->SetSizeDelta({840, 360});
    boxRect->SetAnchoredPosition({0, 0});
    box->AddComponent<Image>()->color = Color{0.12f, 0.12f, 0.16f, 0.95f};

    auto message = GameObject::Create("Message", &box->transform());
    AddStretchedRect(message);
    auto label = message->AddComponent<TextLabel>();
    label->text = "No ad is ready right now.\nPlease try again in a moment.";
    label->fontSize = 44;
    // The text stretches over the whole box, so it opts out of touches and leaves them to the
    // images behind it.
    label->raycastTarget = false;

    root->SetActive(false);
    return root;
}

} // namespace

void RegisterLoadFailedPrefab() { Resources::Register(Prefab{"AD_LoadFailed", BuildLoadFailed}); }

} // namespace velmoro
