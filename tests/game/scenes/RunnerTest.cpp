// The runner the run scene builds, against the tree the stage code reads by name
#include <gtest/gtest.h>

#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "game/core/CardArt.h"
#include "game/run/RunnerLayout.h"
#include "game/run/TrackPiece.h"
#include "game/scenes/Runner.h"

namespace velmoro {
namespace {

TEST(RunnerBuilder, BuildsTheTreeTheStageCodeReads) {
    HeadlessHost host{3};
    Runtime::Get().BeginBuild();
    game::Runner built = game::BuildRunner();
    Runtime::Get().EndBuild();
    ASSERT_TRUE(built.player);
    const Player& player = *built.player;
    Transform& root = player.transform();

    // Addresses are compared, not names: the child reached by its index must be the very object
    // the player's own field refers to. Reordering the children in the builder breaks this even
    // when every object still exists.
    EXPECT_EQ(&root.GetChild(runner::kCameraChild).gameObject(), built.camera.get());
    EXPECT_EQ(player.mainCamera, built.camera);
    EXPECT_TRUE(built.camera->GetComponent<Camera>());

    Transform& body = runner::Body(player);
    EXPECT_EQ(body.gameObject().tag, kRunnerTag);
    auto trigger = body.gameObject().GetComponent<BoxCollider>();
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(trigger->isTrigger);
    // The trigger sits on the body while the player component sits on the root, so a piece that is
    // handed only the collider needs this lookup.
    EXPECT_EQ(RunnerOf(*trigger), built.player) << "the pieces find the runner from its body";

    // The reactions' particles are the body's first children, in the order the player names them
    EXPECT_EQ(&body.GetChild(runner::kEvoParticleChild).gameObject(), &player.evoParticle->gameObject());
    EXPECT_EQ(&body.GetChild(runner::kBadParticleChild).gameObject(), &player.badParticle->gameObject());
    EXPECT_EQ(&body.GetChild(runner::kGoodParticleChild).gameObject(), &player.goodParticle->gameObject());
    EXPECT_TRUE(body.GetChild(runner::kCardBackChild).gameObject().GetComponent<MeshRenderer>());

    Transform& face = runner::CardFace(body);
    auto canvas = face.gameObject().GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    ASSERT_TRUE(runner::FacePicture(body));
    ASSERT_TRUE(runner::FaceFrame(body));
    // ShowCard gives picture and frame separate textures. If both lookups led to the same
    // renderer, one would overwrite the other.
    EXPECT_NE(runner::FacePicture(body), runner::FaceFrame(body));
}

// The one refresh the level rule and the reward gate both use
TEST(RunnerBuilder, ShowCardSetsThePictureAndShowsAFrameFromLevelOneUp) {
    HeadlessHost host{3};
    Runtime::Get().BeginBuild();
    game::Runner built = game::BuildRunner();
    auto cards = GameObject::Create("Cards")->AddComponent<CardManager>();
    // Two characters are needed because the loop below shows character 1; with one entry, a
    // refresh that ignored the character index could not be told from a correct one.
    for (int i = 0; i < 2; ++i) cards->girlTextures.push_back(CardArt::PlayerCard(i));
    cards->frameTexture = CardArt::Frames();
    Runtime::Get().EndBuild();
    Transform& body = runner::Body(*built.player);

    // The levels are out of order on purpose of coverage: 2 to 0 must switch a visible frame off,
    // and 0 to 3 must switch it on again.
    for (int level : {2, 0, 3, 1}) {
        runner::ShowCard(body, *cards, 1, level);
        EXPECT_EQ(runner::FacePicture(body)->texture, cards->girlTextures[1].levelCardTexs[level]) << level;
        EXPECT_EQ(runner::FaceFrame(body)->enabled(), level > 0) << level;
        if (level > 0) {
            // Level 0 hides the frame, so its texture is left unchecked there; level 2, for
            // example, must show frameTexture[2].
            EXPECT_EQ(runner::FaceFrame(body)->texture, cards->frameTexture[level]) << level;
        }
    }
}

} // namespace
} // namespace velmoro
