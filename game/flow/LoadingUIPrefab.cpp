/*
 * Builds the loading overlay's object tree in code and registers the builder under the name the
 * overlay is looked up by. Registration creates no object itself: LoadingSceneController::Instance
 * asks for the template when it finds no overlay. It must therefore happen before the first scene
 * load that goes through the overlay.
 */
#include "game/flow/LoadingUIPrefab.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"
#include "game/content/Strings.h"
#include "game/flow/LoadingSceneController.h"

namespace velmoro {

namespace {

// Over every screen, under the ad service's load-failed panel
constexpr int kSortingOrder = 800;

Ref<GameObject> BuildLoadingUI() {
    auto root = GameObject::Create(kLoadingUIPrefab);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto group = root->AddComponent<CanvasGroup>();
    group->alpha = 0;
    auto controller = root->AddComponent<LoadingSceneController>();

    auto backdrop = GameObject::Create("Backdrop", &root->transform());
    AddStretchedRect(backdrop);
    backdrop->AddComponent<Image>()->color = Color{0.07f, 0.06f, 0.11f, 1.0f};

    auto caption = GameObject::Create("Caption", &root->transform());
    AddBoxRect(caption, {0, 120}, {900, 90});
    auto label = caption->AddComponent<TextLabel>();
    label->text = Text("loading.text");
    label->fontSize = 56;
    label->raycastTarget = false;

    auto track = GameObject::Create("ProgressTrack", &root->transform());
    AddBoxRect(track, {0, -40}, {820, 44});
    auto trackImage = track->AddComponent<Image>();
    trackImage->color = Color{0.22f, 0.2f, 0.3f, 1.0f};
    trackImage->raycastTarget = false;

    // A child of the track, stretched over it, so moving or resizing the track carries the bar
    // along.
    auto bar = GameObject::Create("ProgressBar", &track->transform());
    AddStretchedRect(bar);
    auto fill = bar->AddComponent<Image>();
    fill->color = Color{1.0f, 0.78f, 0.25f, 1.0f};
    // The controller reports progress through the fill amount alone, so the image has to be of the
    // filled type; the rect keeps its size.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;

    // LoadSceneProcess and Fade use both references without a check, so neither may stay empty.
    controller->canvasGroup = group;
    controller->progressBar = fill;
    return root;
}

} // namespace

void RegisterLoadingUIPrefab() {
    Resources::Register(Prefab{kLoadingUIPrefab, BuildLoadingUI});
}

} // namespace velmoro
