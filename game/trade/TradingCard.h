#pragma once
#include <cstdint>

namespace velmoro {

// One card lying on the trade table. The card's side of the collection is chosen by isSpecial:
// true, id indexes the opponent characters' records and pictures; false, the player characters'.
// cost is the record's power at `star` when the card was made, so a later change of the record does
// not change an offer already on the table.
class TradingCard {
public:
    bool isSpecial = false;
    int32_t cost = 0;
    int32_t star = 0;   // card level 0..3
    int32_t id = 0;

    TradingCard() = default;
    TradingCard(bool _isSpecial, int32_t _id, int32_t _star, int32_t _cost)
        : isSpecial(_isSpecial), cost(_cost), star(_star), id(_id) {}

    bool IsSpecial() const { return isSpecial; }
    void SetIsSpecial(bool value) { isSpecial = value; }
    int32_t Id() const { return id; }
    void SetId(int32_t value) { id = value; }
    int32_t Star() const { return star; }
    void SetStar(int32_t value) { star = value; }
    int32_t Cost() const { return cost; }
    void SetCost(int32_t value) { cost = value; }

    bool operator==(const TradingCard&) const = default;
};

} // namespace velmoro
