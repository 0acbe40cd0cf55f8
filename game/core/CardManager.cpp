/*
 * Turns a character index and its stored record into the card picture to show, and lists the
 * scene's records and picture names for inspection. Entry i of a record list and entry i of its
 * texture list belong to the same character, so both must be filled in the same order before a
 * look-up.
 */
#include "game/core/CardManager.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"

namespace velmoro {

namespace {

// Reads indices 1 and 2 unchecked, so the list needs at least three entries. Amounts 4, 0, 1, 2
// give level 2; index 3 is ignored, and owning nothing gives 0.
int BestOrdinaryLevel(const std::vector<int>& amounts) {
    if (amounts[2] > 0) return 2;
    if (amounts[1] > 0) return 1;
    return 0;
}

nlohmann::json TextureNames(const std::vector<TexturePtr>& textures) {
    nlohmann::json names = nlohmann::json::array();
    // A null texture is written as a JSON null, which keeps later names at their own level's
    // index.
    for (const auto& t : textures) names.push_back(t ? nlohmann::json(t->name) : nlohmann::json());
    return names;
}

} // namespace

void CardManager::Awake() {
    Application::SetTargetFrameRate(60);
    RegisterInstance();
}

TexturePtr CardManager::SearchSprite(int stageNum) const {
    return girlTextures[stageNum].levelCardTexs[BestOrdinaryLevel(cardDBs[stageNum].currentCardAmount)];
}

TexturePtr CardManager::SearchSprite(int stageNum, int dbCount) const {
    // With 5 player characters, combined index 7 is opponent entry 2.
    int j = stageNum - dbCount;
    return specialGirlTextures[j].levelCardTexs[BestOrdinaryLevel(opponentCardDBs[j].currentCardAmount)];
}

TexturePtr CardManager::SearchSprite_Result(int stageNum) const {
    int level = cardDBs[stageNum].currentCardLevel == kTopCardLevel ? kTopCardLevel : 2;
    return girlTextures[stageNum].levelCardTexs[level];
}

TexturePtr CardManager::CollectionSearchSprite(int stageNum, int level) const {
    return girlTextures[stageNum].levelCardTexs[level];
}

TexturePtr CardManager::OpponentCollectionSearchSprite(int stageNum, int dbCount, int level) const {
    return specialGirlTextures[stageNum - dbCount].levelCardTexs[level];
}

void CardManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["cardDBs"] = SaveType<std::vector<CardDB>>::Encode(cardDBs);
    fields["opponentCardDBs"] = SaveType<std::vector<OpponentCardDB>>::Encode(opponentCardDBs);
    nlohmann::json girls = nlohmann::json::array();
    for (const auto& g : girlTextures) girls.push_back(TextureNames(g.levelCardTexs));
    fields["girlTextures"] = girls;
    nlohmann::json specials = nlohmann::json::array();
    for (const auto& s : specialGirlTextures) specials.push_back(TextureNames(s.levelCardTexs));
    fields["specialGirlTextures"] = specials;
    fields["epicGirlTextures"] = epicGirlTextures.size();
    fields["frameTexture"] = TextureNames(frameTexture);
}

} // namespace velmoro
