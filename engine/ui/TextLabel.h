#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace velmoro {

enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
};

// A line (or lines, split at '\n') of text. Under a canvas it is a UI graphic laid out in its
// RectTransform's rect, fontSize in canvas pixels. Outside any canvas it is a 3D label drawn at its
// Transform, facing along its forward axis, with a line height of fontSize × characterSize world
// units (so the default 36 × 0.1 = 3.6 units at scale 1).
class TextLabel : public Graphic {
public:
    static constexpr Kind kKind = kTextLabelKind;
    TextLabel() { AddKind(kKind); }
    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::Center;
    std::string font;   // Empty: the game's default font
    bool wordWrap = true;
    float characterSize = 0.1f;   // 3D labels only

    // No canvas above it: the renderer draws it in the world
    bool isWorldLabel() const;

    void Inspect(nlohmann::json& fields) const override;
};

// The player's text size: every UI label is drawn at fontSize × TextScale() where its text fits its
// rect that way, and otherwise at the largest size down to kTextFitFloor × fontSize at which it does
// (words are never broken). 3D labels keep their size.
inline constexpr float kLargerTextScale = 1.25f;
inline constexpr float kTextFitFloor = 0.6f;
float TextScale();
void SetTextScale(float scale);

} // namespace velmoro
