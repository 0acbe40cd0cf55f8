// The browser build's app icons, painted by the art book: the card back on the game's night
// purple with a gem at its corner, full-bleed (safe to crop to a circle), at 192 and 512 pixels.
// Usage: velmoro_icons OUT_DIR   (writes OUT_DIR/icon-192.png and OUT_DIR/icon-512.png)
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/art/ArtParts.h"
#include "engine/art/Painter.h"
#include "engine/render/Screenshot.h"

using namespace velmoro;
using namespace velmoro::art;

namespace {

// `picture` drawn into p with its top-left at `at`, `scale` times its size (bilinear)
void Draw(Painter& p, const Painter& picture, glm::vec2 at, float scale) {
    const std::vector<uint32_t> src = picture.Pixels();
    const int sw = picture.width(), sh = picture.height();
    const auto texel = [&](int x, int y) {
        return UnpackColor(src[static_cast<size_t>(std::clamp(y, 0, sh - 1)) * sw + std::clamp(x, 0, sw - 1)]);
    };
    const int x0 = std::max(0, static_cast<int>(at.x)), y0 = std::max(0, static_cast<int>(at.y));
    const int x1 = std::min(p.width(), static_cast<int>(at.x + sw * scale) + 1);
    const int y1 = std::min(p.height(), static_cast<int>(at.y + sh * scale) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float u = (x + 0.5f - at.x) / scale - 0.5f, v = (y + 0.5f - at.y) / scale - 0.5f;
            if (u < -0.5f || v < -0.5f || u > sw - 0.5f || v > sh - 0.5f) continue;
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const float fu = u - iu, fv = v - iv;
            // Premultiplied, so edges blend without dark fringes
            glm::vec4 sum(0.0f);
            const float weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            const Color corners[4] = {texel(iu, iv), texel(iu + 1, iv), texel(iu, iv + 1), texel(iu + 1, iv + 1)};
            for (int k = 0; k < 4; ++k)
                sum += weights[k] * glm::vec4(corners[k].r * corners[k].a, corners[k].g * corners[k].a, corners[k].b * corners[k].a, corners[k].a);
            if (sum.a <= 0.0f) continue;
            p.Blend(x, y, Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1.0f}, sum.a);
        }
}

bool PaintIconAt(int size, const std::filesystem::path& file) {
    const float s = static_cast<float>(size);
    Painter icon(size, size);
    icon.VerticalGradient(Color{0.33f, 0.22f, 0.58f, 1}, Color{0.11f, 0.08f, 0.19f, 1});
    icon.RadialGradient({s * 0.5f, s * 0.45f}, s * 0.55f, Color{1, 1, 1, 0.18f}, Color{1, 1, 1, 0});
    Painter back(detail::kCardWidth, detail::kCardHeight);
    detail::PaintCardBack(back);
    // The card inside the middle 80%, the part every launcher's mask keeps
    const float scale = s * 0.56f / detail::kCardHeight;
    const glm::vec2 card(detail::kCardWidth * scale, detail::kCardHeight * scale);
    Draw(icon, back, glm::vec2(s * 0.5f, s * 0.48f) - card * 0.5f, scale);
    detail::PaintGem(icon, {s * 0.5f + card.x * 0.5f, s * 0.48f + card.y * 0.42f}, s * 0.2f);
    return WritePng(file, size, size, icon.Pixels());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmoro_icons OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (int size : {192, 512}) {
        const auto file = out / ("icon-" + std::to_string(size) + ".png");
        if (!PaintIconAt(size, file)) {
            std::fprintf(stderr, "velmoro_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
