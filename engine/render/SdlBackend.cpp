#include "engine/render/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/assets/Assets.h"
#include "engine/render/Fonts.h"
#include "engine/render/FrameStats.h"

namespace velmoro {
namespace {

// Text is rendered at one of these line heights (output pixels) and scaled by the geometry, so a
// label that grows as it comes closer is re-rendered a handful of times, not every frame
constexpr int kTextSteps[] = {10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256};
// Frames a cached picture or text may go undrawn before its entry is dropped (text sooner: a label
// coming closer leaves a line at each size it passed, a counter one at each value)
constexpr uint64_t kKeepFrames = 240;
constexpr uint64_t kKeepTextFrames = 60;
// Atlas pages: pictures up to kMaxAtlased on a side and text lines share them, so neighbouring
// items batch into one draw call instead of one call per item. Pages are small and added only
// as needed (each costs its full size in memory, on a software GL in system memory).
constexpr int kPageSize = 1024;
constexpr int kMaxAtlased = 512;
constexpr int kMaxPages = 12;
constexpr int kPad = 2;   // edge pixels repeated round each region, so filtering never bleeds
// The still layer (see Impl::Still) is made only when the items it would hold cost at least this
// many screens of pixels (a blended pixel counting twice: it is read as well as written), as
// drawing it costs about one; and it is made again for more items only for this many more
constexpr double kStillWorth = 1.5;
constexpr double kStillMore = 0.5;
// A layer over a moving bottom item is itself a blended screen (about two), drawn on that item
constexpr double kOverWorth = 3.0;

int TextStep(float pixels) {
    for (int s : kTextSteps)
        if (s >= pixels) return s;
    return kTextSteps[sizeof kTextSteps / sizeof kTextSteps[0] - 1];
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// How a picture is sampled. Smooth: full size, filtered (the world's pictures, seen in
// perspective). Exact: stored at about the size it is drawn (halved, quartered... when drawn that
// much smaller) and read texel for texel, no filtering; a filtered read costs about twice as much per
// pixel on a software GL, and the flat UI is most of the screen.
enum Sampling { kSmooth = 0, kExact = 1, kSamplings = 2 };

// Where a picture lives: a texture and the rect of it that holds the picture
struct Region {
    SDL_Texture* texture = nullptr;
    SDL_Rect rect{0, 0, 0, 0};
    int textureWidth = 1, textureHeight = 1;
    bool opaque = false;   // every pixel has full alpha
};

bool AllOpaque(const std::vector<uint32_t>& pixels) {
    for (uint32_t p : pixels)
        if ((p >> 24) != 0xFF) return false;
    return true;
}

} // namespace

struct SdlBackend::Impl {
    SDL_Renderer* renderer = nullptr;
    uint64_t frame = 0;
    int pageSize = kPageSize;

    // [SECTION] Atlas pages, filled shelf by shelf; nothing is freed until a reset clears them all
    struct Page {
        SDL_Texture* texture = nullptr;
        int sampling = kSmooth;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    std::vector<Page> pages;

    struct Picture {
        std::weak_ptr<Texture> source;   // tells a reused address from the same picture
        Region region;
        SDL_Texture* own = nullptr;      // a picture too big for the atlas has a texture of its own
        uint32_t version = 0;
        int width = 0, height = 0;
        int scale = 1;   // stored at that many times its size (negative: that many times smaller)
        uint64_t lastUsed = 0;
        bool paintTried = false;
    };
    std::unordered_map<const Texture*, Picture> pictures[kSamplings];

    struct Text {
        Region region;   // texture null: nothing to draw
        SDL_Texture* own = nullptr;   // a line too long for a page has a texture of its own
        int sampling = kExact;
        uint64_t lastUsed = 0;
    };
    // Regions of dropped pictures and texts, taken again by new ones that fit (a counter's next
    // value is about the size of the last)
    struct Freed {
        int sampling;
        Region region;
    };
    std::vector<Freed> freed;
    void DropTexts() {
        for (auto& t : texts)
            if (t.second.own) SDL_DestroyTexture(t.second.own);
        texts.clear();
    }
    std::unordered_map<std::string, Text> texts;

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<uint32_t> padded, shrunk;

    // [SECTION] The still layer: the bottom of the picture that did not change, kept in a texture.
    // When the first items of a frame (from the top-most screen cover up) are the same as the
    // last frame's, they are drawn once into a target texture the size of the viewport, and while
    // they stay the same each frame draws that texture, opaque, instead of them. A camera that
    // moves, a picture painted again, a label or a colour that changes: each is a different item,
    // so the layer ends before it (or is made again).
    bool targets = false;   // the renderer draws into textures
    struct Still {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        size_t from = 0;                  // the first item in it (the frame's cover or 0, or the one after)
        bool over = false;                // it lies over the frame's first item, which is drawn each frame
        std::vector<uint64_t> keys;       // the items in it, from `from` on
    };
    // Premultiplied "over": how a layer over a moving bottom item is drawn (invalid where the
    // renderer has no such blending, as SDL's software one)
    SDL_BlendMode overBlend = SDL_BLENDMODE_INVALID;
    Still still;
    double FillCost(const DrawList& list, size_t from, size_t to) const;
    // Items [from, to) into the current target at (x, y), k pixels per screen unit
    // (the first of them, when openRows >= 0, only in that many rows from the top: see OpenRows)
    void DrawItems(const DrawList& list, size_t from, size_t to, int x, int y, float kx, float ky, int openRows = -1);
    // Output rows from the top of the viewport down to the band that opaque solid items from `from`
    // on fill edge to edge from its bottom up (the viewport's height when there is no such band)
    int OpenRows(const DrawList& list, size_t from, int width, int height, float kx, float ky);
    SDL_Rect viewport{0, 0, 0, 0};   // where Draw draws now
    struct Span {
        float yMin, yMax;
        glm::vec2 a, b, c;
    };
    std::vector<Span> spans, active;
    std::vector<std::pair<float, float>> sections;
    // Where this frame's drawing starts after the still layer: `from` when there is none to draw,
    // else the first item not in it (the layer is then drawn into the viewport)
    size_t DrawStill(const DrawList& list, size_t from, bool clear, const SDL_Rect& viewport, float kx, float ky);
    std::vector<uint64_t> keys, lastKeys; // this frame's items from the first drawn, and the last frame's
    size_t lastFrom = 0;
    int lastWidth = 0, lastHeight = 0;

    ~Impl() {
        if (still.texture) SDL_DestroyTexture(still.texture);
        for (auto& set : pictures)
            for (auto& p : set)
                if (p.second.own) SDL_DestroyTexture(p.second.own);
        DropTexts();
        for (auto& p : pages) SDL_DestroyTexture(p.texture);
    }

    SDL_Texture* NewTexture(int w, int h, int sampling) {
        // 0xAABBGGRR words: the packed format that keeps red in the low byte on any endianness
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, sampling == kExact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        return t;
    }

    // Forgets every region (pictures are uploaded again, text rendered again, as they are drawn)
    void ResetAtlas() {
        for (auto& p : pages) SDL_DestroyTexture(p.texture);
        pages.clear();
        freed.clear();
        for (auto& set : pictures)
            for (auto& p : set)
                if (!p.second.own) p.second.region = Region{};
        DropTexts();
    }

    Page* LastPage(int sampling) {
        for (auto it = pages.rbegin(); it != pages.rend(); ++it)
            if (it->sampling == sampling) return &*it;
        return nullptr;
    }

    bool Allocate(int w, int h, int sampling, Region& out) {
        size_t best = freed.size();
        for (size_t i = 0; i < freed.size(); ++i) {
            const SDL_Rect& r = freed[i].region.rect;
            if (freed[i].sampling != sampling || r.w < w || r.h < h || r.w * r.h > 2 * w * h) continue;
            if (best == freed.size() || r.w * r.h < freed[best].region.rect.w * freed[best].region.rect.h) best = i;
        }
        if (best < freed.size()) {
            out = freed[best].region;
            out.rect.w = w;
            out.rect.h = h;
            out.opaque = false;
            freed.erase(freed.begin() + static_cast<std::ptrdiff_t>(best));
            return true;
        }
        int pw = w + 2 * kPad, ph = h + 2 * kPad;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (Page* last = LastPage(sampling)) {
                Page& p = *last;
                if (p.cursorX + pw > pageSize) {
                    p.shelfY += p.shelfHeight;
                    p.shelfHeight = 0;
                    p.cursorX = 0;
                }
                if (p.shelfY + ph <= pageSize) {
                    out.texture = p.texture;
                    out.rect = {p.cursorX + kPad, p.shelfY + kPad, w, h};
                    out.textureWidth = out.textureHeight = pageSize;
                    p.cursorX += pw;
                    p.shelfHeight = std::max(p.shelfHeight, ph);
                    return true;
                }
            }
            if (static_cast<int>(pages.size()) >= kMaxPages) return false;
            // Regions of dropped pictures and texts are not reused one by one: when most of the
            // pages is such dead space, start them again rather than add one
            const auto mine = std::count_if(pages.begin(), pages.end(), [&](const Page& p) { return p.sampling == sampling; });
            if (mine >= 2 && 2 * LiveArea() < static_cast<double>(pages.size()) * pageSize * pageSize) return false;
            SDL_Texture* t = NewTexture(pageSize, pageSize, sampling);
            if (!t) return false;
            pages.push_back({t, sampling});
            (void)attempt;
        }
        return false;
    }

    // Atlas pixels held by the pictures and texts still in use
    double LiveArea() const {
        auto area = [](const Region& r) {
            return r.texture ? static_cast<double>(r.rect.w + 2 * kPad) * (r.rect.h + 2 * kPad) : 0.0;
        };
        double live = 0;
        for (auto& set : pictures)
            for (auto& p : set)
                if (!p.second.own) live += area(p.second.region);
        for (auto& t : texts)
            if (!t.second.own) live += area(t.second.region);
        return live;
    }

    // Copies w×h pixels (0xAABBGGRR) into the region with its border of repeated edge pixels
    void Upload(const Region& r, const uint32_t* src, int pitchWords) {
        int w = r.rect.w, h = r.rect.h, pw = w + 2 * kPad, ph = h + 2 * kPad;
        padded.resize(static_cast<size_t>(pw) * ph);
        for (int y = 0; y < ph; ++y) {
            int sy = std::clamp(y - kPad, 0, h - 1);
            for (int x = 0; x < pw; ++x) padded[static_cast<size_t>(y) * pw + x] = src[sy * pitchWords + std::clamp(x - kPad, 0, w - 1)];
        }
        SDL_Rect outer{r.rect.x - kPad, r.rect.y - kPad, pw, ph};
        SDL_UpdateTexture(r.texture, &outer, padded.data(), pw * 4);
    }

    // A region for a new picture; when every page is full they all start again (a frame of
    // uploads), which only a run that keeps making new pictures and texts ever reaches
    bool Place(int w, int h, int sampling, Region& out) {
        if (Allocate(w, h, sampling, out)) return true;
        Flush();   // what is batched still points into the old pages
        batchTexture = nullptr;
        ResetAtlas();
        return Allocate(w, h, sampling, out);
    }

    // [SECTION] Pictures and text

    // A picture stored `scale` times larger (bilinear) or smaller (each stored texel the average
    // of the pixels it covers), colours weighted by alpha so see-through pixels lend none to an edge
    const uint32_t* Resampled(const Texture& t, int scale, int& w, int& h) {
        StoredSize(t, scale, w, h);
        shrunk.resize(static_cast<size_t>(w) * h);
        if (scale > 0) {
            // Larger: bilinear over alpha-weighted colours, the edges held as the atlas holds them
            auto at = [&](int x, int y) {
                return t.pixels[static_cast<size_t>(std::clamp(y, 0, t.height - 1)) * t.width + std::clamp(x, 0, t.width - 1)];
            };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float fx = (x + 0.5f) / scale - 0.5f, fy = (y + 0.5f) / scale - 0.5f;
                    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
                    float ax = fx - x0, ay = fy - y0;
                    float sum[4] = {0, 0, 0, 0};
                    const float wgt[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
                    const uint32_t px[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
                    for (int k = 0; k < 4; ++k) {
                        float a = static_cast<float>(px[k] >> 24) * wgt[k];
                        for (int c = 0; c < 3; ++c) sum[c] += static_cast<float>(px[k] >> (8 * c) & 0xFF) * a;
                        sum[3] += a;
                    }
                    uint32_t out = 0;
                    if (sum[3] > 0)
                        for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>(sum[c] / sum[3] + 0.5f) << (8 * c);
                    out |= static_cast<uint32_t>(std::min(255.0f, sum[3] + 0.5f)) << 24;
                    shrunk[static_cast<size_t>(y) * w + x] = out;
                }
            return shrunk.data();
        }
        const int shrink = -scale;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum[4] = {0, 0, 0, 0};
                int n = 0;
                for (int sy = y * shrink; sy < std::min(t.height, (y + 1) * shrink); ++sy)
                    for (int sx = x * shrink; sx < std::min(t.width, (x + 1) * shrink); ++sx, ++n) {
                        uint32_t px = t.pixels[static_cast<size_t>(sy) * t.width + sx];
                        float a = static_cast<float>(px >> 24);
                        for (int c = 0; c < 3; ++c) sum[c] += static_cast<float>(px >> (8 * c) & 0xFF) * a;
                        sum[3] += a;
                    }
                uint32_t out = 0;
                if (sum[3] > 0)
                    for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>(sum[c] / sum[3] + 0.5f) << (8 * c);
                out |= static_cast<uint32_t>(sum[3] / static_cast<float>(n) + 0.5f) << 24;
                shrunk[static_cast<size_t>(y) * w + x] = out;
            }
        return shrunk.data();
    }

    // scale: 1 as it is, 2 or 4 that many times larger, -2, -4 or -8 that many times smaller
    static void StoredSize(const Texture& t, int scale, int& w, int& h) {
        if (scale >= 1) {
            w = t.width * scale;
            h = t.height * scale;
        } else {
            w = (t.width - scale - 1) / -scale;
            h = (t.height - scale - 1) / -scale;
        }
    }

    const Region* PictureFor(const TexturePtr& t, int sampling = kSmooth, int scale = 1) {
        if (!t) return nullptr;
        Picture& p = pictures[sampling][t.get()];
        if (p.source.expired() || p.source.lock() != t) {
            // A new picture (or a new one at a freed one's address)
            if (p.own) SDL_DestroyTexture(p.own);
            p = Picture{};
            p.source = t;
        }
        if (t->pixels.empty() && !p.paintTried) {
            // A picture whose pixels were left for later (the game's art named it without
            // painting it) is painted the first time it is drawn
            p.paintTried = true;
            Assets::Paint(t->name, *t);
        }
        p.lastUsed = frame;
        if (t->pixels.empty() || t->width <= 0 || t->height <= 0 ||
            t->pixels.size() < static_cast<size_t>(t->width) * t->height)
            return nullptr;
        bool resized = p.width != t->width || p.height != t->height || p.scale != scale;
        if (resized) {
            if (p.own) SDL_DestroyTexture(p.own);
            p.own = nullptr;
            p.region = Region{};
            p.width = t->width;
            p.height = t->height;
            p.scale = scale;
        }
        int w = 0, h = 0;
        StoredSize(*t, scale, w, h);
        if (!p.region.texture) {
            if (w <= kMaxAtlased && h <= kMaxAtlased) {
                if (!Place(w, h, sampling, p.region)) return nullptr;
            } else {
                p.own = NewTexture(w, h, sampling);
                if (!p.own) return nullptr;
                p.region = {p.own, {0, 0, w, h}, w, h};
            }
            p.version = t->version + 1;   // forces the upload below
        }
        if (p.version != t->version) {
            int sw = t->width, sh = t->height;
            const uint32_t* src = scale != 1 ? Resampled(*t, scale, sw, sh) : t->pixels.data();
            if (p.own)
                SDL_UpdateTexture(p.own, nullptr, src, sw * 4);
            else
                Upload(p.region, src, sw);
            p.region.opaque = AllOpaque(t->pixels);
            p.version = t->version;
        }
        return &p.region;
    }

    const Region* TextFor(const DrawItem& item, float pixelHeight, int sampling) {
        int step = TextStep(pixelHeight);
        std::string key = item.font + (sampling == kExact ? '\n' : '\r') + std::to_string(step) + '\n' + item.text;
        auto it = texts.find(key);
        if (it == texts.end()) {
            Text t;
            t.sampling = sampling;
            if (SDL_Surface* s = render_detail::RenderLine(item.font, item.text, step)) {
                if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
                    SDL_LockSurface(c);
                    if (c->w <= pageSize - 2 * kPad && c->h <= pageSize - 2 * kPad &&
                        Place(c->w, c->h, sampling, t.region)) {
                        Upload(t.region, static_cast<const uint32_t*>(c->pixels), c->pitch / 4);
                    } else if ((t.own = NewTexture(c->w, c->h, sampling))) {
                        SDL_UpdateTexture(t.own, nullptr, c->pixels, c->pitch);
                        t.region = {t.own, {0, 0, c->w, c->h}, c->w, c->h};
                    }
                    SDL_UnlockSurface(c);
                    SDL_FreeSurface(c);
                }
                SDL_FreeSurface(s);
            }
            it = texts.emplace(std::move(key), t).first;
        }
        it->second.lastUsed = frame;
        return it->second.region.texture ? &it->second.region : nullptr;
    }

    void Trim() {
        for (auto& set : pictures)
            for (auto it = set.begin(); it != set.end();) {
                if (frame - it->second.lastUsed > kKeepFrames || it->second.source.expired()) {
                    if (it->second.own)
                        SDL_DestroyTexture(it->second.own);
                    else if (it->second.region.texture)
                        freed.push_back({static_cast<int>(&set - pictures), it->second.region});
                    it = set.erase(it);
                } else {
                    ++it;
                }
            }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > kKeepTextFrames) {
                if (it->second.own)
                    SDL_DestroyTexture(it->second.own);
                else if (it->second.region.texture)
                    freed.push_back({it->second.sampling, it->second.region});
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // [SECTION] Batches: consecutive items on the same texture go out as one call

    // Opaque runs (opaque pictures or colours at full alpha) are drawn without blending: on a
    // software GL that saves reading back every pixel under the road, the backdrop and the cards
    SDL_Texture* batchTexture = nullptr;
    bool batchOpaque = false;
    DrawCounts counts;
    void Flush() {
        if (!indices.empty()) {
            ++counts.drawCalls;
            SDL_BlendMode mode = batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (batchTexture)
                SDL_SetTextureBlendMode(batchTexture, mode);
            else
                SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        }
        vertices.clear();
        indices.clear();
    }
};

SdlBackend::SdlBackend(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
    impl_->renderer = renderer;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        if (info.max_texture_width > 0)
            impl_->pageSize = std::min({kPageSize, info.max_texture_width, info.max_texture_height});
        impl_->targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    }
    // A texture that takes premultiplied blending shows the renderer has it
    const SDL_BlendMode over =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (impl_->targets)
        if (SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1)) {
            if (SDL_SetTextureBlendMode(probe, over) == 0) impl_->overBlend = over;
            SDL_DestroyTexture(probe);
        }
}
SdlBackend::~SdlBackend() = default;

TextMeasure SdlBackend::Measure() { return render_detail::MeasureLine; }

size_t SdlBackend::cachedTextures() const { return impl_->pictures[kSmooth].size() + impl_->pictures[kExact].size(); }
size_t SdlBackend::cachedTexts() const { return impl_->texts.size(); }
size_t SdlBackend::atlasPages() const { return impl_->pages.size(); }
const DrawCounts& SdlBackend::lastCounts() const { return impl_->counts; }
size_t SdlBackend::stillItems() const { return impl_->still.keys.size(); }
void SdlBackend::SetStillLayer(bool on) {
    impl_->targets = on && impl_->targets;
    impl_->still.keys.clear();
}
void SdlBackend::TargetsLost() { impl_->still.keys.clear(); }

namespace {

bool OpaqueColours(const DrawList& list, const DrawItem& item) {
    for (uint32_t i = 0; i < item.vertexCount; ++i)
        if (list.vertices[item.firstVertex + i].color.a < 1.0f) return false;
    return true;
}

// Every vertex rounds to alpha 0: blended, the item leaves every pixel as it was
bool Invisible(const DrawList& list, const DrawItem& item) {
    for (uint32_t i = 0; i < item.vertexCount; ++i)
        if (ToByte(list.vertices[item.firstVertex + i].color.a) != 0) return false;
    return true;
}

// Triangles that tile their bounds: each half of an axis-aligned cell, their areas adding up to the
// bounds' (a picture repeated over the screen, as the patch of a backdrop's tiles)
bool TilesBounds(const DrawList& list, const DrawItem& item) {
    if (item.indexCount < 6 || item.indexCount % 3 != 0) return false;
    double area = 0;
    for (uint32_t t = 0; t < item.indexCount; t += 3) {
        glm::vec2 p[3];
        for (int k = 0; k < 3; ++k) p[k] = list.vertices[item.firstVertex + list.indices[item.firstIndex + t + k]].position;
        // Two of its edges along the axes: one corner shares x with one neighbour and y with the other
        // (within a thousandth of a unit: a cell cut at the screen's edge is placed by arithmetic)
        auto same = [](float u, float v) { return std::abs(u - v) <= 1e-3f; };
        bool cellHalf = false;
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 a = p[k], b = p[(k + 1) % 3], c = p[(k + 2) % 3];
            cellHalf |= (same(a.x, b.x) && same(a.y, c.y)) || (same(a.y, b.y) && same(a.x, c.x));
        }
        if (!cellHalf) return false;
        area += std::abs(static_cast<double>((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y))) / 2;
    }
    const double bounds = static_cast<double>(item.bounds.width) * item.bounds.height;
    return bounds > 0 && std::abs(area - bounds) <= 1e-5 * bounds;
}

// Two triangles over exactly the rect of its bounds (or tiles of it), which take in the whole screen
bool CoversScreen(const DrawList& list, const DrawItem& item) {
    const Rect& b = item.bounds;
    if (b.x > 0 || b.y > 0 || b.x + b.width < list.screen.x || b.y + b.height < list.screen.y) return false;
    if (item.vertexCount != 4 || item.indexCount != 6) return TilesBounds(list, item);
    int corners = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        glm::vec2 p = list.vertices[item.firstVertex + i].position;
        const bool onX = p.x == b.x || p.x == b.x + b.width, onY = p.y == b.y || p.y == b.y + b.height;
        if (!onX || !onY) return false;
        corners |= 1 << ((p.x == b.x ? 0 : 1) + (p.y == b.y ? 0 : 2));
    }
    return corners == 0xF;
}

bool OnScreen(const DrawList& list, const Rect& b) {
    return b.x < list.screen.x && b.y < list.screen.y && b.x + b.width > 0 && b.y + b.height > 0;
}

// How a picture item is read: a flat (UI or SDK) item drawn at about its stored size, or at about
// a half, quarter or eighth of it (then the picture is stored that much smaller), texel for texel;
// anything else filtered at full size
struct Read {
    int sampling = kSmooth;
    int scale = 1;   // as Impl::PictureFor
};
Read ReadFor(const DrawList& list, const DrawItem& item, float kx, float ky) {
    Read r;
    if (item.layer == DrawLayer::World) return r;
    if (item.kind == DrawKind::Text) {
        r.sampling = kExact;   // text is rendered at the height it is drawn
        return r;
    }
    if (!item.texture || item.texture->width <= 0 || item.texture->height <= 0 || item.indexCount < 3) return r;
    // Output pixels per texel along x and y, from the first triangle (a flat item's triangles all
    // map the picture alike: a quad, or the tiles of a repeating one); a turned item is filtered
    const DrawVertex& a = list.vertices[item.firstVertex + list.indices[item.firstIndex]];
    const DrawVertex& b = list.vertices[item.firstVertex + list.indices[item.firstIndex + 1]];
    const DrawVertex& c = list.vertices[item.firstVertex + list.indices[item.firstIndex + 2]];
    const glm::vec2 texels(static_cast<float>(item.texture->width), static_cast<float>(item.texture->height));
    const glm::vec2 pixels(kx, ky);
    const glm::mat2 e((b.position - a.position) * pixels, (c.position - a.position) * pixels);
    const glm::mat2 t((b.uv - a.uv) * texels, (c.uv - a.uv) * texels);
    if (std::abs(glm::determinant(t)) < 1e-6f) return r;
    const glm::mat2 j = e * glm::inverse(t);   // texel steps to pixel steps
    const float sx = std::abs(j[0][0]), sy = std::abs(j[1][1]);
    if (std::abs(j[0][1]) > 0.02f * sy || std::abs(j[1][0]) > 0.02f * sx) return r;
    // The power of two nearest to the drawn size (texels stored per texel of the picture)
    float f = 1;
    while (f > 0.125f && std::min(sx, sy) / f < 0.75f) f /= 2;
    while (f < 4 && std::min(sx, sy) / f > 1.5f) f *= 2;
    auto near1 = [](float v) { return v >= 0.8f && v <= 1.25f; };
    const float wide = item.texture->width * f, high = item.texture->height * f;
    if (near1(sx / f) && near1(sy / f) && wide <= 1024 && high <= 1024) {
        r.sampling = kExact;
        r.scale = f >= 1 ? static_cast<int>(f) : -static_cast<int>(1 / f + 0.5f);
    }
    return r;
}

// Screen pixels of the bounds inside the screen
double VisibleArea(const DrawList& list, const Rect& b) {
    double w = std::min<double>(b.x + b.width, list.screen.x) - std::max<double>(b.x, 0.0);
    double h = std::min<double>(b.y + b.height, list.screen.y) - std::max<double>(b.y, 0.0);
    return w > 0 && h > 0 ? w * h : 0.0;
}

// What an item puts on the screen, as one number: two items with the same key draw the same pixels
// (the same triangles, colours and UVs, the same picture at the same version, the same text)
// 64 bits on every target (the page's size_t has 32, too few for a key that must not collide)
uint64_t ItemKey(const DrawList& list, const DrawItem& item) {
    auto bytes = [](const void* p, size_t n) -> uint64_t {
        return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), n));
    };
    uint64_t h = item.vertexCount ? bytes(&list.vertices[item.firstVertex], item.vertexCount * sizeof(DrawVertex)) : 0;
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    if (item.indexCount) mix(bytes(&list.indices[item.firstIndex], item.indexCount * sizeof(uint32_t)));
    mix(static_cast<size_t>(item.kind) * 8 + static_cast<size_t>(item.layer));
    if (const Texture* t = item.texture.get()) {
        mix(reinterpret_cast<uintptr_t>(t));
        mix(t->version);
        mix(static_cast<uint64_t>(t->width) << 32 | static_cast<uint64_t>(t->height) << 1 | (t->pixels.empty() ? 1 : 0));
    }
    if (item.kind == DrawKind::Text) {
        mix(std::hash<std::string>{}(item.text));
        mix(std::hash<std::string>{}(item.font));
    }
    return h;
}

} // namespace

// Screens of pixels that items [from, to) fill, a blended one counting twice (a picture is opaque
// if it was when it was last uploaded)
double SdlBackend::Impl::FillCost(const DrawList& list, size_t from, size_t to) const {
    auto opaquePicture = [this](const Texture* t) {
        for (const auto& set : pictures)
            if (auto it = set.find(t); it != set.end() && it->second.region.opaque) return true;
        return false;
    };
    double pixels = 0;
    for (size_t i = from; i < to; ++i) {
        const DrawItem& item = list.items[i];
        if (item.indexCount == 0) continue;
        const bool blends = item.kind == DrawKind::Text || !OpaqueColours(list, item) ||
                            (item.kind == DrawKind::Textured && !opaquePicture(item.texture.get()));
        pixels += VisibleArea(list, item.bounds) * (blends ? 2.0 : 1.0);
    }
    return pixels / std::max(1.0f, list.screen.x * list.screen.y);
}

namespace {

} // namespace

// Everything under the top-most opaque item that fills the screen is hidden: drawing starts there
ptrdiff_t SdlBackend::TopCover(const DrawList& list, int width, int height) {
    Impl& im = *impl_;
    const float kx = width / std::max(1.0f, list.screen.x), ky = height / std::max(1.0f, list.screen.y);
    for (size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& item = list.items[i];
        if (item.kind == DrawKind::Text || !CoversScreen(list, item) || !OpaqueColours(list, item)) continue;
        const Read read = ReadFor(list, item, kx, ky);
        const Region* region =
            item.kind == DrawKind::Textured ? im.PictureFor(item.texture, read.sampling, read.scale) : nullptr;
        if (region && !region->opaque) continue;
        return static_cast<ptrdiff_t>(i);
    }
    return -1;
}

void SdlBackend::Draw(const DrawList& list, int x, int y, int width, int height, bool fill) {
    Impl& im = *impl_;
    SDL_Renderer* r = im.renderer;
    ++im.frame;
    SDL_Rect viewport{x, y, width, height};
    SDL_RenderSetClipRect(r, &viewport);
    // Screen space (y up, the game's screen size) to the viewport's output pixels
    const float kx = width / std::max(1.0f, list.screen.x), ky = height / std::max(1.0f, list.screen.y);
    im.batchTexture = nullptr;
    im.batchOpaque = false;
    im.counts = DrawCounts{};
    im.counts.viewportPixels = static_cast<double>(width) * height;

    const ptrdiff_t cover = TopCover(list, width, height);
    const size_t first = std::max<ptrdiff_t>(0, cover);
    im.counts.skipped = static_cast<int>(first);
    const bool clear = fill && cover < 0;
    const size_t from = im.targets ? im.DrawStill(list, first, clear, viewport, kx, ky) : first;
    if (from == first && clear) {
        // A clear of the whole target is much cheaper than a filled rect on a software GL
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(r, &ow, &oh);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, ToByte(list.clearColor.r), ToByte(list.clearColor.g), ToByte(list.clearColor.b), 255);
        if (x == 0 && y == 0 && width == ow && height == oh)
            SDL_RenderClear(r);
        else
            SDL_RenderFillRect(r, &viewport);
    }
    // The bottom item (a backdrop) is drawn only above the rows the items over it fill, opaque,
    // edge to edge (the road, from the bottom of the screen up)
    const int open = cover >= 0 && from == first ? im.OpenRows(list, first + 1, width, height, kx, ky) : height;
    im.viewport = viewport;
    im.DrawItems(list, from, list.items.size(), x, y, kx, ky, open < height ? open : -1);
    SDL_RenderSetClipRect(r, nullptr);
    if (im.frame % 60 == 0) im.Trim();
}

size_t SdlBackend::Impl::DrawStill(const DrawList& list, size_t from, bool clear, const SDL_Rect& viewport, float kx,
                                   float ky) {
    // The items from `from` on, and how many of them from `at` on are the same as the last frame's
    keys.clear();
    for (size_t i = from; i < list.items.size(); ++i) keys.push_back(ItemKey(list, list.items[i]));
    const bool comparable = from == lastFrom && viewport.w == lastWidth && viewport.h == lastHeight;
    auto sameFrom = [&](size_t at) {
        size_t n = 0;
        while (comparable && at + n < keys.size() && at + n < lastKeys.size() && keys[at + n] == lastKeys[at + n]) ++n;
        return n;
    };
    const size_t same = sameFrom(0);
    // The bottom item alone changed (a backdrop that scrolls under a still stage): the layer can
    // hold what lies over it, with its coverage, drawn over it
    const size_t above = same == 0 && overBlend != SDL_BLENDMODE_INVALID ? sameFrom(1) : 0;
    std::swap(keys, lastKeys);
    lastFrom = from;
    lastWidth = viewport.w;
    lastHeight = viewport.h;
    const std::vector<uint64_t>& now = lastKeys;

    // The layer as it stands, if this frame still holds what it holds where it held it
    const size_t base = still.over ? 1 : 0;
    size_t held = still.keys.size();
    const bool valid = held > 0 && still.from == from + base && still.width == viewport.w &&
                       still.height == viewport.h && base + held <= now.size() &&
                       std::equal(still.keys.begin(), still.keys.end(), now.begin() + static_cast<std::ptrdiff_t>(base));
    if (!valid) held = 0;
    // Made (again) when more of the frame has stood still than it holds, and that is worth it
    const bool over = same == 0 && above > 0;
    const size_t start = over ? 1 : 0, run = over ? above : same;
    const bool grows = held > 0 && still.over == over;
    const double worth = grows ? kStillMore : over ? kOverWorth : kStillWorth;
    if (run > (grows ? held : 0) && FillCost(list, from + start + (grows ? held : 0), from + start + run) >= worth) {
        if (still.texture && (still.width != viewport.w || still.height != viewport.h)) {
            SDL_DestroyTexture(still.texture);
            still.texture = nullptr;
        }
        if (!still.texture) {
            still.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, viewport.w,
                                              viewport.h);
            if (!still.texture) {
                targets = false;   // this renderer cannot after all: every frame is drawn whole
                still.keys.clear();
                return from;
            }
            SDL_SetTextureScaleMode(still.texture, SDL_ScaleModeNearest);
            still.width = viewport.w;
            still.height = viewport.h;
        }
        SDL_SetRenderTarget(renderer, still.texture);
        SDL_RenderSetClipRect(renderer, nullptr);
        // Under a cover nothing of the clear shows; else the layer starts as the viewport would.
        // A layer over the bottom item starts see-through: blending into it leaves each pixel's
        // colour premultiplied by its coverage, which is how it is drawn over that item
        if (clear || over) {
            const Color c = over ? Color{0, 0, 0, 0} : list.clearColor;
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
            SDL_RenderClear(renderer);
        }
        DrawItems(list, from + start, from + start + run, 0, 0, kx, ky);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, &viewport);
        still.from = from + start;
        still.over = over;
        still.keys.assign(now.begin() + static_cast<std::ptrdiff_t>(start),
                          now.begin() + static_cast<std::ptrdiff_t>(start + run));
        held = run;
    }
    if (held == 0) {
        still.keys.clear();
        return from;
    }
    if (still.over) {
        // The bottom item as it is now, then the layer over it
        if (clear) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, ToByte(list.clearColor.r), ToByte(list.clearColor.g),
                                   ToByte(list.clearColor.b), 255);
            SDL_RenderFillRect(renderer, &viewport);
        }
        DrawItems(list, from, from + 1, viewport.x, viewport.y, kx, ky);
    }
    SDL_SetTextureBlendMode(still.texture, still.over ? overBlend : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, still.texture, nullptr, &viewport);
    ++counts.drawCalls;
    ++counts.items;
    if (still.over) counts.blendedPixels += static_cast<double>(viewport.w) * viewport.h;
    counts.still = static_cast<int>(held);
    return still.from + held;
}

int SdlBackend::Impl::OpenRows(const DrawList& list, size_t from, int width, int height, float kx, float ky) {
    const float screenH = list.screen.y;
    // The rasteriser fills a pixel whose centre a triangle holds, and triangles that share an edge
    // leave no centre between them: a row whose width the triangles' sections cover is filled
    spans.clear();
    for (size_t i = from; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        if (item.kind != DrawKind::Solid || item.indexCount < 3 || !OpaqueColours(list, item)) continue;
        if (item.bounds.y > screenH - 0.5f / ky || item.bounds.y + item.bounds.height < 0) continue;
        for (uint32_t t = 0; t + 2 < item.indexCount; t += 3) {
            const glm::vec2 a = list.vertices[item.firstVertex + list.indices[item.firstIndex + t]].position;
            const glm::vec2 b = list.vertices[item.firstVertex + list.indices[item.firstIndex + t + 1]].position;
            const glm::vec2 c = list.vertices[item.firstVertex + list.indices[item.firstIndex + t + 2]].position;
            spans.push_back({std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), a, b, c});
        }
    }
    if (spans.empty()) return height;
    const float screenW = static_cast<float>(width) / kx;
    std::sort(spans.begin(), spans.end(), [](const Span& l, const Span& r) { return l.yMin < r.yMin; });
    active.clear();
    size_t next = 0;
    // Whether the sections at height y join up over the whole width
    auto filled = [&](float y) {
        while (next < spans.size() && spans[next].yMin <= y) active.push_back(spans[next++]);
        std::erase_if(active, [y](const Span& s) { return s.yMax < y; });
        sections.clear();
        for (const Span& s : active) {
            float lo = 1e30f, hi = -1e30f;
            auto edge = [&](glm::vec2 p, glm::vec2 q) {
                // An edge two triangles share is cut at the same x by both, whichever way round
                if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
                if (p.y <= y && q.y >= y) {
                    lo = std::min(lo, p.y == q.y ? p.x : p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y));
                    hi = std::max(hi, p.y == q.y ? q.x : p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y));
                }
            };
            edge(s.a, s.b);
            edge(s.b, s.c);
            edge(s.c, s.a);
            if (hi > lo) sections.emplace_back(lo, hi);
        }
        std::sort(sections.begin(), sections.end());
        float reach = 0;
        for (const auto& [lo, hi] : sections) {
            if (lo > reach) return false;
            reach = std::max(reach, hi);
            if (reach >= screenW) return true;
        }
        return false;
    };
    // A row is filled when the sections along both its edges reach over the whole screen: its
    // pixels' centres have half a pixel to spare at the sides, so no rounding of the rasteriser's
    // leaves one of them open
    int top = height;   // the highest filled row of the band from the bottom up
    bool below = filled(0.0f);
    for (int row = height - 1; row >= 0 && below; --row) {
        const bool above = filled(screenH - static_cast<float>(row) / ky);
        if (!above) break;
        top = row;
        below = above;
    }
    counts.trimmedPixels = static_cast<double>(width) * (height - top);
    return top;
}

void SdlBackend::Impl::DrawItems(const DrawList& list, size_t from, size_t to, int x, int y, float kx, float ky,
                                 int openRows) {
    const float screenH = list.screen.y;
    for (size_t at = from; at < to; ++at) {
        const DrawItem& item = list.items[at];
        if (item.indexCount == 0) continue;
        if (!OnScreen(list, item.bounds) || Invisible(list, item)) {
            ++counts.skipped;
            continue;
        }
        const Region* region = nullptr;
        if (item.kind == DrawKind::Textured) {
            const Read read = ReadFor(list, item, kx, ky);
            region = PictureFor(item.texture, read.sampling, read.scale);
        } else if (item.kind == DrawKind::Text) {
            region = TextFor(item, item.bounds.height * ky, ReadFor(list, item, kx, ky).sampling);
            if (!region) continue;
        }
        // Solid colours (and pictures without pixels) are drawn untextured: the cheapest pixels
        // on a software GL, which matters for the road and the backdrop-sized panels
        bool solid = !region;
        SDL_Texture* texture = solid ? nullptr : region->texture;
        bool opaque = (solid || region->opaque) && OpaqueColours(list, item);
        ++counts.items;
        if (!opaque) counts.blendedPixels += VisibleArea(list, item.bounds) * kx * ky;
        if (texture != batchTexture || opaque != batchOpaque) {
            Flush();
            batchTexture = texture;
            batchOpaque = opaque;
        }
        // The item's uv (origin bottom-left) into the region, in the texture's 0..1 with y down
        float u0 = 0, v0 = 0, uw = 1, vh = 1;
        if (!solid) {
            u0 = static_cast<float>(region->rect.x) / region->textureWidth;
            v0 = static_cast<float>(region->rect.y) / region->textureHeight;
            uw = static_cast<float>(region->rect.w) / region->textureWidth;
            vh = static_cast<float>(region->rect.h) / region->textureHeight;
        }
        int base = static_cast<int>(vertices.size());
        for (uint32_t i = 0; i < item.vertexCount; ++i) {
            const DrawVertex& v = list.vertices[item.firstVertex + i];
            SDL_Vertex s;
            s.position = {x + v.position.x * kx, y + (screenH - v.position.y) * ky};
            s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            s.tex_coord = {u0 + v.uv.x * uw, v0 + (1.0f - v.uv.y) * vh};
            vertices.push_back(s);
        }
        for (uint32_t i = 0; i < item.indexCount; ++i)
            indices.push_back(base + static_cast<int>(list.indices[item.firstIndex + i]));
        if (at == from && openRows >= 0) {
            // The bottom item alone, clipped to the rows over the filled band (the same triangles,
            // so the same pixels where it shows)
            const SDL_Rect open{viewport.x, viewport.y, viewport.w, openRows};
            SDL_RenderSetClipRect(renderer, &open);
            Flush();
            SDL_RenderSetClipRect(renderer, &viewport);
        }
    }
    Flush();
    batchTexture = nullptr;
    batchOpaque = false;
}

} // namespace velmoro
