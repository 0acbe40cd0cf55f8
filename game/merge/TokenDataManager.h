#pragma once
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/merge/TokenData.h"

namespace velmoro {

// The token sets and prices, surviving every scene load. The first manager created registers
// and survives; one that a later scene brings destroys itself, handing its scene data over when
// the surviving one has none (it was created on demand before any merge scene was built).
class TokenDataManager : public Behaviour {
public:
    std::vector<FavorItem> ItemSetList;   // one token set per merge character
    std::vector<int> spawnCosts;          // entry 1: the price of a bought token

    // The registered manager; found in the loaded scenes or created when there is none
    static Ref<TokenDataManager> Instance();

    // The shown character's definition of that level, if its set has one
    std::optional<TokenData> GetTokenData(int level) const;
    // A token of this level may merge into the next
    bool CheckNextToken(int level) const;
    // The price of a bought token (0 when the prices have no entry 1)
    int Price() const { return spawnCosts.size() > 1 ? spawnCosts[1] : 0; }

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    const FavorItem* CurrentSet() const;
    static Ref<TokenDataManager> instance;
};

} // namespace velmoro
