// Every label of every screen holds its text in every language at both text sizes, measured with
// the fonts the game draws with: a label may shrink to its floor size, but no line may run past
// its rect, no block of lines below it, and no word is ever broken.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawBuilder.h"
#include "engine/render/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/content/Strings.h"
#include "game/core/SaveKeys.h"
#include "game/core/SettingsKeys.h"
#include "game/launch/Launch.h"
#include "game/scenes/SceneContent.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {
namespace {

std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// The labels of the loaded scenes whose text does not fit, one line each
std::vector<std::string> Overflowing(const std::string& where, int& checked) {
    const TextMeasure measure = render_detail::MeasureLine;
    std::vector<std::string> faults;
    std::vector<drawing::LineBox> lines;
    for (const auto& label : FindObjectsOfType<TextLabel>(true)) {
        if (label->text.empty() || label->isWorldLabel()) continue;
        const Rect r = label->gameObject().GetComponent<RectTransform>()->rect();
        const glm::vec2 box{r.width, r.height};
        ++checked;
        const float height = drawing::FittedLineHeight(*label, box, measure, lines);
        if (drawing::LinesFit(lines, height, box)) continue;
        std::string shown;
        for (const auto& l : lines) shown += " [" + l.text + "]";
        faults.push_back(where + " " + PathOf(label->gameObject()) + " (" + std::to_string(static_cast<int>(box.x)) +
                         "x" + std::to_string(static_cast<int>(box.y)) + ", size " +
                         std::to_string(static_cast<int>(label->fontSize)) + "):" + shown);
    }
    return faults;
}

TEST(LabelFit, EveryLabelOfEveryScreenFitsInEveryLanguageAtBothTextSizes) {
    ASSERT_TRUE(render_detail::HasTrueType()) << "the game's font (fonts-dejavu-core) is not installed";
    TempStore temp;
    HeadlessHost host{1};
    game::LaunchOptions options;
    ASSERT_TRUE(game::Setup(options));
    // A card of every character at every level, so the trays and the book are full
    auto players = game::CardsContent().PlayerRecords();
    auto opponents = game::CardsContent().OpponentRecords();
    for (auto& r : players) r.currentCardAmount = {1, 1, 1, 1};
    for (auto& r : opponents) r.currentCardAmount = {1, 1, 1, 1};
    SaveKeys::CardDBs.Save(players);
    SaveKeys::OpponentCardDBs.Save(opponents);
    SaveKeys::StageNum.Save(1234);   // the stage label's longest everyday number

    std::vector<std::string> faults;
    for (const Language& language : Languages())
        for (const bool larger : {false, true}) {
            SaveKeys::language.Save(language.code);
            SaveKeys::largerText.Save(larger);
            const char* const scenes[] = {"BootScene", "IntroScene", "GameScene", "TradeScene", "MergeScene"};
            for (int index = 0; index < 5; ++index) {
                const std::string scene = scenes[index];
                ASSERT_TRUE(Runtime::Get().LoadSceneNow(index)) << scene;
                host.Step(3);
                ASSERT_EQ(CurrentLanguage(), language.code);
                int checked = 0;
                for (auto& f : Overflowing(std::string(language.code) + (larger ? " larger " : " ") + scene + ":", checked))
                    faults.push_back(f);
                EXPECT_GT(checked, 0) << scene << ": no label found";
            }
        }
    SetLanguage("en");
    SetTextScale(1.0f);
    std::string all;
    for (const auto& f : faults) all += "\n" + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " labels do not fit:" << all;
}

} // namespace
} // namespace velmoro::test
