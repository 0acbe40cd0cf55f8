#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {
class GameManager;
class UIManager;
} // namespace velmoro

namespace velmoro::game {

// The end of a stage in "GameScene": the result panels, the card pack progress panel, the card
// pack screen with its pack template and reward panel, the heads-up card pack button's action and
// the runner's finish pose. Called at the end of the run scene's build, once the heads-up display
// and the runner exist; it fills in the panels the display reserved for these screens.
//
// The way through (buttons by object name, each a Button under a screen canvas):
//   result panel "EngindUI" / "EndingUITwo" on "EndingCanvas":
//     "ContinueButton", "NoThanksButton" (on "EndingUITwo" 2 s after the panel) → the progress panel
//     "EpicCardButton" → a rewarded ad for the higher cards (EndingUI::RequestEpicCard)
//   progress panel "CardPackPanel" on the heads-up display: fills a third per stage result;
//     "NextButton" → on to the next stage (EndingUI::Continue); every third time a pack opens
//   card pack screen "GachaCanvas": "OpenButton", then "ClaimButton" three times;
//     after the first pack of a showing, "RewardPanel": "WatchAdButton" (another pack for a
//     rewarded ad) or "NothanksBtn" (2 s after the panel) → on to the next stage
//   heads-up "CardPackButton" → a pack for a rewarded ad (GameManager::CardPackButton)
void BuildStageEnd(UIManager& ui, GameManager& gm);

// The heads-up display's bottom row (Trade, Merge), in canvas units: it starts this far above the
// banner and is this tall. The result panels keep their buttons clear of it, as it shows dimmed
// under them.
inline constexpr float kHudBottomRowGap = 30.0f;
inline constexpr float kHudBottomRowHeight = 130.0f;

// Every button under `root`, shown or hidden, ticks when pressed (as the sound setting allows)
void AddClickSounds(GameObject& root);

// Makes a track's finish-line object (its trigger already on it) the end of the run: Final with
// its confetti, the camera's finish view and the runner's finish pose, all placed relative to
// the line, so they follow the track wherever its finish stands
void AttachFinishLine(const Ref<GameObject>& finishLine);

} // namespace velmoro::game
