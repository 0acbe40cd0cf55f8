#pragma once
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include <stdlib.h>   // Required for: mkdtemp()

#include "engine/anim/Animator.h"
#include "engine/anim/AudioSource.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/art/ArtNames.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/path/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RawImage.h"
#include "game/core/CardArt.h"
#include "game/core/CardManager.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"

namespace velmoro::test {

// A run stage reduced to what the track pieces and the runner touch: a card manager with two
// characters, the stage controller and a runner with the child layout the stage relies on
// (body = child 1 with the "Player" trigger; the body's child 4 is the card face with picture and
// frame). The save store lives in a temporary folder. Frames are 0.02 s, one physics step each,
// so "the next physics step" is "the next frame".
class StageTest : public ::testing::Test {
protected:
    HeadlessHost host{5};
    std::filesystem::path dir;
    Ref<GameManager> gm;
    Ref<CardManager> cards;
    Ref<Player> player;
    Ref<GameObject> body;
    Ref<Collider> bodyCollider;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoro-run-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        ASSERT_TRUE(SaveStore::Default().Open(dir));
        SaveStore::Default().Clear();
        host.SetFrameDt(0.02f);
    }
    void TearDown() override {
        SaveStore::Default().Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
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
        auto runner = GameObject::Create("Runner");
        player = runner->AddComponent<Player>();
        player->anim = runner->AddComponent<Animator>();
        for (const char* b : {"Evolution", "Jump", "Final"}) player->anim->AddBool(b);
        player->audio = runner->AddComponent<AudioSource>();
        player->moneySound = Assets::GetClip(art::kSoundMoney);
        player->upSound = Assets::GetClip(art::kSoundUp);
        player->downSound = Assets::GetClip(art::kSoundDown);
        player->ClapSound = Assets::GetClip(art::kSoundClap);
        player->follower = runner->AddComponent<SplineFollower>();
        player->follower->followSpeed = 0;
        GameObject::Create("Shadow", runner);
        body = GameObject::Create("Body", runner);
        body->tag = "Player";
        auto box = body->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 6, 1};
        bodyCollider = box;
        for (int i = 0; i < 4; ++i) GameObject::Create("Part" + std::to_string(i), body);
        auto face = GameObject::Create("CardFace", body);
        GameObject::Create("Picture", face)->AddComponent<RawImage>();
        GameObject::Create("Frame", face)->AddComponent<RawImage>();
        auto particles = [&](const char* name) {
            auto go = GameObject::Create(name, runner);
            auto ps = go->AddComponent<ParticleSystem>();
            go->SetActive(false);
            return ps;
        };
        player->evoParticle = particles("EvoParticle");
        player->badParticle = particles("BadParticle");
        player->goodParticle = particles("GoodParticle");
        auto camera = GameObject::Create("Camera", runner);
        player->mainCamera = camera;
    }

    // Puts the runner's body where it would be on the road (the follower is not moving it)
    void MoveRunnerTo(glm::vec3 position) { player->transform().SetPosition(position); }

    int Level() const { return cards->cardDBs[gm->imageNum].currentCardLevel; }
    std::string PictureName() const { return Face(0)->texture ? Face(0)->texture->name : ""; }
    Ref<RawImage> Face(int child) const {
        return body->transform().GetChild(4).GetChild(child).gameObject().GetComponent<RawImage>();
    }
};

} // namespace velmoro::test
