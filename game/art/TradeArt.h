#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/art/Painter.h"

// The trade table's own pictures: the opponent's portrait in each of its moods, and the caps of
// its three press buttons
namespace velmoro::art {

// What the opponent across the table is showing. Calm is its card face as it is.
enum class Mood { Calm, Thinking, Pleased, Annoyed, Dealing };
inline constexpr int kMoods = 5;

// "portrait/o<j>/calm" .. "portrait/o<j>/dealing"
std::string OpponentPortrait(int character, Mood mood);
// "press/deny", "press/nego", "press/deal": button 0, 1, 2
std::string PressCap(int button);

namespace detail {
struct TradePage {
    std::string name;
    int width;
    int height;
    std::function<void(Painter&)> paint;
};
// Every trade picture, for the art book's catalogue
std::vector<TradePage> TradePages();
} // namespace detail

} // namespace velmoro::art
