#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"   // Rect, Color
#include "engine/sdk/AdScreenLook.h"   // SdkShape

namespace velmoro {

// The shapes an overlay paints are the ad screens' shapes (y down, 1080×1920)
using SdkPaint = SdkShape;

// A simulated SDK that draws its own full-screen content over the game (a form, a dialog) and takes
// the clicks while it is up. Each one registers itself while it lives; the window host and the
// draw list ask the registry, so they need to know no SDK by name. Main thread only.
class SdkOverlay {
public:
    SdkOverlay();
    virtual ~SdkOverlay();
    SdkOverlay(const SdkOverlay&) = delete;
    SdkOverlay& operator=(const SdkOverlay&) = delete;

    virtual bool OnScreen() const = 0;
    // Appends this overlay's shapes, back to front
    virtual void Paint(std::vector<SdkPaint>& out) const = 0;
    // A click at a point (y down); true when the overlay took it
    virtual bool Press(glm::vec2 point) = 0;

    // [SECTION] Every live overlay
    static bool AnyOnScreen();
    static std::vector<SdkPaint> PaintAll();
    // Offers the click to the overlays on screen; true when one took it
    static bool PressAny(glm::vec2 point);
};

inline bool Contains(const Rect& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

} // namespace velmoro
