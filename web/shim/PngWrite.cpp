// A small PNG writer: RGBA rows in stored (uncompressed) deflate blocks, enough for screenshots
#include "SDL_image.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Bitwise CRC-32, low bit first. It returns the running register without the final inversion,
// which Chunk applies.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xffffffffu) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u minus the low bit is all ones or zero, so the polynomial is XORed in only when a 1 is
        // shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Most significant byte first, the order PNG fields and the zlib checksum both use.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the body alone, while the CRC covers type and body, so start is taken after
// the length is written. type needs at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

} // namespace

extern "C" int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    if (!surface || !file) return SDL_SetError("IMG_SavePNG: no surface or file");
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);   // bytes R, G, B, A
    if (!rgba) return -1;
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> raw;   // filter byte 0, then the row
    raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        // Step by pitch, since rows may be padded beyond w * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        raw.insert(raw.end(), row, row + static_cast<size_t>(w) * 4);
    }
    SDL_FreeSurface(rgba);

    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block's length is 16 bits, hence 65535 at most. A 100x200 image gives 200 * 401 =
    // 80200 raw bytes: blocks of 65535 and 14665, the second flagged final. Empty input still gets
    // one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is repeated as its ones' complement, low byte first, as deflate requires.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        if (raw.empty()) break;
    }
    // Adler-32 runs over the raw bytes, not the block headers.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8-bit RGBA, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::FILE* f = std::fopen(file, "wb");
    if (!f) return SDL_SetError("cannot open %s", file);
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose runs even after a short write, and its result counts because buffered data may fail
    // only then.
    return std::fclose(f) == 0 && ok ? 0 : SDL_SetError("cannot write %s", file);
}
