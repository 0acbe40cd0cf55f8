#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RawImage.h"
#include "game/core/CardArt.h"
#include "game/core/CardManager.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/RunnerLayout.h"
#include "game/scenes/Runner.h"
#include "game/scenes/Tracks.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {

// A straight road along +Z from the origin, so a piece `at` along it and `x` to its right
// stands at (x, 0, at); its finish line is far beyond where the runner is put
inline TrackContent StraightTrack(float length = 2000.0f) {
    TrackContent track;
    track.file = "straight test track";
    track.path = {{0, 0, 0}, {0, 0, length}};
    track.finish = length - 50.0f;
    return track;
}
// The track with its pieces, built by the game's track builder
inline Ref<GameObject> PlaceTrack(const TrackContent& track, const std::string& name = "Track") {
    return Instantiate(TrackPrefab(track, name));
}

// A run stage reduced to what the track pieces and the runner touch: a card manager with two
// characters, the stage controller and the runner as the run scene builds it. The save store
// lives in a temporary folder. Frames are 0.02 s, one physics step each, so "the next physics
// step" is "the next frame".
class StageTest : public ::testing::Test {
protected:
    TempStore temp;
    HeadlessHost host{5};
    Ref<GameManager> gm;
    Ref<CardManager> cards;
    Ref<Player> player;
    Ref<GameObject> body;
    Ref<Collider> bodyCollider;

    void SetUp() override {
        ASSERT_TRUE(temp.opened());
        SaveStore::Default().Clear();
        host.SetFrameDt(0.02f);
    }

    // The stage as a scene builds it; the stage number and the character's level come from the
    // store, as they would after earlier stages. `extra` adds scene objects before the build ends.
    void BuildStage(int stageNum, int startLevel = 0, const std::function<void()>& extra = {}) {
        std::vector<CardDB> records(2, CardDB{0, {1, 2, 3, 6}, {0, 0, 0, 0}});
        for (auto& r : records) r.currentCardLevel = startLevel;
        SaveKeys::StageNum.Save(stageNum);
        SaveKeys::CardDBs.Save(records);
        SaveKeys::OpponentCardDBs.Save({});

        Runtime::Get().BeginBuild();
        auto cardObject = GameObject::Create("CardManager");
        cards = cardObject->AddComponent<CardManager>();
        cards->cardDBs = records;
        for (int i = 0; i < 2; ++i) cards->girlTextures.push_back(CardArt::PlayerCard(i));
        cards->frameTexture = CardArt::Frames();
        BuildRunner();
        auto gmObject = GameObject::Create("GameManager");
        gm = gmObject->AddComponent<GameManager>();
        gm->cardManager = cards;
        gm->player = player;
        if (extra) extra();
        Runtime::Get().EndBuild();
        host.Step();   // first frame: Start
    }

    void BuildRunner() {
        player = game::BuildRunner().player;
        body = Ref<GameObject>(runner::Body(*player).gameObject());
        bodyCollider = body->GetComponent<Collider>();
    }

    // Puts the runner's body where it would be on the road (the follower is not moving it)
    void MoveRunnerTo(glm::vec3 position) { player->transform().SetPosition(position); }

    int Level() const { return cards->cardDBs[gm->imageNum].currentCardLevel; }
    std::string PictureName() const { return FacePicture()->texture ? FacePicture()->texture->name : ""; }
    Ref<RawImage> FacePicture() const { return runner::FacePicture(body->transform()); }
    Ref<RawImage> FaceFrame() const { return runner::FaceFrame(body->transform()); }
};

} // namespace velmoro::test
