#pragma once
// The art book's painters, shared by its source files (not for game code)
#include <cstdint>

#include "engine/art/Painter.h"

namespace velmoro::art::detail {

inline constexpr int kCardWidth = 192;
inline constexpr int kCardHeight = 256;

// A repeatable number in [0, 1) from a few integers: sparkle positions and the like
float Hash01(uint32_t a, uint32_t b, uint32_t c = 0);

void PaintCard(Painter& p, bool player, int character, int level);
void PaintCardBack(Painter& p);
void PaintFrame(Painter& p, int tier);

void PaintGem(Painter& p, glm::vec2 centre, float size);
void PaintGate(Painter& p, bool positive);
void PaintReward(Painter& p, int kind);   // 0 gems, 1 card, 2 level, 3 ad; all but the gems carry the ad mark
void PaintAdMark(Painter& p, glm::vec2 centre, float scale);
glm::vec2 RewardAdMarkCentre();            // in the reward pictures' pixels (128×128)
void PaintTrap(Painter& p);
void PaintJumpPad(Painter& p);
void PaintTrapButton(Painter& p);
void PaintFinishBanner(Painter& p);
void PaintBackgroundTile(Painter& p);
void PaintButton(Painter& p, Color base);
// Icons by name ("icon/gem"); unknown names paint nothing
void PaintIcon(Painter& p, const char* name);
void PaintHint(Painter& p, int kind);     // 0 hand, 1 swipe, 2 tap
void PaintEmoji(Painter& p, bool angry);
void PaintEffect(Painter& p, int kind);   // 0 sparkle, 1 smoke, 2 flash
void PaintToken(Painter& p, int index);
void PaintMergePortrait(Painter& p, int character, int grade);
void PaintMergeIllustration(Painter& p, int character, int grade);
void PaintMergeBackground(Painter& p, int character);
void PaintMergeToken(Painter& p, int level);   // level 1 upwards

} // namespace velmoro::art::detail
