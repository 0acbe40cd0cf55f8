#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/art/ArtBook.h"
#include "game/art/ArtParts.h"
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
        for (float s : c->Ready()) peak = std::max(peak, std::fabs(s));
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

TEST_F(ArtBookTest, SizesOnlyLeavesPixelsForLaterAndMakesTheSoundsOnTheSideAsAFullPaintingDoes) {
    // On a worker, or each when first played: either way lengths are there whenever asked, the
    // same before the samples are made as after, and the samples, once waited for, are a full
    // painting's
    for (SoundMaking sounds : {SoundMaking::OnAWorker, SoundMaking::WhenPlayed}) {
        SCOPED_TRACE(sounds == SoundMaking::OnAWorker ? "on a worker" : "when played");
        Assets::Clear();
        PaintArtBook(ArtDetail::SizesOnly, sounds);
        TexturePtr card = Assets::FindTexture(PlayerCard(0, 0));
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->pixels.empty());
        EXPECT_GT(card->width, 0);
        std::vector<float> lengths;
        std::vector<std::vector<float>> made;
        const std::vector<std::string> names = ClipCatalogue();
        for (const std::string& n : names) {
            AudioClipPtr c = Assets::FindClip(n);
            lengths.push_back(c->length());
            made.push_back(c->Ready());
            EXPECT_EQ(c->length(), lengths.back()) << n;
        }
        Assets::Clear();
        PaintArtBook();
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i], Assets::FindClip(names[i])->Ready()) << names[i];
            EXPECT_GT(lengths[i], 0.0f) << names[i];
        }
    }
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

// Each picture a reward gate cycles through says what it costs and what it gives: the ad mark in
// its corner and the top card
TEST_F(ArtBookTest, EveryRewardGatePictureCarriesTheAdMarkAndTheTopCard) {
    PaintArtBook();
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f && a.a > 0.95f;
    };
    const Color markGreen{0.2f, 0.7f, 0.3f, 1.0f}, cardBlue{0.2f, 0.25f, 0.6f, 1.0f};
    for (const char* name : {kRewardCard, kRewardLevel, kRewardAd}) {
        SCOPED_TRACE(name);
        TexturePtr t = Assets::FindTexture(name);
        ASSERT_TRUE(t);
        auto at = [&](int x, int y) { return UnpackColor(t->pixels[static_cast<size_t>(y) * t->width + x]); };
        const glm::ivec2 mark = glm::ivec2(detail::RewardAdMarkCentre()) + glm::ivec2(-16, -9);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx) EXPECT_TRUE(near(at(mark.x + dx, mark.y + dy), markGreen)) << "no ad mark";
        int card = 0;
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) card += near(at(x, y), cardBlue);
        EXPECT_GT(card, 300) << "no top card";
    }
}

namespace {

// Simulated colour blindness: the usual full-strength protanope and deuteranope matrices on linear
// RGB, then relative luminance. A gate is seen over the grey of the road.
using Matrix = std::array<std::array<float, 3>, 3>;
constexpr Matrix kProtanopia = {{{0.152286f, 1.052583f, -0.204868f},
                                 {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}};
constexpr Matrix kDeuteranopia = {{{0.367322f, 0.860646f, -0.227968f},
                                   {0.280085f, 0.672501f, 0.047413f},
                                   {-0.011820f, 0.042940f, 0.968881f}}};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The picture as that eye sees its lightness, pixel by pixel
std::vector<float> SeenLightness(const Texture& t, const Matrix& m) {
    const float road = Linear(0.45f);
    std::vector<float> out;
    for (uint32_t p : t.pixels) {
        const Color c = UnpackColor(p);
        const float rgb[3] = {Linear(c.r) * c.a + road * (1 - c.a), Linear(c.g) * c.a + road * (1 - c.a),
                              Linear(c.b) * c.a + road * (1 - c.a)};
        float seen[3];
        for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0f, 1.0f);
        out.push_back(0.2126f * seen[0] + 0.7152f * seen[1] + 0.0722f * seen[2]);
    }
    return out;
}

} // namespace

// The adding and the taking gate must stay apart for an eye that cannot tell red from green: by
// their shapes in lightness alone (badge, sign, frame), not by the colour that eye loses
TEST_F(ArtBookTest, AddingAndTakingGatesStayApartUnderRedGreenBlindness) {
    Texture add, take;
    ASSERT_TRUE(PaintTexture(kGatePositive, add));
    ASSERT_TRUE(PaintTexture(kGateNegative, take));
    ASSERT_EQ(add.pixels.size(), take.pixels.size());
    for (const auto& [name, matrix] : {std::pair{"protanopia", kProtanopia}, std::pair{"deuteranopia", kDeuteranopia}}) {
        const std::vector<float> a = SeenLightness(add, matrix), b = SeenLightness(take, matrix);
        // Shape: pixels where one picture has a white mark (badge, sign) and the other not; two gates
        // that differ only in colour share all but a few edge pixels
        size_t apart = 0;
        for (size_t i = 0; i < a.size(); ++i) apart += (a[i] > 0.75f) != (b[i] > 0.75f);
        const float share = static_cast<float>(apart) / static_cast<float>(a.size());
        EXPECT_GT(share, 0.01f) << name << ": the two gates' bright marks differ in only " << share * 100 << " % of pixels";
    }
}
