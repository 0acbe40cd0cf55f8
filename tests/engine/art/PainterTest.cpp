#include <cmath>

#include <gtest/gtest.h>

#include "engine/art/Painter.h"

using namespace velmoro;
using namespace velmoro::art;

namespace {
Color At(const Painter& p, int x, int y) { return UnpackColor(p.Pixels()[static_cast<size_t>(y) * p.width() + x]); }
} // namespace

TEST(Painter, ShapesCoverTheirAreaWithSoftEdgesAndBlendOver) {
    Painter p(64, 64, Color::white());
    p.Circle({32, 32}, 10.5f, Color{1, 0, 0, 1});
    EXPECT_EQ(At(p, 32, 32), (Color{1, 0, 0, 1}));
    EXPECT_EQ(At(p, 32, 50), Color::white());
    // On the outline (through the pixel's centre) a pixel is half covered
    Color edge = At(p, 42, 32);
    EXPECT_GT(edge.g, 0.2f);
    EXPECT_LT(edge.g, 0.8f);

    // Covered area matches the circle's within a pixel's worth of its outline
    float red = 0;
    for (uint32_t px : p.Pixels()) red += 1.0f - UnpackColor(px).g;
    EXPECT_NEAR(red, 3.14159f * 10.5f * 10.5f, 3.0f);

    // Half-transparent paint over red mixes; over nothing it keeps its own colour and alpha
    p.RoundRect({28, 28}, {36, 36}, 2, Color{0, 0, 1, 0.5f});
    Color mixed = At(p, 32, 32);
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
    Painter clear(8, 8);
    clear.Fill(Color{0, 1, 0, 0.5f});
    EXPECT_NEAR(At(clear, 3, 3).g, 1.0f, 0.01f);
    EXPECT_NEAR(At(clear, 3, 3).a, 0.5f, 0.01f);
}

TEST(Painter, ColoursPackWithRedInTheLowByte) {
    EXPECT_EQ(PackColor({1, 0, 0, 1}), 0xFF0000FFu);
    EXPECT_EQ(PackColor({0, 0, 1, 0.5f}), 0x80FF0000u);
    EXPECT_EQ(UnpackColor(0xFF00FF00u), (Color{0, 1, 0, 1}));
    EXPECT_NEAR(FastAtan2Degrees(1, -1), 135.0f, 0.02f);
    EXPECT_NEAR(FastAtan2Degrees(-2, 0.5f), std::atan2(-2.0f, 0.5f) * 57.29578f, 0.02f);
}
