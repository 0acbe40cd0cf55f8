#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/util/SingletonPersistent.h"

namespace velmoro {

// The loading overlay: a full-screen canvas that fades in, loads a scene in the background while
// its bar fills, holds the new scene back until the load is complete and either an app-open ad is
// ready or 5 real seconds have passed, lets the scene take over and fades out. Everything runs on
// real time, so the overlay moves while the game's time scale is 0.
//
// One overlay per run of the app: made from the "LoadingUI_Prefab" template on first use, it
// survives every scene load and is hidden (inactive, alpha 0) between loads. A second overlay
// found in a later scene destroys its own object when the scene creates it.
class LoadingSceneController : public SingletonPersistent<LoadingSceneController> {
  public:
    // [SECTION] Scene data (set in the template)
    Ref<CanvasGroup> canvasGroup;
    Ref<Image> progressBar; // a filled image: its fill amount is the load progress

    // The scene being loaded
    std::string loadSceneName;

    // The overlay: the registered one, else one found in the loaded scenes, else a fresh one from
    // the template (empty, after an error line, if the template is not registered)
    static Ref<LoadingSceneController> Instance();

    // Shows the overlay and loads the scene. A name that is not a scene of the build ends with the
    // scene manager's error line and the overlay fades out again. A call while a load is under way
    // starts over with the new name (the runtime keeps one background load: the later one wins).
    void LoadScene(const std::string& sceneName);

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

  private:
    Routine LoadSceneProcess();
    Routine Fade(bool isFadeIn);
    void OnSceneLoaded(const SceneInfo& scene, LoadSceneMode mode);
    // Fades out and stops listening for the scene
    void Hide();

    std::shared_ptr<AsyncOperation> op;
    Connection sceneLoaded_;
};

} // namespace velmoro
