/*
 * Holds two tables, one of named pictures with their sizes and paint closures and one of named
 * sounds with their synthesis functions, and fills the asset store from them. PaintArtBook walks
 * both: it either makes everything at once, or records sizes and lengths and leaves the work in
 * futures and in PaintTexture, which the store can call later by name. The name lists and the hash
 * walk the same tables in the same order, so moving an entry changes both the catalogues and the
 * hash.
 */
#include "game/art/ArtBook.h"

#include <cstring>
#include <functional>
#include <future>
#include <iterator>

#include "game/art/ArtParts.h"
#include "game/art/Sounds.h"
#include "game/art/TradeArt.h"

namespace velmoro::art {
namespace {

using namespace detail;

// One picture: the canvas size and the closure that draws on it. The closures capture their
// indices by value, because the loops that created them are long over when they run.
struct Page {
    std::string name;
    int width;
    int height;
    std::function<void(Painter&)> paint;
};

const char* const kIcons[] = {kIconGem,  kIconSettings, kIconPause, kIconPlay,  kIconClose, kIconAd,
                              kIconSound, kIconMute,    kIconHome,  kIconBook,  kIconMerge, kIconTrade,
                              kIconLock,  kIconCheck,   kIconStar,  kIconHeart, kIconOffline};

// The catalogue in painting order; built once
const std::vector<Page>& Pages() {
    // Initialised on the first call under the language's guard for local statics, so threads
    // arriving together share one vector. It is const afterwards, which keeps pointers and
    // references to its pages valid.
    static const std::vector<Page> pages = [] {
        std::vector<Page> v;
        // 10 × 4 player cards, then 4 × 4 opponent cards: the first 56 pages.
        for (int i = 0; i < kPlayerCharacters; ++i)
            for (int l = 0; l < kCardLevels; ++l)
                v.push_back({PlayerCard(i, l), kCardWidth, kCardHeight, [i, l](Painter& p) { PaintCard(p, true, i, l); }});
        for (int j = 0; j < kOpponentCharacters; ++j)
            for (int l = 0; l < kCardLevels; ++l)
                v.push_back({OpponentCard(j, l), kCardWidth, kCardHeight, [j, l](Painter& p) { PaintCard(p, false, j, l); }});
        for (int t = 0; t < kFrames; ++t) v.push_back({Frame(t), kCardWidth, kCardHeight, [t](Painter& p) { PaintFrame(p, t); }});
        v.push_back({kCardBack, kCardWidth, kCardHeight, PaintCardBack});
        v.push_back({kGem, 64, 64, [](Painter& p) { PaintGem(p, {32, 32}, 60); }});
        v.push_back({kGatePositive, 128, 160, [](Painter& p) { PaintGate(p, true); }});
        v.push_back({kGateNegative, 128, 160, [](Painter& p) { PaintGate(p, false); }});
        // An entry's position is also the kind number handed to PaintReward, so reordering the
        // names would pair them with the wrong pictures. The hints and effects below work the same
        // way.
        const char* rewards[] = {kRewardGems, kRewardCard, kRewardLevel, kRewardAd};
        for (int k = 0; k < 4; ++k) v.push_back({rewards[k], 128, 128, [k](Painter& p) { PaintReward(p, k); }});
        v.push_back({kTrap, 128, 128, PaintTrap});
        v.push_back({kJumpPad, 128, 128, PaintJumpPad});
        v.push_back({kTrapButton, 128, 128, PaintTrapButton});
        v.push_back({kFinishBanner, 512, 128, PaintFinishBanner});
        v.push_back({kBackgroundTile, 128, 128, PaintBackgroundTile});
        const std::pair<const char*, Color> buttons[] = {{kButtonGreen, {.25f, .75f, .3f, 1}},
                                                         {kButtonBlue, {.2f, .5f, .95f, 1}},
                                                         {kButtonRed, {.9f, .25f, .25f, 1}},
                                                         {kButtonYellow, {1.f, .75f, .15f, 1}},
                                                         {kButtonGrey, {.6f, .6f, .65f, 1}}};
        // The colour is copied into the closure because the array is local to this initialiser and
        // is gone once the vector has been returned.
        for (auto& [name, color] : buttons) v.push_back({name, 256, 96, [c = color](Painter& p) { PaintButton(p, c); }});
        // Capturing the bare pointer is enough here: the names are string literals, which last as
        // long as the program.
        for (const char* icon : kIcons) v.push_back({icon, 64, 64, [icon](Painter& p) { PaintIcon(p, icon); }});
        const char* hints[] = {kHintHand, kHintSwipe, kHintTap};
        for (int k = 0; k < 3; ++k) v.push_back({hints[k], 128, 128, [k](Painter& p) { PaintHint(p, k); }});
        v.push_back({kEmojiAngry, 128, 128, [](Painter& p) { PaintEmoji(p, true); }});
        v.push_back({kEmojiSmile, 128, 128, [](Painter& p) { PaintEmoji(p, false); }});
        const char* effects[] = {kFxSparkle, kFxSmoke, kFxFlash};
        for (int k = 0; k < 3; ++k) v.push_back({effects[k], 64, 64, [k](Painter& p) { PaintEffect(p, k); }});
        for (int t = 0; t < kTokens; ++t) v.push_back({Token(t), 64, 64, [t](Painter& p) { PaintToken(p, t); }});
        for (int i = 0; i < kPlayerCharacters; ++i) {
            for (int g = 0; g < kMergeGrades; ++g)
                v.push_back({MergePortrait(i, g), kCardWidth, kCardHeight, [i, g](Painter& p) { PaintMergePortrait(p, i, g); }});
            for (int g = 0; g < kMergeGrades; ++g)
                v.push_back({MergeIllustration(i, g), kCardWidth, kCardHeight,
                             [i, g](Painter& p) { PaintMergeIllustration(p, i, g); }});
            v.push_back({MergeBackground(i), 128, 256, [i](Painter& p) { PaintMergeBackground(p, i); }});
        }
        // Token levels count from 1, so the last one is kMergeTokenLevels itself, unlike the
        // zero-based loops above.
        for (int l = 1; l <= kMergeTokenLevels; ++l)
            v.push_back({MergeToken(l), 96, 96, [l](Painter& p) { PaintMergeToken(p, l); }});
        for (auto& page : TradePages()) v.push_back({page.name, page.width, page.height, page.paint});
        return v;
    }();
    return pages;
}

// Each sound with its length in seconds, which its synthesis allocates exactly (so a clip's length
// is known before its samples are made; the catalogue test holds the two together)
struct Sound {
    const char* name;
    std::vector<float> (*synth)();
    float seconds;
};
// The order is also the order in which the worker's results are indexed. The loop's length comes
// to 12 × 2/3 = 8 s, which is 352800 frames at 44100 a second.
const Sound kSounds[] = {{kSoundUp, SynthUp, 0.55f},          {kSoundDown, SynthDown, 0.45f},
                         {kSoundMoney, SynthMoney, 0.6f},     {kSoundClap, SynthClap, 0.95f},
                         {kSoundGateGood, SynthGateGood, 0.3f}, {kSoundGateBad, SynthGateBad, 0.32f},
                         {kSoundGem, SynthGem, 0.25f},        {kSoundTrap, SynthTrap, 0.4f},
                         {kSoundLevelUp, SynthLevelUp, 0.9f}, {kSoundClick, SynthClick, 0.06f},
                         {kSoundReveal, SynthReveal, 1.0f},   {kSoundDeal, SynthDeal, 0.6f},
                         {kSoundDeny, SynthDeny, 0.45f},      {kMusicLoop, SynthMusicLoop, 12 * (60.0f / 90.0f)}};

// The cast drops any fraction of a frame. A sound of 0.25 s gives 11025.
size_t Frames(const Sound& s) { return static_cast<size_t>(s.seconds * 44100); }

// Linear search; the first page of that name wins. The pointer leads into the static catalogue, so
// it stays valid, and it is null for an unknown name.
const Page* FindPage(const std::string& name) {
    for (auto& p : Pages())
        if (p.name == name) return &p;
    return nullptr;
}

// One FNV-1a run that starts from the hash so far, so calls can be chained. With n = 0 it returns
// h unchanged. Numbers are hashed as they lie in memory, so the result depends on the machine's
// byte order.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

} // namespace

// The name functions do not check their numbers: PlayerCard(3, 2) is "card/p3/2", and a number out
// of range simply gives a name that is not in the catalogue.
std::string PlayerCard(int character, int level) {
    return "card/p" + std::to_string(character) + "/" + std::to_string(level);
}
std::string OpponentCard(int character, int level) {
    return "card/o" + std::to_string(character) + "/" + std::to_string(level);
}
std::string Frame(int tier) { return "frame/" + std::to_string(tier); }
std::string Token(int index) { return "token/" + std::to_string(index); }
std::string MergePortrait(int character, int grade) {
    return "merge/p" + std::to_string(character) + "/" + std::to_string(grade);
}
// The "illust" part keeps these names apart from the portraits: "merge/p3/illust2" against
// "merge/p3/2".
std::string MergeIllustration(int character, int grade) {
    return "merge/p" + std::to_string(character) + "/illust" + std::to_string(grade);
}
std::string MergeBackground(int character) { return "merge/bg" + std::to_string(character); }
std::string MergeToken(int level) { return "merge/token" + std::to_string(level); }

// Builds the page table if need be, but paints nothing.
std::vector<std::string> TextureCatalogue() {
    std::vector<std::string> names;
    for (auto& p : Pages()) names.push_back(p.name);
    return names;
}

std::vector<std::string> ClipCatalogue() {
    std::vector<std::string> names;
    for (auto& s : kSounds) names.push_back(s.name);
    return names;
}

bool PaintTexture(const std::string& name, Texture& into) {
    const Page* page = FindPage(name);
    if (!page) return false;
    // A new canvas for each call, so the result does not depend on what the texture held before.
    Painter p(page->width, page->height);
    page->paint(p);
    p.StoreInto(into);
    return true;
}

bool SynthesiseClip(const std::string& name, AudioClip& into) {
    for (auto& s : kSounds)
        if (name == s.name) {
            into.sampleRate = 44100;
            into.samples = AudioClip::Make(s.synth());
            return true;
        }
    return false;
}

// Full makes everything on the calling thread and ignores the sounds argument; only SizesOnly
// looks at it.
void PaintArtBook(ArtDetail detail, SoundMaking sounds) {
    Assets::SetPainter(&PaintTexture);
    for (auto& page : Pages()) {
        TexturePtr t = Assets::GetTexture(page.name, page.width, page.height);
        if (detail == ArtDetail::Full) {
            Painter p(page.width, page.height);
            page.paint(p);
            p.StoreInto(*t);
        } else {
            // The size is set without touching the pixels, so it can be read before the picture is
            // painted.
            t->width = page.width;
            t->height = page.height;
        }
    }
    if (detail == ArtDetail::Full) {
        for (auto& s : kSounds) {
            AudioClipPtr c = Assets::GetClip(s.name);
            c->sampleRate = 44100;
            // Drops work left over from an earlier SizesOnly call, so the samples made here are
            // the ones that count.
            c->pending = {};
            c->samples = AudioClip::Make(s.synth());
        }
        return;
    }
    if (sounds == SoundMaking::WhenPlayed) {
        // Each its own when a device first plays it; its length is known before
        for (const Sound& s : kSounds) {
            AudioClipPtr c = Assets::GetClip(s.name);
            c->sampleRate = 44100;
            c->samples = nullptr;
            c->frames = Frames(s);
            // A deferred task runs on the first thread that waits for it, and its result is then
            // kept. Only the function pointer is captured, never the loop's reference. share()
            // makes the future copyable.
            c->pending = std::async(std::launch::deferred, [synth = s.synth] { return AudioClip::Make(synth()); }).share();
        }
        return;
    }
    // All of them, the music loop last, on one worker: about 40 ms that the first frames need not
    // wait for. Each clip waits for the worker only when its length or samples are asked for. A
    // page built without threads makes them all when the first clip is asked for instead
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr auto kWorker = std::launch::deferred;
#else
    constexpr auto kWorker = std::launch::async;
#endif
    // The last future of an async task blocks in its destructor until the task is done. The copies
    // held by the clips' own tasks below keep this one from being the last, so the function can
    // return while the worker is still busy.
    auto all = std::async(kWorker, [] {
                   std::vector<AudioClip::Buffer> made;
                   for (auto& s : kSounds) made.push_back(AudioClip::Make(s.synth()));
                   return made;
               }).share();
    for (size_t i = 0; i < std::size(kSounds); ++i) {
        AudioClipPtr c = Assets::GetClip(kSounds[i].name);
        c->sampleRate = 44100;
        c->samples = nullptr;
        c->frames = Frames(kSounds[i]);
        // A thin deferred step that runs when this clip is asked for: it waits for the whole
        // batch, then picks out its own entry. The index is right because the worker filled its
        // vector in the order of kSounds.
        c->pending = std::async(std::launch::deferred, [all, i] { return all.get()[i]; }).share();
    }
}

uint64_t ArtBookHash() {
    uint64_t h = 1469598103934665603ull;
    for (auto& page : Pages()) {
        TexturePtr t = Assets::FindTexture(page.name);
        // The name goes in before the check, so an absent picture still contributes its name and
        // the entries after it are hashed all the same.
        h = Fnv(h, page.name.data(), page.name.size());
        if (!t) continue;
        int size[2] = {t->width, t->height};
        h = Fnv(h, size, sizeof size);
        h = Fnv(h, t->pixels.data(), t->pixels.size() * sizeof(uint32_t));
    }
    for (auto& s : kSounds) {
        AudioClipPtr c = Assets::FindClip(s.name);
        h = Fnv(h, s.name, std::strlen(s.name));
        if (!c) continue;
        // Asked for through Ready() because a SizesOnly clip has null samples until its pending
        // work has run.
        const std::vector<float>& samples = c->Ready();
        h = Fnv(h, samples.data(), samples.size() * sizeof(float));
    }
    return h;
}

} // namespace velmoro::art
