/*
 * Holds the shared behaviour of drawn UI elements, and what images, raw images and text labels add
 * to it. Constructing or destroying a graphic calls ui_detail::Invalidate(), and construction also
 * makes sure the frame hooks exist. Each Inspect() runs its base class first and then adds its own
 * fields to the same JSON object. The text scale is one value shared by the whole program.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRegistry.h"

namespace velmoro {

namespace {

nlohmann::json ColorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

const char* Name(ImageType t) { return t == ImageType::Filled ? "Filled" : "Simple"; }

const char* Name(FillMethod m) {
    switch (m) {
    case FillMethod::Horizontal: return "Horizontal";
    case FillMethod::Vertical: return "Vertical";
    case FillMethod::Radial90: return "Radial90";
    case FillMethod::Radial180: return "Radial180";
    case FillMethod::Radial360: return "Radial360";
    }
    return "?";
}

} // namespace

Graphic::Graphic() {
    ui_detail::Invalidate();
    ui_detail::EnsureHooks();
}
Graphic::~Graphic() { ui_detail::Invalidate(); }

Ref<RectTransform> Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Ref<Canvas> Graphic::canvas() const {
    // The search starts at this object and passes over disabled canvases, so a graphic under a
    // disabled nested canvas still finds an enabled one further up.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return {};
}

void Graphic::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["color"] = ColorJson(color);
    f["raycastTarget"] = raycastTarget;
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

Rect Image::filledRegion() const {
    if (type != ImageType::Filled) return Rect{0, 0, 1, 1};
    float f = fillAmount_;
    switch (fillMethod) {
    // Filling from the far edge moves the start as well as the size: an amount of 0.25 with origin
    // 1 gives x = 0.75 and width 0.25. Any origin other than 1 fills from the near edge.
    case FillMethod::Horizontal: return fillOrigin == 1 ? Rect{1 - f, 0, f, 1} : Rect{0, 0, f, 1};
    case FillMethod::Vertical: return fillOrigin == 1 ? Rect{0, 1 - f, 1, f} : Rect{0, 0, 1, f};
    default: return Rect{0, 0, 1, 1};
    }
}

void Image::Inspect(nlohmann::json& f) const {
    Graphic::Inspect(f);
    // A missing sprite is written as JSON null, so the key is present either way.
    f["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json();
    f["texture"] = sprite && sprite->texture ? nlohmann::json(sprite->texture->name) : nlohmann::json();
    f["type"] = Name(type);
    f["fillMethod"] = Name(fillMethod);
    f["fillAmount"] = fillAmount_;
}

void RawImage::Inspect(nlohmann::json& f) const {
    Graphic::Inspect(f);
    f["texture"] = texture ? nlohmann::json(texture->name) : nlohmann::json();
    f["uvRect"] = nlohmann::json::array({uvRect.x, uvRect.y, uvRect.width, uvRect.height});
}

namespace {
float textScale = 1.0f;
}

float TextScale() { return textScale; }
void SetTextScale(float scale) { textScale = scale; }

bool TextLabel::isWorldLabel() const {
    // Unlike canvas(), this ignores whether the canvas is enabled: disabling one does not turn its
    // labels into world labels.
    for (Transform* t = &transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void TextLabel::Inspect(nlohmann::json& f) const {
    Graphic::Inspect(f);
    f["text"] = text;
    f["fontSize"] = fontSize;
}

} // namespace velmoro
