#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/core/HeadlessHost.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Ui.h"

namespace velmoro::test {

// A small run-like world: a main camera behind and above the start of a straight track that runs
// along +Z from behind the camera, looking down the track
class RenderTest : public ::testing::Test {
public:
    static Ref<Camera> MakeCamera(glm::vec3 position, glm::vec3 euler);
    // A SplinePath named "Track" from z = -20 to z = 120 (it passes under the camera)
    static Ref<GameObject> MakeTrack();
    // A quad facing the camera with a texture (named, empty pixels unless painted)
    static Ref<MeshRenderer> MakeCard(const std::string& name, glm::vec3 position, const std::string& texture);
    static Ref<Canvas> MakeScreenCanvas(const std::string& name, int sortingOrder = 0);
    static Ref<RectTransform> MakeRect(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size);

protected:
    HeadlessHost host{1};
    Ref<Camera> camera = MakeCamera({0, 6, -8}, {25, 0, 0});

    DrawList Build() {
        DrawList list;
        list.Build();
        return list;
    }
    glm::vec2 ScreenPoint(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
};

glm::vec2 Centre(const Rect& r);
// Screen area covered by an item's triangles
float Area(const DrawList& list, const DrawItem& item);
// Whether some triangle of the item covers the point
bool Covers(const DrawList& list, const DrawItem& item, glm::vec2 p);

} // namespace velmoro::test
