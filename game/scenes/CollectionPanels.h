#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {
class CollectionTest;
class ShowThree;
} // namespace velmoro

namespace velmoro::game {

// The card collection's panels of "GameScene", on a canvas of their own over the heads-up display
// and the result panels ("CollectionCanvas"), all hidden until opened. While any is up the runner
// waits (CollectionHold). The way through (buttons by object name):
//   "CollectionBook" (CollectionTest): "PrePageButton", "NextPageButton", "CharactersButton",
//     "CloseButton"; a cell's "Button" opens the card full size, its "Reward" a rewarded ad for
//     the missing card; the column labels "StageText1".."3" open that column's preview
//   "CharacterGrid" (Collection): "PrePageButton", "NextPageButton", "CloseButton"; the cells'
//     "Button" open the preview
//   "ShowThree" (the preview): each card opens full size, "GetButton" replays the stage,
//     "CloseButton"
//   "EpicPreview" (a ShowThree in the epic layout): each owned card opens full size, "CloseButton"
//   "CardViewer" (the full-size viewer, PinchToZoom on its picture): "CloseButton"
struct CollectionPanels {
    Ref<GameObject> book;   // opened by the heads-up collection button
    Ref<ShowThree> epic;    // opened, and filled, by the heads-up epic collection button
};
CollectionPanels BuildCollectionPanels();

// Opens the book, or the epic preview filled with the opponents' top cards
void OpenBook(const CollectionPanels& panels);
void OpenEpicPreview(const CollectionPanels& panels);

} // namespace velmoro::game
