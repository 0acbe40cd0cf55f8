#pragma once

namespace velmoro {

inline constexpr const char* kLoadingUIPrefab = "LoadingUI_Prefab";

// Registers the "LoadingUI_Prefab" template: the loading overlay's screen canvas over every scene
// (a dark backdrop that swallows touches while shown, a caption and a filled bar), with the
// LoadingSceneController on its root wired to the canvas group and the bar. Alpha starts at 0.
// Call once at start-up.
void RegisterLoadingUIPrefab();

} // namespace velmoro
