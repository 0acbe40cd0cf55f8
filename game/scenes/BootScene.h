#pragma once
#include <string>

#include "game/ads/AdSettingsLoader.h"

namespace velmoro::game {

// The ad service's settings (content/settings.json), read once at start-up. A file that does not
// validate stops the start (false, after an error line naming the file, the field and the problem).
bool LoadAdContent(const std::string& path = AdSettingsLoader::DefaultPath());

// "BootScene", build index 0: the objects that survive every load (the ad service first), then the
// start-up screen: LoadingManager with its canvas, progress bar, percentage and version labels
void BuildBootScene();

} // namespace velmoro::game
