#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/CardArt.h"
#include "game/core/CardDB.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

// The scene's card records and card pictures (one in the run scene, one in the trade scene).
// The scene data sets the pictures and the first-run records; the scene's controller
// (GameManager, TradeManager) replaces the record lists from the save store when the scene is
// created. Look-ups check no bounds: callers pass valid indices.
//
// Character indices: player characters 0..P-1 (cardDBs, girlTextures); the collection screens
// number opponent characters after them, P..P+O-1, and pass P as dbCount to subtract.
class CardManager : public SceneSingleton<CardManager> {
public:
    // [SECTION] Scene data and records, in declaration order
    std::vector<CardDB> cardDBs;
    std::vector<GirlTextures> girlTextures;
    std::vector<OpponentCardDB> opponentCardDBs;
    std::vector<EpicGirlTextures> epicGirlTextures;
    std::vector<SpecialGirlTextures> specialGirlTextures;
    std::vector<TexturePtr> frameTexture;   // by card level

    // The registered manager; empty once its scene is gone
    using SceneSingleton::Instance;

    // [SECTION] Look-ups
    // The best ordinary card owned of player character stageNum: level 2, else 1, else 0
    TexturePtr SearchSprite(int stageNum) const;
    // The same for an opponent character by combined index (dbCount = P)
    TexturePtr SearchSprite(int stageNum, int dbCount) const;
    // The result screen's picture: the top card once the character's level is 3, else level 2
    TexturePtr SearchSprite_Result(int stageNum) const;
    TexturePtr CollectionSearchSprite(int stageNum, int level) const;
    TexturePtr OpponentCollectionSearchSprite(int stageNum, int dbCount, int level) const;

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
