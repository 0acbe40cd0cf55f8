/*
 * Checks which camera counts as the main one, how world points map to screen pixels and back, and
 * that renderers sharing a material can be changed separately. The projection test starts with an
 * unrotated camera, whose results can be worked out by hand, then turns it and relies on round
 * trips.
 */
#include <gtest/gtest.h>

#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessHost.h"

using namespace velmoro;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(Camera, MainIsTheEnabledCameraTaggedMainCameraElseTheFirst) {
    HeadlessHost host;
    EXPECT_FALSE(Camera::main());
    auto ui = GameObject::Create("UICamera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), ui);
    auto stage = GameObject::Create("StageCamera")->AddComponent<Camera>();
    stage->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), stage);
    // An inactive object takes its camera out of the choice despite the tag, and a disabled
    // component does the same below.
    stage->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), ui);
    ui->SetEnabled(false);
    EXPECT_FALSE(Camera::main());
}

TEST(Camera, ScreenPointsUseBottomLeftPixelsAndRoundTrip) {
    HeadlessHost host;
    auto cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform().SetPosition({0, 2, -10});
    // The expected pixels below rest on this size: half of 1080 by 1920 is the centre, 540 by 960.
    ASSERT_EQ(Camera::viewport(), glm::ivec2(1080, 1920));

    // Straight ahead: the centre of the screen, z the distance
    ExpectNear(cam->WorldToScreenPoint({0, 2, 0}), {540, 960, 10});
    // Up and to the right: larger x and y; at 60° vertical fov the top edge is tan(30°)·depth up
    glm::vec3 top = cam->WorldToScreenPoint({0, 2 + std::tan(glm::radians(30.0f)) * 10, 0});
    EXPECT_NEAR(top.y, 1920, 0.05f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 3, 0}).x, 540);

    // A tilted, turned camera: screen to world and back, and the ray through the pixel
    cam->transform().SetEulerAngles({25, -30, 10});
    const glm::vec3 points[] = {{0, 0, 0}, {3, -1, 4}, {-2, 5, 8}};
    for (glm::vec3 p : points) {
        glm::vec3 s = cam->WorldToScreenPoint(p);
        // A point behind the camera would lie opposite to the ray, so the direction check needs
        // positive depth.
        ASSERT_GT(s.z, 0);
        ExpectNear(cam->ScreenToWorldPoint(s), p);
        // Dropping z leaves only the pixel, so the ray has to find the direction to p without
        // knowing its distance.
        Ray ray = cam->ScreenPointToRay(glm::vec2(s));
        glm::vec3 toP = p - ray.origin;
        ExpectNear(glm::normalize(toP), ray.direction);
    }
}

TEST(MeshRenderer, ChangingOneCardsFaceLeavesTheTemplatesOthersAlone) {
    HeadlessHost host;
    auto shared = std::make_shared<Material>(Material{"card", Assets::GetTexture("card/back"), Color::white()});
    auto a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // Writing through material() must affect this renderer alone: b and the shared material both
    // keep "card/back".
    a->material().mainTexture = Assets::GetTexture("card/p3/2");
    EXPECT_EQ(a->textureName(), "card/p3/2");
    EXPECT_EQ(b->textureName(), "card/back");
    EXPECT_EQ(shared->mainTexture->name, "card/back");
}
