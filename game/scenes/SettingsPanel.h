#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

namespace velmoro::game {

// The popup a consent component fills with its error: on a canvas of its own over the scene, hidden
// until an error comes, closed with its button; while it is up the stage is held (time scale 0)
struct ConsentErrorPopup {
    Ref<GameObject> popup;
    Ref<TextLabel> text;
};
ConsentErrorPopup BuildConsentErrorPopup();

// The run scene's settings: a button on the heads-up display opens a panel with two tabs, privacy
// (the privacy options form and the consent reset) and about. Builds the scene's consent component
// with it, wired to those buttons, to its own error popup and to the ad service's start.
void BuildSettingsPanel(Transform& hud);

// The player's saved language, motion and text settings (or the system's, where none is saved)
// put in force; every scene builder runs it first, so a new scene is built in the right language
void ApplyPlayerSettings();
// Shows and saves `code`, and every label already built takes the text of its key in it
void ShowLanguage(const std::string& code);

} // namespace velmoro::game
