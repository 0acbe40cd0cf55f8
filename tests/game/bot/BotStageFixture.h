#pragma once
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/time/Random.h"
#include "game/bot/Bot.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/Tracks.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {

// One stage of the run scene on a fresh store, played by the bot until its runner stops. The
// scenes the result leads to are empty stand-ins.
class BotStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game::LoadCardContent());
        Fresh();
    }

    // A clean world and an empty store, as at the start of the test
    void Fresh() {
        Runtime::Get().Reset();
        Random::InitState(1);
        SaveStore::Default().Clear();
        SceneManager::SetBuildOrder(
            {{"GameScene", game::BuildGameScene}, {"TradeScene", [] {}}, {"MergeScene", [] {}}});
    }
    void TearDown() override { LoadTrackTemplates(); }

    // Plays stage `stageNum` (its track is stageNum modulo the number of tracks); the bot's report
    // of the run, none if the runner had not stopped within maxFrames
    std::optional<bot::StageReport> PlayStage(int stageNum, const bot::BotOptions& options, int maxFrames = 6000) {
        if (stageNum > 0) SaveKeys::StageNum.Save(stageNum);
        EXPECT_TRUE(Runtime::Get().LoadSceneNow(0));
        bot::Bot::Attach(options);
        host.RunUntil([] { return !bot::Bot::stats().stages.empty(); }, maxFrames);
        if (bot::Bot::stats().stages.empty()) return std::nullopt;
        return bot::Bot::stats().stages.front();
    }

    TempStore temp;
    HeadlessHost host{1};
};

} // namespace velmoro::test
