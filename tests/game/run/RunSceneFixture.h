#pragma once
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"
#include "game/run/HudLayout.h"
#include "game/run/RunnerLayout.h"
#include "game/run/UIManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneContent.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {

// The run scene as the game builds it, on a fresh save store. Frames are one physics step long,
// so each Step() runs the level rule exactly once.
class RunSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game::LoadCardContent());
        host.SetFrameDt(Time::fixedDeltaTime());
        SceneManager::SetBuildOrder(
            {{"GameScene", game::BuildGameScene}, {"TradeScene", [] {}}, {"MergeScene", [] {}}});
    }

    // A store as a few stages in would leave it
    void Progress(int stageNum, int isTradeUI = 1, int gems = 0) {
        SaveKeys::StageNum.Save(stageNum);
        SaveKeys::CardDBs.Save(game::CardsContent().PlayerRecords());
        SaveKeys::OpponentCardDBs.Save(game::CardsContent().OpponentRecords());
        SaveKeys::IsTradeUI.Save(isTradeUI);
        SaveKeys::gems.Save(gems);
    }

    // Builds the scene (creation) and runs its first frame
    void Load() {
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
        gm = GameManager::Instance();
        ui = UIManager::Instance();
        ASSERT_TRUE(gm && ui);
        host.Step();
    }

    std::string Picture() const {
        auto picture = runner::FacePicture(runner::Body(*gm->player));
        return picture->texture ? picture->texture->name : "";
    }
    // "" while the frame image is switched off
    std::string Frame() const {
        auto frame = runner::FaceFrame(runner::Body(*gm->player));
        return frame->enabled() && frame->texture ? frame->texture->name : "";
    }
    std::string GemLabel() const { return hud::GemCountLabel(*ui->gemCounter)->text; }
    CardDB& StageRecord() const { return gm->cardManager->cardDBs[gm->imageNum]; }

    TempStore temp;
    HeadlessHost host;
    Ref<GameManager> gm;
    Ref<UIManager> ui;
};

} // namespace velmoro::test
