// Where the heads-up display stands over the run: never over the road ahead, where the next gates
// come into view
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Camera.h"
#include "engine/path/SplineFollower.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/run/Gate.h"
#include "game/run/Player.h"
#include "tests/game/run/RunSceneFixture.h"

namespace velmoro::test {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height));
}

class HudOverRoadTest : public RunSceneTest {
protected:
    // What the display puts on screen over the world: its bar, every button and label shown
    std::vector<std::pair<std::string, Rect>> HudRects() {
        std::vector<std::pair<std::string, Rect>> rects;
        for (auto& rect : ui->canvas->GetComponentsInChildren<RectTransform>(false)) {
            GameObject& go = rect->gameObject();
            const bool drawn = go.GetComponent<Button>() || go.GetComponent<TextLabel>() || go.name == "TopBar";
            if (!drawn || &go == ui->canvas.get()) continue;
            rects.emplace_back(go.name, rect->screenRect());
        }
        return rects;
    }

    // Poses the runner as a drag to `offset` leaves it: moved across the road, turned, the camera
    // rolled with it and leaning against the move
    void PoseRunner(float distance, float offset) {
        auto follower = gm->player->follower;
        follower->motionOffset = {offset, 0.0f};
        follower->rotationOffset = {0.0f, 0.0f, -offset};
        Transform& camera = gm->player->mainCamera->transform();
        const glm::vec3 e = camera.localEulerAngles();
        camera.SetLocalEulerAngles({e.x, e.y, offset});
        camera.SetLocalPosition({-0.15f * offset, rest_.y, rest_.z});
        follower->SetDistance(distance);
    }

    glm::vec3 rest_{0.0f};
};

// On every track, from the start to the last row, with the card at either edge of the road or in
// its middle: the gates of the next two rows are drawn clear of every part of the display
TEST_F(HudOverRoadTest, NoPartOfTheDisplayCoversTheNextTwoRowsOfGates) {
    for (int stage = 5; stage < 10; ++stage) {   // the five tracks, every button of the display shown
        SCOPED_TRACE("stage " + std::to_string(stage));
        temp.store().Clear();
        Progress(stage);
        Load();
        host.Step();   // the track's path reaches the runner
        ASSERT_TRUE(ui->CollectionButton->activeInHierarchy() && ui->CardPackButton->activeInHierarchy());
        rest_ = gm->player->mainCamera->transform().localPosition();
        const auto hud = HudRects();
        ASSERT_GE(hud.size(), 6u);

        // Every gate row by its distance along the road
        std::vector<std::pair<float, Ref<Gate>>> gates;
        for (auto& gate : FindObjectsOfType<Gate>()) {
            if (!gate->gameObject().activeInHierarchy()) continue;
            float at = 0;
            float best = 1e9f;
            const glm::vec3 p = gate->transform().position();
            for (float d = 0; d <= gm->spline->length(); d += 2.0f) {
                const glm::vec3 q = gm->spline->EvaluatePosition(d);
                const float gap = glm::distance(glm::vec2(q.x, q.z), glm::vec2(p.x, p.z));
                if (gap < best) best = gap, at = d;
            }
            gates.emplace_back(at, gate);
        }
        ASSERT_FALSE(gates.empty());
        std::vector<float> rows;
        for (auto& [at, gate] : gates) rows.push_back(at);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end(), [](float a, float b) { return b - a < 20.0f; }), rows.end());

        int checked = 0;
        for (float distance = 0; distance < rows.back(); distance += 25.0f) {
            for (float offset : {Player::leftBound, 0.0f, Player::rightBound}) {
                PoseRunner(distance, offset);
                auto camera = Camera::main();
                // The next two rows ahead of the card
                std::vector<float> ahead;
                for (float row : rows)
                    if (row > distance && ahead.size() < 2) ahead.push_back(row);
                std::vector<float> depths;
                for (auto& [at, gate] : gates)
                    if (std::find_if(ahead.begin(), ahead.end(), [&](float row) { return std::abs(row - at) < 20.0f; }) != ahead.end())
                        depths.push_back(camera->WorldToScreenPoint(gate->transform().position()).z);

                DrawList list;
                list.Build();
                for (auto& item : list.items) {
                    if (item.layer != DrawLayer::World || (item.object != "Gate" && item.object != "RewardGate")) continue;
                    if (std::none_of(depths.begin(), depths.end(), [&](float z) { return std::abs(z - item.depth) < 1e-3f; }))
                        continue;
                    ++checked;
                    for (auto& [name, rect] : hud)
                        EXPECT_FALSE(Overlap(item.bounds, rect))
                            << name << " " << Describe(rect) << " covers a gate " << Describe(item.bounds) << " at "
                            << distance << " along, " << offset << " across";
                }
            }
        }
        EXPECT_GT(checked, 50) << "gates ahead were drawn and checked";
    }
}

} // namespace
} // namespace velmoro::test
