#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// The start-up screen of the boot scene. On its first frame it shows the version, fades its
// canvas in and loads the next scene of the build order in the background, with a bar and a
// percentage. Past the load's activation point the bar climbs to full over one real second; the
// scene then activates on the first frame in which an app-open ad can be shown, and at the latest
// 5 real seconds after that point. When the next scene arrives, the ad service is asked to show
// the app-open ad. Real time throughout. Goes with the boot scene.
class LoadingManager : public Behaviour {
  public:
    // [SECTION] Scene data
    Ref<CanvasGroup> canvasGroup;
    Ref<Slider> progressBar;
    Ref<TextLabel> progressText;
    Ref<TextLabel> versionText;

    // The background load of the next scene, once begun
    std::shared_ptr<AsyncOperation> op;

    // "37.5%": the fraction × 100 with exactly one decimal, always with a point, whatever the
    // locale; halves round away from zero (the fraction is never below 0)
    static std::string FormatPercent(float fraction);

    void Start() override;

  private:
    Routine LoadSceneProcess();
    Routine Fade(bool isFadeIn);
    void SetProgressText(float fraction);
};

} // namespace velmoro
