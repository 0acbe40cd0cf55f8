#include "engine/render/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/platform/Log.h"

namespace velmoro::render_detail {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr int kMeasureSize = 64;

// [SECTION] The built-in bitmap font: 5×7 capitals, digits and the punctuation the game shows, in a
// 6×9 cell. Lower case is drawn as capitals; anything else as a hollow box.
struct Glyph {
    char ch;
    uint8_t rows[7];   // top to bottom, bit 4 is the leftmost column
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'!', {0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x04}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},                {',', {0, 0, 0, 0, 0x0C, 0x04, 0x08}},
    {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},          {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'=', {0, 0, 0x1F, 0, 0x1F, 0, 0}},                {'\'', {0x0C, 0x04, 0x08, 0, 0, 0, 0}},
    {'*', {0, 0x04, 0x15, 0x0E, 0x15, 0x04, 0}},       {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}}, {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}}, {'x', {0, 0, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
};
constexpr Glyph kUnknown = {'?', {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F}};

const Glyph& GlyphFor(unsigned char c) {
    if (c == 'x') return kGlyphs[sizeof kGlyphs / sizeof kGlyphs[0] - 1];
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (static_cast<unsigned char>(g.ch) == c) return g;
    return kUnknown;
}

// Characters of a UTF-8 line (a multi-byte character counts once and draws as the box)
int CountChars(const std::string& line) {
    int n = 0;
    for (unsigned char ch : line) n += (ch & 0xC0) != 0x80;
    return n;
}

SDL_Surface* RenderBitmap(const std::string& line, int pixelHeight) {
    int scale = std::max(1, static_cast<int>(std::lround(pixelHeight / 9.0)));
    int chars = CountChars(line);
    if (chars == 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, chars * 6 * scale, 9 * scale, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    int col = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(line[i]);
        if ((ch & 0xC0) == 0x80) continue;
        const Glyph& g = ch >= 0x80 ? kUnknown : GlyphFor(ch);
        for (int row = 0; row < 7; ++row)
            for (int bit = 0; bit < 5; ++bit)
                if (g.rows[row] >> (4 - bit) & 1) {
                    SDL_Rect r{(col * 6 + bit) * scale, (row + 1) * scale, scale, scale};
                    SDL_FillRect(s, &r, 0xFFFFFFFFu);
                }
        ++col;
    }
    return s;
}

// [SECTION] TrueType

// Two faces per font file, one for measuring (always kMeasureSize) and one for drawing, set to the
// size asked for: every size opened on its own kept its own copy of the font's tables and shaping
// caches (about 0.3 MB each, and the labels come in dozens of sizes). A drawn line is kept by the
// renderer, so a size change (which empties that face's glyph cache) comes once per new line at most,
// and measuring never empties the drawing face's cache.
struct Face {
    TTF_Font* font = nullptr;
    int points = 0;
};

struct Book {
    bool tried = false;
    bool ok = false;
    float heightPerPoint = 1.0f;   // the font's line height per point of size
    std::map<std::pair<std::string, bool>, Face> faces;   // by (file, measuring); null: it did not open
    std::unordered_map<std::string, float> widths;         // "font\nline" -> width / height

    ~Book() {
        for (auto& f : faces)
            if (f.second.font) TTF_CloseFont(f.second.font);
        if (ok) TTF_Quit();
    }
};

Book& book() {
    static Book b;
    return b;
}

std::string FileFor(const std::string& font) {
    if (font == "bold") return std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    return std::string(kFontDir) + "DejaVuSans.ttf";
}

TTF_Font* Open(const std::string& font, int pointSize) {
    Book& b = book();
    const auto key = std::make_pair(FileFor(font), pointSize == kMeasureSize);
    auto it = b.faces.find(key);
    if (it == b.faces.end()) {
        Face face{TTF_OpenFont(key.first.c_str(), pointSize), pointSize};
        it = b.faces.emplace(key, face).first;
    }
    Face& face = it->second;
    if (!face.font) return font != "" ? Open("", pointSize) : nullptr;
    if (face.points != pointSize) {
        if (TTF_SetFontSize(face.font, pointSize) != 0) return nullptr;
        face.points = pointSize;
    }
    return face.font;
}

bool EnsureTrueType() {
    Book& b = book();
    if (b.tried) return b.ok;
    b.tried = true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Info(std::string("render: no TrueType support (") + TTF_GetError() + "); using the built-in font");
        return false;
    }
    b.ok = true;
    TTF_Font* f = Open("", kMeasureSize);
    if (!f) {
        Log::Info("render: " + FileFor("") + " not found; using the built-in font");
        b.ok = false;
        TTF_Quit();
        b.faces.clear();
        return false;
    }
    b.heightPerPoint = static_cast<float>(TTF_FontHeight(f)) / kMeasureSize;
    return true;
}

} // namespace


bool HasTrueType() { return EnsureTrueType(); }

float MeasureLine(const std::string& font, const std::string& line) {
    if (!EnsureTrueType()) return CountChars(line) * 6.0f / 9.0f;
    Book& b = book();
    std::string key = font + '\n' + line;
    auto it = b.widths.find(key);
    if (it != b.widths.end()) return it->second;
    if (b.widths.size() > 8192) b.widths.clear();   // labels that change every frame (timers) come and go
    int w = 0, h = 0;
    TTF_Font* f = Open(font, kMeasureSize);
    float width = 0;
    if (f && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 && h > 0) width = static_cast<float>(w) / static_cast<float>(h);
    b.widths.emplace(std::move(key), width);
    return width;
}

SDL_Surface* RenderLine(const std::string& font, const std::string& line, int pixelHeight) {
    if (line.empty()) return nullptr;
    if (!EnsureTrueType()) return RenderBitmap(line, pixelHeight);
    int points = std::max(4, static_cast<int>(std::lround(pixelHeight / book().heightPerPoint)));
    TTF_Font* f = Open(font, points);
    if (!f) return RenderBitmap(line, pixelHeight);
    return TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
}

} // namespace velmoro::render_detail
