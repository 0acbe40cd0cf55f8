/*
 * Loads the ad service's settings and builds the boot scene in code. The settings wait in a static
 * between LoadAdContent and BuildBootScene, which loads them itself if nothing is held yet. The ad
 * service is made first because the service objects are built on it; the start-up screen follows,
 * and its parts are handed to LoadingManager last.
 */
#include "game/scenes/BootScene.h"

#include <optional>

#include "game/art/ArtNames.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Ui.h"
#include "game/ads/ADMob.h"
#include "game/flow/LoadingManager.h"
#include "game/scenes/ServiceObjects.h"
#include "game/rewards/ADActionManager.h"
#include "game/scenes/UiBuild.h"

namespace velmoro::game {

namespace {

using namespace game::ui;

std::optional<AdSettings>& AdContent() {
    static std::optional<AdSettings> settings;
    return settings;
}

} // namespace

bool LoadAdContent(const std::string& path) {
    // The result replaces what was held before, so a failed load leaves no settings, even after an
    // earlier good one.
    AdContent() = AdSettingsLoader::Load(path);
    return AdContent().has_value();
}

void BuildBootScene() {
    // A failed load here is logged and the build goes on; the service is then created without
    // ApplySettings.
    if (!AdContent() && !LoadAdContent()) Log::Error("boot: the ad service runs without its settings");

    // [SECTION] Survivors: they move to the persistent scene when the scene creates them
    auto adsObject = GameObject::Create("ADMob");
    auto ads = adsObject->AddComponent<ADMob>();
    if (AdContent()) ads->ApplySettings(*AdContent());
    CreateAdActionManager();
    BuildServiceObjects(*ads);

    // [SECTION] The start-up screen
    auto managerObject = GameObject::Create("LoadingManager");
    auto manager = managerObject->AddComponent<LoadingManager>();

    auto canvasObject = RootCanvas("LoadingCanvas");
    auto group = canvasObject->AddComponent<CanvasGroup>();
    // The whole screen starts invisible, as the group's alpha covers everything under the canvas.
    group->alpha = 0;
    Transform& canvas = canvasObject->transform();

    Picture("Background", canvas, {0, 0}, {0, 0}, "", Color{0.09f, 0.07f, 0.14f, 1.0f}, kStretch);

    auto card = Picture("CardBack", canvas, {0, 260}, {360, 540}, art::kCardBack);
    card->preserveAspect = true;
    card->raycastTarget = false;
    Label("Title", canvas, {0, -120}, {900, 140}, "Velmoro", 110);

    auto barBack = Picture("ProgressBar", canvas, {0, -520}, {820, 40}, "", Color{0.22f, 0.2f, 0.3f, 1.0f});
    barBack->raycastTarget = false;
    auto fill = Picture("Fill", barBack->transform(), {0, 0}, {0, 0}, "", Color{1.0f, 0.78f, 0.25f, 1.0f}, kStretch);
    fill->raycastTarget = false;
    auto slider = barBack->gameObject().AddComponent<Slider>();
    // The slider drives the fill inside the bar; it only displays progress, so it is not
    // interactable and starts at 0.
    slider->fillRect = fill->rectTransform();
    slider->SetInteractable(false);
    slider->SetValue(0);

    auto progressText = Label("ProgressText", canvas, {0, -600}, {400, 70}, "0.0%", 44);
    auto versionText = Label("VersionText", canvas, {0, -880}, {600, 60}, "", 32);
    versionText->color = Color{0.75f, 0.72f, 0.85f, 1.0f};

    manager->canvasGroup = group;
    manager->progressBar = slider;
    manager->progressText = progressText;
    manager->versionText = versionText;
}

} // namespace velmoro::game
