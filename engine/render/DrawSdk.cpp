/*
 * Draws the SDK simulation's shapes as flat rectangles and lines of text, in the order given, so
 * later shapes cover earlier ones. Shapes arrive in a 1080×1920 space with y down and pass through
 * SdkRect before reaching Begin, Patch and End.
 */
#include "engine/render/DrawBuilder.h"
#include "engine/sdk/AdScreenLook.h"
#include "engine/sdk/SdkOverlay.h"
#include "engine/sdk/SimulatedAds.h"

// The simulated SDKs' screens over everything: the renderer draws the shapes the SDK simulation
// says it shows (engine/sdk/AdScreenLook) and decides nothing about their look.

namespace velmoro::drawing {

// Scales to the real screen and flips y: on a 1080×1920 screen, a rectangle at y = 0 with height
// 100 covers 1820 to 1920.
Corners DrawBuilder::SdkRect(Rect r) const {
    float kx = screen_.x / 1080.0f, ky = screen_.y / 1920.0f;
    float x0 = r.x * kx, x1 = (r.x + r.width) * kx, y0 = (1920.0f - r.y - r.height) * ky, y1 = (1920.0f - r.y) * ky;
    return {glm::vec3(x0, y0, 0), glm::vec3(x0, y1, 0), glm::vec3(x1, y1, 0), glm::vec3(x1, y0, 0)};
}

void DrawBuilder::SdkSolid(const Corners& c, Color color) {
    Begin(DrawLayer::Sdk, DrawKind::Solid, "", color);
    Patch(false, c, {0, 0, 1, 1}, color, 1);
    End(false);
}

// The measured width is in line heights, hence the multiplication; the box is then centred on the
// point.
void DrawBuilder::SdkText(const std::string& text, glm::vec2 centre, float height, Color color) {
    float w = measure_("", text) * height;
    Rect r{centre.x - w * 0.5f, centre.y - height * 0.5f, w, height};
    Corners c = SdkRect(r);
    Begin(DrawLayer::Sdk, DrawKind::Text, "", color);
    item_.text = text;
    Patch(false, c, {0, 0, 1, 1}, color, 1);
    End(false);
}

void DrawBuilder::SdkShapes(const std::vector<SdkShape>& shapes) {
    for (const SdkShape& shape : shapes) {
        // For text the rectangle supplies only the centre; the size comes from textHeight.
        if (shape.text.empty())
            SdkSolid(SdkRect(shape.rect), shape.color);
        else
            SdkText(shape.text, {shape.rect.x + shape.rect.width * 0.5f, shape.rect.y + shape.rect.height * 0.5f},
                    shape.textHeight, shape.color);
    }
}

void DrawBuilder::SdkScreens(const SimulatedAds& ads) { SdkShapes(AdScreenLook(ads)); }

void DrawBuilder::SdkOverlays() { SdkShapes(SdkOverlay::PaintAll()); }

} // namespace velmoro::drawing
