/*
 * Builds the objects that the render tests share and does the triangle geometry they check with.
 * Each helper creates a game object, adds its components and hands back the object or the
 * component that a test goes on to set up further. Area and Covers walk an item's triangles
 * through the list's index buffer and work in screen units.
 */
#include "RenderTestScene.h"

#include <cmath>

#include "engine/path/SplinePath.h"

namespace velmoro::test {

Ref<Camera> RenderTest::MakeCamera(glm::vec3 position, glm::vec3 euler) {
    auto go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
}

Ref<GameObject> RenderTest::MakeTrack() {
    auto go = GameObject::Create("Track");
    go->AddComponent<SplinePath>()->SetPoints({{0, 0, -20}, {0, 0, 40}, {0, 0, 120}}, SplineType::Linear);
    return go;
}

Ref<MeshRenderer> RenderTest::MakeCard(const std::string& name, glm::vec3 position, const std::string& texture) {
    auto go = GameObject::Create(name);
    go->transform().SetPosition(position);
    auto m = go->AddComponent<MeshRenderer>();
    m->size = {1.5f, 2.0f, 1.0f};
    // Each card has a material of its own, so changing one card's colour or picture leaves the
    // others alone.
    auto mat = std::make_shared<Material>();
    mat->mainTexture = Assets::GetTexture(texture);
    m->SetSharedMaterial(mat);
    return m;
}

Ref<Canvas> RenderTest::MakeScreenCanvas(const std::string& name, int sortingOrder) {
    auto go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

Ref<RectTransform> RenderTest::MakeRect(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size) {
    auto go = GameObject::Create(name, &parent);
    auto rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

glm::vec2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

namespace {
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }
} // namespace

// Adds up the triangles, each half the cross product of two of its sides, whichever way it winds.
// A 2×2 square made of two triangles gives 2 + 2 = 4; where triangles overlap, the shared part
// counts for each.
float Area(const DrawList& list, const DrawItem& item) {
    float area = 0;
    for (uint32_t i = 0; i + 2 < item.indexCount; i += 3) {
        glm::vec2 a = list.Vertex(item, list.indices[item.firstIndex + i]).position;
        glm::vec2 b = list.Vertex(item, list.indices[item.firstIndex + i + 1]).position;
        glm::vec2 c = list.Vertex(item, list.indices[item.firstIndex + i + 2]).position;
        area += std::fabs(Cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

bool Covers(const DrawList& list, const DrawItem& item, glm::vec2 p) {
    for (uint32_t i = 0; i + 2 < item.indexCount; i += 3) {
        glm::vec2 a = list.Vertex(item, list.indices[item.firstIndex + i]).position;
        glm::vec2 b = list.Vertex(item, list.indices[item.firstIndex + i + 1]).position;
        glm::vec2 c = list.Vertex(item, list.indices[item.firstIndex + i + 2]).position;
        // Each cross product tells by its sign on which side of an edge the point lies. Without
        // mixed signs the point is inside, for either winding, and as zero counts as neither sign,
        // a point on the triangle's edge is covered too.
        float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

} // namespace velmoro::test
