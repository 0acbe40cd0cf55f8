#pragma once
#include <string>

#include "game/content/CardContent.h"
#include "game/core/CardManager.h"

namespace velmoro::game {

// The content the scene builders read, loaded once at start-up. A file that does not validate
// stops the start (false, after error lines naming the file, the field and the problem).
bool LoadCardContent(const std::string& path = DefaultCardsPath());
// The characters and first-run records; loads the default file on first use if start-up has not
const CardContent& CardsContent();
// A scene's card manager: the content's first-run records and the art catalogue, in character order
void FillCardManager(CardManager& cards);

} // namespace velmoro::game
