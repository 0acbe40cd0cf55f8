#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

namespace velmoro::test {

// A headless world with one screen canvas (1080×1920, scale 1, so canvas units are pixels and the
// canvas centre is the screen centre (540, 960))
class UiTest : public ::testing::Test {
public:

    static Ref<Canvas> MakeCanvas(const std::string& name, int sortingOrder);
    // A child element with a RectTransform, centred anchors, at anchoredPosition `pos`
    static Ref<RectTransform> MakeRect(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size);
    // The same with an Image on it
    static Ref<Image> MakeImage(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size);
    // An image with a Button counting its clicks into *clicks
    static Ref<Button> MakeButton(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size,
                                  int* clicks);

    // Screen point of an anchored position on the canvas
    static glm::vec2 At(glm::vec2 pos) { return glm::vec2(540, 960) + pos; }

protected:
    HeadlessHost host{1};
    Ref<Canvas> canvas = MakeCanvas("Canvas", 0);

    void Tap(glm::vec2 screen) {
        Input::InjectTap(0, screen);
        host.Step(3);
    }
};

} // namespace velmoro::test
