#include "engine/render/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/art/ArtBook.h"
#include "engine/render/Fonts.h"
#include "engine/render/FrameStats.h"

namespace velmoro {
namespace {

// Text is rendered at one of these line heights (output pixels) and scaled by the geometry, so a
// label that grows as it comes closer is re-rendered a handful of times, not every frame
constexpr int kTextSteps[] = {10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256};
// Frames a cached picture or text may go undrawn before its entry is dropped
constexpr uint64_t kKeepFrames = 240;
// Atlas pages: pictures up to kMaxAtlased on a side and text lines share them, so neighbouring
// items batch into one draw call instead of one call per item. Pages are small and added only
// as needed (each costs its full size in memory, on a software GL in system memory).
constexpr int kPageSize = 1024;
constexpr int kMaxAtlased = 512;
constexpr int kMaxPages = 12;
constexpr int kPad = 2;   // edge pixels repeated round each region, so filtering never bleeds

int TextStep(float pixels) {
    for (int s : kTextSteps)
        if (s >= pixels) return s;
    return kTextSteps[sizeof kTextSteps / sizeof kTextSteps[0] - 1];
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    std::vector<Page> pages;

    struct Picture {
        std::weak_ptr<Texture> source;   // tells a reused address from the same picture
        Region region;
        SDL_Texture* own = nullptr;      // a picture too big for the atlas has a texture of its own
        uint32_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        bool paintTried = false;
    };
    std::unordered_map<const Texture*, Picture> pictures;

    struct Text {
        Region region;   // texture null: nothing to draw
        SDL_Texture* own = nullptr;   // a line too long for a page has a texture of its own
        uint64_t lastUsed = 0;
    };
    void DropTexts() {
        for (auto& t : texts)
            if (t.second.own) SDL_DestroyTexture(t.second.own);
        texts.clear();
    }
    std::unordered_map<std::string, Text> texts;

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<uint32_t> padded;

    ~Impl() {
        for (auto& p : pictures)
            if (p.second.own) SDL_DestroyTexture(p.second.own);
        DropTexts();
        for (auto& p : pages) SDL_DestroyTexture(p.texture);
    }

    SDL_Texture* NewTexture(int w, int h) {
        // 0xAABBGGRR words: the packed format that keeps red in the low byte on any endianness
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    // Forgets every region (pictures are uploaded again, text rendered again, as they are drawn)
    void ResetAtlas() {
        for (auto& p : pages) SDL_DestroyTexture(p.texture);
        pages.clear();
        for (auto& p : pictures)
            if (!p.second.own) p.second.region = Region{};
        DropTexts();
    }

    bool Allocate(int w, int h, Region& out) {
        int pw = w + 2 * kPad, ph = h + 2 * kPad;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!pages.empty()) {
                Page& p = pages.back();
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
            if (!pages.empty() && 2 * LiveArea() < static_cast<double>(pages.size()) * pageSize * pageSize) return false;
            SDL_Texture* t = NewTexture(pageSize, pageSize);
            if (!t) return false;
            pages.push_back({t});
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
        for (auto& p : pictures)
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
    bool Place(int w, int h, Region& out) {
        if (Allocate(w, h, out)) return true;
        Flush();   // what is batched still points into the old pages
        batchTexture = nullptr;
        ResetAtlas();
        return Allocate(w, h, out);
    }

    // [SECTION] Pictures and text

    const Region* PictureFor(const TexturePtr& t) {
        if (!t) return nullptr;
        Picture& p = pictures[t.get()];
        if (p.source.expired() || p.source.lock() != t) {
            // A new picture (or a new one at a freed one's address)
            if (p.own) SDL_DestroyTexture(p.own);
            p = Picture{};
            p.source = t;
        }
        if (t->pixels.empty() && !p.paintTried) {
            // A catalogue picture whose pixels were left for later (ArtDetail::SizesOnly) is
            // painted the first time it is drawn
            p.paintTried = true;
            art::PaintTexture(t->name, *t);
        }
        p.lastUsed = frame;
        if (t->pixels.empty() || t->width <= 0 || t->height <= 0 ||
            t->pixels.size() < static_cast<size_t>(t->width) * t->height)
            return nullptr;
        bool resized = p.width != t->width || p.height != t->height;
        if (resized) {
            if (p.own) SDL_DestroyTexture(p.own);
            p.own = nullptr;
            p.region = Region{};
            p.width = t->width;
            p.height = t->height;
        }
        if (!p.region.texture) {
            if (t->width <= kMaxAtlased && t->height <= kMaxAtlased) {
                if (!Place(t->width, t->height, p.region)) return nullptr;
            } else {
                p.own = NewTexture(t->width, t->height);
                if (!p.own) return nullptr;
                p.region = {p.own, {0, 0, t->width, t->height}, t->width, t->height};
            }
            p.version = t->version + 1;   // forces the upload below
        }
        if (p.version != t->version) {
            if (p.own)
                SDL_UpdateTexture(p.own, nullptr, t->pixels.data(), t->width * 4);
            else
                Upload(p.region, t->pixels.data(), t->width);
            p.region.opaque = AllOpaque(t->pixels);
            p.version = t->version;
        }
        return &p.region;
    }

    const Region* TextFor(const DrawItem& item, float pixelHeight) {
        int step = TextStep(pixelHeight);
        std::string key = item.font + '\n' + std::to_string(step) + '\n' + item.text;
        auto it = texts.find(key);
        if (it == texts.end()) {
            Text t;
            if (SDL_Surface* s = render_detail::RenderLine(item.font, item.text, step)) {
                if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
                    SDL_LockSurface(c);
                    if (c->w <= pageSize - 2 * kPad && c->h <= pageSize - 2 * kPad && Place(c->w, c->h, t.region)) {
                        Upload(t.region, static_cast<const uint32_t*>(c->pixels), c->pitch / 4);
                    } else if ((t.own = NewTexture(c->w, c->h))) {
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
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (frame - it->second.lastUsed > kKeepFrames || it->second.source.expired()) {
                if (it->second.own) SDL_DestroyTexture(it->second.own);
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > kKeepFrames) {
                if (it->second.own) SDL_DestroyTexture(it->second.own);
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
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0)
        impl_->pageSize = std::min({kPageSize, info.max_texture_width, info.max_texture_height});
}
SdlBackend::~SdlBackend() = default;

TextMeasure SdlBackend::Measure() { return render_detail::MeasureLine; }

size_t SdlBackend::cachedTextures() const { return impl_->pictures.size(); }
size_t SdlBackend::cachedTexts() const { return impl_->texts.size(); }
size_t SdlBackend::atlasPages() const { return impl_->pages.size(); }
const DrawCounts& SdlBackend::lastCounts() const { return impl_->counts; }

namespace {

bool OpaqueColours(const DrawList& list, const DrawItem& item) {
    for (uint32_t i = 0; i < item.vertexCount; ++i)
        if (list.vertices[item.firstVertex + i].color.a < 1.0f) return false;
    return true;
}

// Two triangles over exactly the rect of its bounds, which take in the whole screen
bool CoversScreen(const DrawList& list, const DrawItem& item) {
    const Rect& b = item.bounds;
    if (item.vertexCount != 4 || item.indexCount != 6) return false;
    if (b.x > 0 || b.y > 0 || b.x + b.width < list.screen.x || b.y + b.height < list.screen.y) return false;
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

// Screen pixels of the bounds inside the screen
double VisibleArea(const DrawList& list, const Rect& b) {
    double w = std::min<double>(b.x + b.width, list.screen.x) - std::max<double>(b.x, 0.0);
    double h = std::min<double>(b.y + b.height, list.screen.y) - std::max<double>(b.y, 0.0);
    return w > 0 && h > 0 ? w * h : 0.0;
}

} // namespace

void SdlBackend::Draw(const DrawList& list, int x, int y, int width, int height, bool fill) {
    Impl& im = *impl_;
    SDL_Renderer* r = im.renderer;
    ++im.frame;
    SDL_Rect viewport{x, y, width, height};
    SDL_RenderSetClipRect(r, &viewport);
    if (fill) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, ToByte(list.clearColor.r), ToByte(list.clearColor.g), ToByte(list.clearColor.b), 255);
        SDL_RenderFillRect(r, &viewport);
    }

    // Screen space (y up, the game's screen size) to the viewport's output pixels
    float kx = width / std::max(1.0f, list.screen.x), ky = height / std::max(1.0f, list.screen.y);
    float screenH = list.screen.y;
    im.batchTexture = nullptr;
    im.batchOpaque = false;
    im.counts = DrawCounts{};
    im.counts.viewportPixels = static_cast<double>(width) * height;

    // Everything under the top-most opaque item that fills the screen is hidden: drawing starts there
    size_t first = 0;
    for (size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& item = list.items[i];
        if (item.kind == DrawKind::Text || !CoversScreen(list, item) || !OpaqueColours(list, item)) continue;
        const Region* region = item.kind == DrawKind::Textured ? im.PictureFor(item.texture) : nullptr;
        if (region && !region->opaque) continue;
        first = i;
        break;
    }
    im.counts.skipped = static_cast<int>(first);

    for (size_t at = first; at < list.items.size(); ++at) {
        const DrawItem& item = list.items[at];
        if (item.indexCount == 0) continue;
        if (!OnScreen(list, item.bounds)) {
            ++im.counts.skipped;
            continue;
        }
        const Region* region = nullptr;
        if (item.kind == DrawKind::Textured) {
            region = im.PictureFor(item.texture);
        } else if (item.kind == DrawKind::Text) {
            region = im.TextFor(item, item.bounds.height * ky);
            if (!region) continue;
        }
        // Solid colours (and pictures without pixels) are drawn untextured: the cheapest pixels
        // on a software GL, which matters for the road and the backdrop-sized panels
        bool solid = !region;
        SDL_Texture* texture = solid ? nullptr : region->texture;
        bool opaque = (solid || region->opaque) && OpaqueColours(list, item);
        ++im.counts.items;
        if (!opaque) im.counts.blendedPixels += VisibleArea(list, item.bounds) * kx * ky;
        if (texture != im.batchTexture || opaque != im.batchOpaque) {
            im.Flush();
            im.batchTexture = texture;
            im.batchOpaque = opaque;
        }
        // The item's uv (origin bottom-left) into the region, in the texture's 0..1 with y down
        float u0 = 0, v0 = 0, uw = 1, vh = 1;
        if (!solid) {
            u0 = static_cast<float>(region->rect.x) / region->textureWidth;
            v0 = static_cast<float>(region->rect.y) / region->textureHeight;
            uw = static_cast<float>(region->rect.w) / region->textureWidth;
            vh = static_cast<float>(region->rect.h) / region->textureHeight;
        }
        int base = static_cast<int>(im.vertices.size());
        for (uint32_t i = 0; i < item.vertexCount; ++i) {
            const DrawVertex& v = list.vertices[item.firstVertex + i];
            SDL_Vertex s;
            s.position = {x + v.position.x * kx, y + (screenH - v.position.y) * ky};
            s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            s.tex_coord = {u0 + v.uv.x * uw, v0 + (1.0f - v.uv.y) * vh};
            im.vertices.push_back(s);
        }
        for (uint32_t i = 0; i < item.indexCount; ++i)
            im.indices.push_back(base + static_cast<int>(list.indices[item.firstIndex + i]));
    }
    im.Flush();
    SDL_RenderSetClipRect(r, nullptr);
    if (im.frame % 60 == 0) im.Trim();
}

} // namespace velmoro
