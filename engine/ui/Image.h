#pragma once
#include "engine/ui/Graphic.h"

namespace velmoro {

enum class ImageType {
    Simple,   // The sprite stretched over the rect
    Filled,   // Only the part given by fillAmount and fillMethod
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite in a UI rect, tinted by color. Without a sprite it is a plain coloured rectangle.
class Image : public Graphic {
public:
    static constexpr Kind kKind = kImageKind;
    Image() { AddKind(kKind); }
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
    // 3 left (the edge or corner the fill starts from)
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]
    void SetFillAmount(float amount);

    // The drawn part of the rect as fractions of it (x, y, width, height in 0..1) for Simple and
    // linear fills; radial fills return the whole rect and the renderer cuts the wedge itself
    Rect filledRegion() const;

    void Inspect(nlohmann::json& fields) const override;

private:
    float fillAmount_ = 1.0f;
};

// A texture in a UI rect, showing the part of it given by uvRect (fractions of the texture,
// origin bottom-left)
class RawImage : public Graphic {
public:
    static constexpr Kind kKind = kRawImageKind;
    RawImage() { AddKind(kKind); }
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};

    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
