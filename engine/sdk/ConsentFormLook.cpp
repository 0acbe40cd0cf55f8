// How the simulated consent forms look: a dimmed game under a white sheet with the question and
// two buttons, the consent one the stronger
#include "engine/sdk/ConsentSimulated.h"

namespace velmoro {

void SimulatedConsent::Paint(std::vector<SdkPaint>& out) const {
    // The same snapshot Press tests clicks against, so the buttons are drawn exactly where they
    // answer.
    FormScreen f = form();
    if (!f.showing) return;
    const bool consent = f.kind == FormKind::Consent;
    const Color ink{0.12f, 0.12f, 0.18f, 1};
    const Color soft{0.35f, 0.35f, 0.45f, 1};
    // Entries are listed back to front: the dimming over the whole screen, then the sheet, then
    // what lies on it.
    out.push_back({f.bounds, {0, 0, 0, 0.7f}, "", 0});
    // Reaches from y 360 to 1620, so both buttons from form() (1230 to 1380 and 1420 to 1550) lie
    // on it; moving them there means checking this rectangle too.
    const Rect sheet{90, 360, 900, 1260};
    out.push_back({sheet, {0.98f, 0.98f, 1.0f, 1}, "", 0});
    out.push_back({{sheet.x, sheet.y, sheet.width, 14}, {0.2f, 0.45f, 0.9f, 1}, "", 0});
    out.push_back({{sheet.x, 440, sheet.width, 90}, ink, consent ? "Your privacy matters" : "Privacy options", 72});
    const char* lines[] = {
        consent ? "Velmoro and its partners use data" : "Change your choice at any time.",
        consent ? "from your device to show ads" : "Ads pay for the game either way;",
        consent ? "that fit you and to measure them." : "with consent they fit you better.",
        "You can change this in Settings.",
    };
    // Four rows 84 apart start at 620, 704, 788 and 872; the last ends at 932, well above the
    // consent button at 1230.
    float y = 620;
    for (const char* line : lines) {
        out.push_back({{sheet.x, y, sheet.width, 60}, soft, line, 44});
        y += 84;
    }
    out.push_back({f.consentButton, {0.2f, 0.45f, 0.9f, 1}, "", 0});
    out.push_back({f.consentButton, Color::white(), "Consent", 60});
    out.push_back({f.declineButton, {0.9f, 0.91f, 0.95f, 1}, "", 0});
    out.push_back({f.declineButton, ink, "Do not consent", 52});
}

} // namespace velmoro
