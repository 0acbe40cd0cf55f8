#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/art/ArtBook.h"
#include "engine/art/Painter.h"

using namespace velmoro;
using namespace velmoro::art;

namespace {

class ArtBookTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::Clear(); }
    void TearDown() override { Assets::Clear(); }
};

uint64_t PixelHash(const Texture& t) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : t.pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

} // namespace

TEST_F(ArtBookTest, EveryCatalogueNameIsPaintedWithItsStableName) {
    PaintArtBook();
    std::vector<std::string> names = TextureCatalogue();
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "a name painted twice";
    // The names game code spells out, as the scenes and content use them
    for (const std::string& n : {PlayerCard(0, 0), PlayerCard(9, 3), OpponentCard(3, 2), Frame(0), Frame(3),
                                 Token(3), std::string(kGem), std::string(kGatePositive), std::string(kBackgroundTile)})
        EXPECT_TRUE(unique.count(n)) << n;
    EXPECT_EQ(PlayerCard(4, 2), "card/p4/2");
    EXPECT_EQ(OpponentCard(1, 3), "card/o1/3");
    EXPECT_EQ(Frame(2), "frame/2");

    for (const std::string& n : names) {
        TexturePtr t = Assets::FindTexture(n);
        ASSERT_TRUE(t) << n;
        EXPECT_GT(t->width, 0) << n;
        EXPECT_EQ(t->pixels.size(), static_cast<size_t>(t->width) * t->height) << n;
        size_t opaque = 0;
        for (uint32_t p : t->pixels) opaque += (p >> 24) > 128;
        EXPECT_GT(opaque, t->pixels.size() / 20) << n << " is (nearly) blank";
    }
    for (const std::string& n : ClipCatalogue()) {
        AudioClipPtr c = Assets::FindClip(n);
        ASSERT_TRUE(c) << n;
        // Effects are short; the music loop runs for bars, softly under them
        const bool music = n == kMusicLoop;
        EXPECT_GT(c->length(), music ? 4.0f : 0.05f) << n;
        EXPECT_LT(c->length(), music ? 20.0f : 1.5f) << n;
        float peak = 0;
        for (float s : c->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, music ? 0.3f : 0.5f) << n;
        EXPECT_LE(peak, 1.0f) << n;
    }
    EXPECT_EQ(ClipCatalogue(), (std::vector<std::string>{kSoundUp, kSoundDown, kSoundMoney, kSoundClap, kSoundGateGood, kSoundGateBad, kSoundGem, kSoundTrap, kSoundLevelUp, kSoundClick, kSoundReveal, kSoundDeal, kSoundDeny, kMusicLoop}));
}

TEST_F(ArtBookTest, PaintingIsDeterministicAndFillsExistingTexturesInPlace) {
    // Content referred to the gem before the book was painted: the same object gets the picture
    TexturePtr early = Assets::GetTexture(kGem);
    SpritePtr sprite = Assets::GetSprite(PlayerCard(1, 0));
    uint32_t version = early->version;
    PaintArtBook();
    uint64_t first = ArtBookHash();
    EXPECT_EQ(Assets::FindTexture(kGem), early);
    EXPECT_GT(early->version, version);
    EXPECT_FALSE(sprite->texture->pixels.empty());

    Assets::Clear();
    PaintArtBook();
    EXPECT_EQ(ArtBookHash(), first);
    // Painted one at a time later (the renderer's on-demand path), a picture is the same
    Texture lone;
    ASSERT_TRUE(PaintTexture(PlayerCard(7, 3), lone));
    EXPECT_EQ(lone.pixels, Assets::FindTexture(PlayerCard(7, 3))->pixels);
    EXPECT_FALSE(PaintTexture("no/such/picture", lone));
}

TEST_F(ArtBookTest, SizesOnlyLeavesPixelsForLaterButKeepsSizesAndSounds) {
    PaintArtBook(ArtDetail::SizesOnly);
    TexturePtr card = Assets::FindTexture(PlayerCard(0, 0));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->pixels.empty());
    EXPECT_GT(card->width, 0);
    EXPECT_FALSE(Assets::FindClip(kSoundMoney)->samples.empty());
}

TEST_F(ArtBookTest, EachCharacterAndLevelHasItsOwnPictureAndFramesShowTheCardThrough) {
    PaintArtBook();
    std::set<uint64_t> seen;
    for (int i = 0; i < kPlayerCharacters; ++i)
        for (int l = 0; l < kCardLevels; ++l) EXPECT_TRUE(seen.insert(PixelHash(*Assets::FindTexture(PlayerCard(i, l)))).second);
    for (int j = 0; j < kOpponentCharacters; ++j)
        for (int l = 0; l < kCardLevels; ++l) EXPECT_TRUE(seen.insert(PixelHash(*Assets::FindTexture(OpponentCard(j, l)))).second);
    for (int t = 0; t < kFrames; ++t) {
        TexturePtr f = Assets::FindTexture(Frame(t));
        Color centre = UnpackColor(f->pixels[static_cast<size_t>(f->height / 2) * f->width + f->width / 2]);
        Color border = UnpackColor(f->pixels[static_cast<size_t>(f->height / 2) * f->width + 4]);
        EXPECT_EQ(centre.a, 0.0f) << Frame(t);
        EXPECT_EQ(border.a, 1.0f) << Frame(t);
    }
    // Card pictures are opaque to the edge: the frame, not the picture, makes the border
    TexturePtr card = Assets::FindTexture(PlayerCard(5, 0));
    EXPECT_EQ(UnpackColor(card->pixels.front()).a, 1.0f);
}
