/*
 * Builds draw lists from small scenes and checks what they would paint: which objects get items,
 * in what order, and with what shape and colour. A test places objects through the fixture's
 * helpers, usually steps the host, then reads the list that Build returns. Items are painted in
 * list order, so a higher index lies on top. Positions are in a 1080×1920 screen space with y up,
 * and expected points come from ScreenPoint, through the scene's own camera. Pointers from
 * FindText and ItemsOf point into the list, so it has to outlive them.
 */
#include <cmath>
#include <functional>
#include <utility>

#include "RenderTestScene.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/path/SplinePath.h"
#include "engine/render/PathRibbon.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

// The scan goes on past a match, because an object can own many items and the topmost is the last.
// It gives -1 when there is none.
int LastIndexOf(const DrawList& list, const std::string& object) {
    int last = -1;
    for (size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i].object == object) last = static_cast<int>(i);
    return last;
}

} // namespace

TEST_F(RenderTest, RunnerCardAndGateLabelDrawOverTheTrackAndTheHudOverTheWorld) {
    MakeTrack();
    auto card = MakeCard("Runner", {0, 1, 4}, "card/p3/1");
    auto label = GameObject::Create("GateValue");
    label->transform().SetPosition({2, 2, 20});
    label->AddComponent<TextLabel>()->text = "+5";
    auto hud = MakeScreenCanvas("HUD");
    auto gems = MakeRect("GemCount", hud->transform(), {300, 800}, {200, 80})->gameObject().AddComponent<TextLabel>();
    gems->text = "12";
    gems->fontSize = 60;
    host.Step();

    DrawList list = Build();
    // LastIndexOf gives -1 for an object without items, which the card's index would beat, so the
    // track has to be found before the order check means anything.
    ASSERT_GE(list.IndexOf("Track"), 0);
    int cardAt = list.IndexOf("Runner");
    ASSERT_GE(cardAt, 0);
    EXPECT_GT(cardAt, LastIndexOf(list, "Track"));
    const DrawItem& face = list.items[cardAt];
    EXPECT_EQ(face.layer, DrawLayer::World);
    EXPECT_EQ(face.kind, DrawKind::Textured);
    EXPECT_EQ(face.textureName(), "card/p3/1");
    EXPECT_EQ(face.vertexCount, 25u);   // a 4×4 grid against perspective warping
    glm::vec2 expected = ScreenPoint({0, 1, 4});
    EXPECT_NEAR(Centre(face.bounds).x, expected.x, 1.0f);
    EXPECT_NEAR(Centre(face.bounds).y, expected.y, 12.0f);   // perspective: the centre's image is off the bounds' middle
    EXPECT_NEAR(face.depth, camera->WorldToScreenPoint({0, 1, 4}).z, 1e-3f);

    const DrawItem* value = list.FindText("+5");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->layer, DrawLayer::World);
    EXPECT_EQ(value->object, "GateValue");
    EXPECT_NEAR(Centre(value->bounds).x, ScreenPoint({2, 2, 20}).x, 6.0f);
    EXPECT_NEAR(Centre(value->bounds).y, ScreenPoint({2, 2, 20}).y, 6.0f);
    EXPECT_GT(cardAt, value - list.items.data()) << "the nearer card draws over the farther label";

    const DrawItem* count = list.FindText("12");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->layer, DrawLayer::Ui);
    EXPECT_EQ(&list.items.back(), count);
    // Anchored positions count from the middle of the screen, (540, 960), so {300, 800} puts the
    // centre at (840, 1760); the line is as tall as its font size, 60.
    EXPECT_NEAR(Centre(count->bounds).x, 540 + 300, 0.5f);
    EXPECT_NEAR(Centre(count->bounds).y, 960 + 800, 0.5f);
    EXPECT_NEAR(count->bounds.height, 60, 0.5f);
}

// The objects are made at z 30, 10, 10 and 20, so creation order alone could not give the expected
// list: the face, made last, has to move in between Far and Near.
TEST_F(RenderTest, WorldIsPaintedFarToNearAndSortingOrderBreaksTies) {
    MakeCard("Far", {0, 1, 30}, "a");
    MakeCard("Near", {0, 1, 10}, "b");
    // A frame sprite at the near card's position draws over it by its sorting order
    auto frame = GameObject::Create("Frame");
    frame->transform().SetPosition({0, 1, 10});
    auto sprite = frame->AddComponent<SpriteRenderer>();
    sprite->sprite = Assets::GetSprite("frame/1");
    sprite->sortingOrder = 1;
    // A world canvas (the card face of two raw images) keeps its own order inside, sorted as one
    // (Placed after the canvas is added: a canvas wakes as a screen canvas and takes the screen)
    auto faceGo = GameObject::Create("Face");
    // 150×200 canvas units at a scale of 0.01 make 1.5×2 world units, the size of MakeCard's
    // quads.
    faceGo->AddComponent<RectTransform>()->SetSizeDelta({150, 200});
    faceGo->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    faceGo->transform().SetPosition({0, 1, 20});
    faceGo->transform().SetLocalScale(glm::vec3(0.01f));
    auto picture = MakeRect("Picture", faceGo->transform(), {0, 0}, {150, 200});
    picture->gameObject().AddComponent<RawImage>()->texture = Assets::GetTexture("card/p0/0");
    auto border = MakeRect("Border", faceGo->transform(), {0, 0}, {150, 200});
    border->gameObject().AddComponent<RawImage>()->texture = Assets::GetTexture("frame/0");
    host.Step();

    DrawList list = Build();
    std::vector<std::string> order;
    for (auto& item : list.items) order.push_back(item.object);
    EXPECT_EQ(order, (std::vector<std::string>{"Far", "Picture", "Border", "Near", "Frame"}));
    EXPECT_EQ(list.items[1].layer, DrawLayer::World);
}

TEST_F(RenderTest, QuadsSeenFromBehindAndThingsBehindTheCameraAreLeftOut) {
    auto back = MakeCard("TurnedAway", {-2, 1, 10}, "a");
    back->transform().SetEulerAngles({0, 180, 0});
    // The camera sits at height 6 and z -8 and looks 25° down. From there this card is 5 down and
    // 4 back, a depth of 5 × 0.42 - 4 × 0.91, about -1.5, so it is behind the camera.
    MakeCard("BehindCamera", {0, 1, -12}, "a");
    // Sprites are two-sided: one turned away still shows
    auto spriteGo = GameObject::Create("TurnedSprite");
    spriteGo->transform().SetPosition({2, 1, 10});
    spriteGo->transform().SetEulerAngles({0, 180, 0});
    spriteGo->AddComponent<SpriteRenderer>()->sprite = Assets::GetSprite("gem");
    auto off = MakeCard("SwitchedOff", {0, 1, 10}, "a");
    off->SetEnabled(false);
    host.Step();

    DrawList list = Build();
    EXPECT_EQ(list.IndexOf("TurnedAway"), -1);
    EXPECT_EQ(list.IndexOf("BehindCamera"), -1);
    EXPECT_EQ(list.IndexOf("SwitchedOff"), -1);
    EXPECT_GE(list.IndexOf("TurnedSprite"), 0);
}

TEST_F(RenderTest, TrackRibbonRunningUnderTheCameraIsCutAtTheNearPlane) {
    // The path starts at z -20 and the camera stands at z -8, so the first stretch of the ribbon
    // is behind the camera and has no true place on screen.
    auto track = MakeTrack();
    auto style = track->AddComponent<PathRibbon>();
    style->width = 8;
    host.Step();

    DrawList list = Build();
    auto bands = list.ItemsOf("Track");
    ASSERT_FALSE(bands.empty());
    bool coversBottom = false, coversFar = false;
    glm::vec2 farPoint = ScreenPoint({0, 0, 100});
    for (const DrawItem* band : bands) {
        EXPECT_EQ(band->layer, DrawLayer::World);
        for (uint32_t i = 0; i < band->vertexCount; ++i) {
            glm::vec2 p = list.Vertex(*band, i).position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            // Vertices from behind the camera would come out mirrored and far off screen
            EXPECT_LT(std::fabs(p.x - 540), 20000.0f);
        }
        coversBottom |= Covers(list, *band, {540, 2});
        coversFar |= Covers(list, *band, farPoint);
    }
    EXPECT_TRUE(coversBottom) << "the road runs off the bottom of the screen";
    EXPECT_TRUE(coversFar);
    // Bands alternate colours so movement reads
    EXPECT_NE(bands[0]->color, bands[1]->color);

    // No host step is needed: the list reads the flag as it is built, and a hidden ribbon leaves
    // no item.
    style->visible = false;
    EXPECT_EQ(Build().IndexOf("Track"), -1);
}

namespace {

// The colour of the top-most item of `object` over a screen point (an alpha 0 colour where none is)
Color ColourAt(const DrawList& list, const std::string& object, glm::vec2 p) {
    // Later items paint over earlier ones, so the last that covers the point is the one seen.
    Color top{0, 0, 0, 0};
    for (const DrawItem& item : list.items)
        if (item.object == object && Covers(list, item, p)) top = item.color;
    return top;
}

} // namespace

// The true edges come from the path itself, and the list is asked for the colour one pixel to each
// side of them. Where the ribbon's flat pieces stray from the curve by more than that, one of the
// two probes meets the wrong colour.
TEST_F(RenderTest, RibbonOnABendKeepsItsShapeWithinAPixel) {
    // A bend to the right of radius about 40 in front of the camera, then a straight run
    auto track = GameObject::Create("Track");
    auto path = track->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, -20}, {0, 0, 10}, {12, 0, 38}, {40, 0, 50}, {90, 0, 50}});
    auto style = track->AddComponent<PathRibbon>();
    style->width = 8;
    style->edgeWidth = 1;
    style->edgeColor = {0.2f, 0.2f, 0.6f, 1};
    host.Step();
    DrawList list = Build();

    // With a width of 8 and an edge of 1, the road ends 4 units from the middle and the kerb 5.
    const float half = style->width * 0.5f, reach = half + style->edgeWidth;
    const Color none{0, 0, 0, 0};
    int looked = 0;
    for (float d = 0; d < path->length(); d += 0.5f) {
        SplineSample at = path->Evaluate(d);
        if (camera->WorldToScreenPoint(at.position).z < 3) continue;
        for (float side : {-1.0f, 1.0f})
            // Each line along the ribbon (the outer and the inner edge of a kerb) as the true curve
            // has it: a pixel to either side of it, square to it on screen, the colours must be
            // the ones on that side
            for (float offset : {reach, half}) {
                auto line = [&](float dd) {
                    SplineSample s = path->Evaluate(dd);
                    return ScreenPoint(s.position + s.right * (side * offset));
                };
                // The edge's direction on screen is taken from two of its points, 0.1 apart along
                // the path, after projection.
                glm::vec2 p = line(d), along = glm::normalize(line(d + 0.05f) - line(d - 0.05f));
                glm::vec2 normal{-along.y, along.x};
                // Which way the turned normal points depends on the side and the view; flipping it
                // makes p + normal the inner probe on both sides of the road.
                if (glm::dot(normal, ScreenPoint(at.position) - p) < 0) normal = -normal;   // toward the middle
                // The margin of 2 keeps both probes, one pixel away from p, on the 1080×1920
                // screen.
                if (p.x < 2 || p.y < 2 || p.x > 1078 || p.y > 1918) continue;
                Color inside = ColourAt(list, "Track", p + normal), outside = ColourAt(list, "Track", p - normal);
                if (offset == reach) {
                    EXPECT_EQ(inside, style->edgeColor) << "inside the outer edge at " << d << ", side " << side;
                    EXPECT_EQ(outside, none) << "outside the outer edge at " << d << ", side " << side;
                } else {
                    EXPECT_TRUE(inside == style->color || inside == style->stripeColor) << "road at " << d << ", side " << side;
                    EXPECT_EQ(outside, style->edgeColor) << "kerb at " << d << ", side " << side;
                }
                ++looked;
            }
    }
    // Points too near or off the screen are skipped silently, so this makes sure that enough were
    // really checked.
    EXPECT_GT(looked, 200);
}

TEST_F(RenderTest, RibbonOnAStraightPathHasOneQuadPerStripe) {
    auto track = GameObject::Create("Track");
    // The points are unevenly spaced but lie on one line: x grows by 3 for z 34 twice, then by 4
    // for 45.33, the same slope. The ribbon has no bend to follow, so extra cuts would be waste.
    track->AddComponent<SplinePath>()->SetPoints({{0, 0, -4}, {3, 0, 30}, {6, 0, 64}, {10, 0, 109.33f}});
    auto style = track->AddComponent<PathRibbon>();
    style->width = 8;
    style->edgeWidth = 1;
    host.Step();

    DrawList list = Build();
    auto items = list.ItemsOf("Track");
    ASSERT_GT(items.size(), 10u);
    const DrawItem* kerbs = nullptr;
    for (const DrawItem* item : items) {
        if (item->color == style->edgeColor) {
            kerbs = item;
            continue;
        }
        // Six indices are two triangles, which make one quad.
        EXPECT_EQ(item->indexCount, 6u) << "a band at depth " << item->depth;
    }
    ASSERT_NE(kerbs, nullptr);
    EXPECT_EQ(kerbs->indexCount, 12u) << "one long quad each side";
}

TEST_F(RenderTest, RibbonFollowsChangesToItsPathPlacementAndLook) {
    auto track = MakeTrack();
    auto path = track->GetComponent<SplinePath>();
    auto style = track->AddComponent<PathRibbon>();
    // One list built frame after frame keeps the ribbon's rows; after each change it must draw
    // what a new list draws
    DrawList kept;
    // A failed ASSERT leaves only this lambda, so the later changes are still tried, and the
    // message names the one that failed.
    auto same = [&](const std::string& change) {
        kept.Build();
        DrawList fresh = Build();
        auto a = kept.ItemsOf("Track"), b = fresh.ItemsOf("Track");
        ASSERT_EQ(a.size(), b.size()) << change;
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i]->vertexCount, b[i]->vertexCount) << change;
            for (uint32_t v = 0; v < a[i]->vertexCount; ++v)
                ASSERT_EQ(kept.Vertex(*a[i], v).position, fresh.Vertex(*b[i], v).position) << change;
        }
    };
    same("first build");
    // The changes pile up, each made on top of those before it. No host step follows them, so the
    // kept list has to notice each one by itself while it builds.
    const std::pair<std::string, std::function<void()>> changes[] = {
        {"points", [&] { path->SetPoints({{0, 0, -20}, {0, 0, 20}, {25, 0, 60}, {60, 0, 80}}); }},
        {"type", [&] { path->SetPoints(path->points(), SplineType::Uniform); }},
        {"placement", [&] { track->transform().SetPosition({3, 0, 5}); }},
        {"turned", [&] { track->transform().SetEulerAngles({0, 20, 0}); }},
        {"width", [&] { style->width = 12; }},
        {"kerbs", [&] { style->edgeWidth = 2; }},
        {"stripe", [&] { style->stripeLength = 7; }},
    };
    for (const auto& [name, change] : changes) {
        change();
        same(name);
    }
}

TEST_F(RenderTest, ParticlesAreRoundDotsAtTheirPositions) {
    auto go = GameObject::Create("Confetti");
    go->transform().SetPosition({0, 2, 12});
    auto ps = go->AddComponent<ParticleSystem>();
    // With no play on awake and no host step, the five particles from Emit are the only ones, and
    // they stay where they appeared.
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = 0.5f;
    ps->startColor = {1, 0, 0, 1};
    ps->Emit(5);
    ASSERT_EQ(ps->particleCount(), 5);

    DrawList list = Build();
    auto items = list.ItemsOf("Confetti");
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& dots = *items[0];
    EXPECT_EQ(dots.layer, DrawLayer::World);
    EXPECT_EQ(dots.vertexCount, 5u * 8u);   // an octagon each at this size
    for (const Particle& p : ps->particles()) EXPECT_TRUE(Covers(list, dots, ScreenPoint(p.position)));
    EXPECT_EQ(list.Vertex(dots, 0).color, (Color{1, 0, 0, 1}));
}

TEST_F(RenderTest, BoxesShowOnlyTheFacesTurnedToTheCameraShaded) {
    auto go = GameObject::Create("Trap");
    go->transform().SetPosition({0, 0.25f, 10});
    auto box = go->AddComponent<MeshRenderer>();
    box->mesh = MeshKind::Box;
    // The camera is at x 0, between the walls at x -1 and 1, so both of those face away from it,
    // as do the bottom and the far side. Two faces are left.
    box->size = {2, 0.5f, 2};
    box->material().color = {0.8f, 0.2f, 0.2f, 1};
    host.Step();

    DrawList list = Build();
    auto items = list.ItemsOf("Trap");
    ASSERT_EQ(items.size(), 1u);
    // From above and behind: the top and the near side, one quad each
    EXPECT_EQ(items[0]->indexCount, 2u * 6u);
    EXPECT_EQ(items[0]->kind, DrawKind::Solid);
    // Each face has four vertices of its own, so vertex 0 is on the first face and vertex 4 on the
    // second. The material has a single colour, so a difference can only come from the shading.
    Color top = list.Vertex(*items[0], 0).color, side = list.Vertex(*items[0], 4).color;
    EXPECT_NE(top, side);
}

TEST_F(RenderTest, ScreenCanvasWithANegativeSortingOrderIsABackdropUnderTheWorld) {
    MakeCard("Runner", {0, 1, 4}, "card/p0/0");
    auto backdrop = MakeScreenCanvas("Backdrop", -1);
    MakeRect("Sky", backdrop->transform(), {0, 0}, {1080, 1920})->gameObject().AddComponent<RawImage>();
    auto hud = MakeScreenCanvas("HUD", 0);
    MakeRect("Gems", hud->transform(), {0, 0}, {100, 100})->gameObject().AddComponent<Image>();
    host.Step();

    DrawList list = Build();
    EXPECT_EQ(list.IndexOf("Sky"), 0);
    EXPECT_EQ(list.items[0].layer, DrawLayer::Ui);
    EXPECT_LT(list.IndexOf("Runner"), list.IndexOf("Gems"));
    // A missing Runner would be at -1 and pass the check above; being over 0 rules that out and
    // puts it above the sky.
    EXPECT_GT(list.IndexOf("Runner"), 0);
}
