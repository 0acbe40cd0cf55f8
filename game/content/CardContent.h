#pragma once
#include <string>
#include <vector>

#include "game/core/CardDB.h"

namespace velmoro {

// content/cards.json: the characters and the records a first run starts from. Player characters
// run stages and are numbered 0..P-1 in file order; opponent characters come only with the trade
// opponent and are numbered 0..O-1 in their own list (their art: "card/o<j>/<level>").
// The most characters of each list, and the longest name, the screens have room for
inline constexpr int kMaxCharacters = 64;
inline constexpr size_t kMaxCharacterName = 64;

struct PlayerCharacter {
    std::string name;
    CardDB record;
};

struct OpponentCharacter {
    std::string name;
    OpponentCardDB record;
};

struct CardContent {
    std::vector<PlayerCharacter> players;
    std::vector<OpponentCharacter> opponents;

    // The first-run records, in character order (what a CardManager's scene data holds)
    std::vector<CardDB> PlayerRecords() const;
    std::vector<OpponentCardDB> OpponentRecords() const;
};

// content/cards.json of the source tree
std::string DefaultCardsPath();

// Reads and validates the file into `out`. On a fault: one error line per fault naming the file,
// the field and the problem ("cards: .../cards.json: players[3].currentCardPower: needs 4 entries,
// one per card level"), false, and `out` untouched.
bool LoadCards(const std::string& path, CardContent& out);
// The same for text already read (path only names it in errors)
bool ParseCards(const std::string& text, const std::string& path, CardContent& out);

} // namespace velmoro
