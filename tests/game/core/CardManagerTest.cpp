/*
 * Tests how the card manager turns owned amounts, levels and indices into pictures, and how one
 * manager stays the instance. The fixture fills a manager with records and with art whose names
 * carry owner, character and level, so a test can recognise a sprite by its name. Opponents are
 * reached through a combined index that starts after the P player characters.
 */
#include "game/core/CardManager.h"

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Scene.h"

using namespace velmoro;

namespace {

// A card manager with P = 10 player and 4 opponent characters and the art catalogue
class CardManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto go = GameObject::Create("Cards");
        cards = go->AddComponent<CardManager>();
        for (int i = 0; i < 10; ++i) {
            cards->cardDBs.push_back({0, {1, 2, 3, 6}, {0, 0, 0, 0}});
            cards->girlTextures.push_back(CardArt::PlayerCard(i));
        }
        for (int j = 0; j < 4; ++j) {
            cards->opponentCardDBs.push_back({{2, 3, 5, 8}, {0, 0, 0, 0}});
            cards->specialGirlTextures.push_back(CardArt::OpponentCard(j));
        }
        cards->frameTexture = CardArt::Frames();
    }

    // Declared before cards, so it is destroyed after the reference has been released.
    HeadlessHost host;
    Ref<CardManager> cards;
};

// The highest owned level among the first three decides: {3, 0, 1, 0} gives 2 and {3, 1, 0, 0}
// gives 1. With nothing owned the level 0 picture still comes back, so the sprite can't tell
// whether a character is collected.
TEST_F(CardManagerTest, SearchSpriteShowsTheBestOrdinaryCardOwned) {
    struct Case {
        std::vector<int> amounts;
        int level;
        bool collected;
    };
    const Case cases[] = {
        {{3, 0, 1, 0}, 2, true},
        {{3, 1, 0, 0}, 1, true},
        {{0, 0, 0, 0}, 0, false},
        {{0, 0, 0, 5}, 0, false},   // the top card alone is not an ordinary card
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.amounts));
        cards->cardDBs[4].currentCardAmount = c.amounts;
        cards->opponentCardDBs[2].currentCardAmount = c.amounts;
        EXPECT_EQ(cards->SearchSprite(4)->name, "card/p4/" + std::to_string(c.level));
        // Combined index 12 with P = 10 is opponent 2
        EXPECT_EQ(cards->SearchSprite(12, 10)->name, "card/o2/" + std::to_string(c.level));
        EXPECT_EQ(IsCollected(c.amounts), c.collected);
    }
}

// Levels 0, 1 and 2 share picture 2 as their result.
TEST_F(CardManagerTest, ResultPictureIsTheTopCardOnlyAtLevelThree) {
    for (int level = 0; level <= 3; ++level) {
        cards->cardDBs[7].currentCardLevel = level;
        EXPECT_EQ(cards->SearchSprite_Result(7)->name, level == 3 ? "card/p7/3" : "card/p7/2") << level;
    }
}

TEST_F(CardManagerTest, CollectionLookUpsAddressPlayerAndCombinedOpponentIndices) {
    EXPECT_EQ(cards->CollectionSearchSprite(9, 3)->name, "card/p9/3");
    EXPECT_EQ(cards->OpponentCollectionSearchSprite(13, 10, 1)->name, "card/o3/1");
    EXPECT_EQ(cards->frameTexture[2]->name, "frame/2");
}

TEST_F(CardManagerTest, ASecondManagerDestroysItselfAndTheFirstGoesWithItsScene) {
    EXPECT_EQ(CardManager::Instance(), cards);
    auto second = GameObject::Create("MoreCards");
    second->AddComponent<CardManager>();
    host.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(CardManager::Instance(), cards);

    // LoadScene asks for the change and the following step carries it out, so the instance is read
    // after that step.
    SceneManager::SetBuildOrder({{"Empty", [] {}}});
    SceneManager::LoadScene("Empty");
    host.Step();
    EXPECT_FALSE(CardManager::Instance());
}

} // namespace
