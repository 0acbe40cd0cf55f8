#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Fonts.h"

using namespace velmoro::render_detail;

namespace {

struct Line {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    bool operator==(const Line&) const = default;
};

Line Draw(const std::string& font, const std::string& text, int pixelHeight) {
    SDL_Surface* s = RenderLine(font, text, pixelHeight);
    Line line;
    if (!s) return line;
    line.width = s->w;
    line.height = s->h;
    const auto* bytes = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y) line.pixels.insert(line.pixels.end(), bytes + y * s->pitch, bytes + y * s->pitch + s->w * 4);
    SDL_FreeSurface(s);
    return line;
}

// One face per font file serves every size: a line drawn again after other sizes, the other font
// and measuring in between is the line drawn the first time, and each size is its own
TEST(FontsTest, ALineIsTheSameWhateverSizesWereDrawnOrMeasuredBetween) {
    if (!HasTrueType()) GTEST_SKIP() << "no TrueType font installed";
    const Line first = Draw("", "Gems 1,250", 40);
    const float width = MeasureLine("", "Gems 1,250");
    ASSERT_GT(first.width, 0);
    const Line small = Draw("", "Gems 1,250", 20);
    const Line bold = Draw("bold", "Gems 1,250", 40);
    EXPECT_LT(small.height, first.height);
    EXPECT_LT(small.width, first.width);
    EXPECT_NE(bold.pixels, first.pixels);
    EXPECT_GT(MeasureLine("", "Another line, longer"), width);
    EXPECT_EQ(Draw("", "Gems 1,250", 40), first);
    EXPECT_EQ(Draw("", "Gems 1,250", 20), small);
    EXPECT_EQ(Draw("bold", "Gems 1,250", 40), bold);
    EXPECT_FLOAT_EQ(MeasureLine("", "Gems 1,250"), width);
}

} // namespace
