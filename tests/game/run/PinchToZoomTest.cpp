// Two-finger zoom and pan of a picture
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/run/PinchToZoom.h"

namespace velmoro {
namespace {

// The picture fills a 1080 by 1920 screen at scale 1, and the zoom component sits on an object of
// its own that reaches the picture through _zoomTargetRt.
class PinchTest : public ::testing::Test {
protected:
    HeadlessHost host{9};
    Ref<RectTransform> picture;
    Ref<PinchToZoom> zoom;

    void SetUp() override {
        host.SetFrameDt(0.02f);   // one physics step per frame, so each finger move is read once
        auto go = GameObject::Create("Illustration");
        picture = go->AddComponent<RectTransform>();
        picture->SetSizeDelta({1080, 1920});
        zoom = GameObject::Create("Zoom")->AddComponent<PinchToZoom>();
        zoom->_zoomTargetRt = picture;
    }

    float Scale() const { return picture->transform().localScale().x; }
    // Steps until the injected gesture is used up, then twice more so that the lifted fingers are
    // seen as well.
    void RunGesture() {
        while (!Input::idle()) host.Step();
        host.Step(2);
    }
    // Both fingers down, moved together by `step` per frame, then lifted
    void TwoFingerDrag(glm::vec2 a, glm::vec2 b, glm::vec2 step, int frames) {
        Input::InjectPress(0, a);
        Input::InjectPress(1, b);
        host.Step();
        for (int i = 1; i <= frames; ++i) {
            Input::InjectMove(0, a + step * static_cast<float>(i));
            Input::InjectMove(1, b + step * static_cast<float>(i));
            host.Step();
        }
        // The fingers lift where the last move left them, so the release adds no pan of its own.
        Input::InjectRelease(0, a + step * static_cast<float>(frames));
        Input::InjectRelease(1, b + step * static_cast<float>(frames));
        host.Step(2);
    }
};

TEST_F(PinchTest, SpreadingTheFingersGrowsThePictureTowardThemUpToTwice) {
    // Above the centre: the picture grows toward the top, so it moves down as it grows
    Input::InjectPinch({540, 1500}, 100, 400, 10);
    RunGesture();
    EXPECT_GT(Scale(), 1.05f);
    EXPECT_LT(Scale(), 2.0f);
    EXPECT_LT(picture->anchoredPosition().y, 0.0f);
    EXPECT_FALSE(zoom->_isZooming) << "the fingers are up";

    // Two wide spreads in a row ask for far more than double size. The scale must then be exactly
    // 2, a limit and not a value close to it.
    Input::InjectPinch({540, 960}, 100, 1000, 10);
    RunGesture();
    Input::InjectPinch({540, 960}, 100, 1000, 10);
    RunGesture();
    EXPECT_EQ(Scale(), 2.0f);
    EXPECT_EQ(picture->transform().localScale(), glm::vec3(2.0f));
}

// Scale 1 is the lower limit. The pinch is off centre on purpose: at scale 1 the margin is zero,
// so the picture has nowhere to move.
TEST_F(PinchTest, PinchingAtItsOwnSizeKeepsThePictureAtScale1AndCentred) {
    Input::InjectPinch({800, 1400}, 900, 100, 10);
    RunGesture();
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(picture->anchoredPosition(), glm::vec2(0.0f));
}

TEST_F(PinchTest, PanningStopsAtTheMarginTheGrownPictureHasBeyondTheScreen) {
    // The scale is set directly, which keeps the panning apart from the zooming.
    picture->transform().SetLocalScale(glm::vec3(1.5f));
    const float marginX = (1.5f * Screen::width() - Screen::width()) / 2;   // 270
    const float marginY = (1.5f * Screen::height() - Screen::height()) / 2;  // 480
    // Eight moves of 100 pixels ask for 800, and the picture stops at 270.
    TwoFingerDrag({300, 900}, {700, 900}, {100, 0}, 8);
    EXPECT_FLOAT_EQ(picture->anchoredPosition().x, marginX);
    EXPECT_NEAR(picture->anchoredPosition().y, 0.0f, 1e-3f);
    // From 270 the picture is asked to go 600 to the left and 1080 down, which would end at -330
    // and -1080; both directions stop at their margins instead.
    TwoFingerDrag({300, 1000}, {700, 1000}, {-50, -90}, 12);
    EXPECT_FLOAT_EQ(picture->anchoredPosition().x, -marginX);
    EXPECT_FLOAT_EQ(picture->anchoredPosition().y, -marginY);
    EXPECT_NEAR(Scale(), 1.5f, 1e-5f) << "moving together is no pinch";
}

TEST_F(PinchTest, OneFingerOrAHiddenPictureIsLeftAlone) {
    Input::InjectDrag(0, {500, 500}, {900, 900}, 8);
    RunGesture();
    EXPECT_EQ(picture->anchoredPosition(), glm::vec2(0.0f));
    EXPECT_FALSE(zoom->_isZooming);

    picture->gameObject().SetActive(false);
    Input::InjectPinch({540, 960}, 100, 1000, 10);
    // Five frames are only half of the pinch, so the flag is read while the fingers are still
    // down. RunGesture then plays the rest.
    for (int i = 0; i < 5; ++i) host.Step();
    EXPECT_FALSE(zoom->_isZooming);
    RunGesture();
    EXPECT_EQ(Scale(), 1.0f);
}

} // namespace
} // namespace velmoro
