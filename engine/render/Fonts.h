#pragma once
// Text pictures for the SDL backend (engine/render internals). One process-wide font book: the
// TrueType font from fonts-dejavu-core where it is installed, else a small built-in bitmap font.
#include <string>

struct SDL_Surface;

namespace velmoro::render_detail {

// Width of the line in units of its line height, measured with the font that will draw it.
// Cached per (font, line); O(length) the first time.
float MeasureLine(const std::string& font, const std::string& line);
// White text on a transparent surface about `pixelHeight` tall; null for nothing to draw.
// The caller frees it (SDL_FreeSurface).
SDL_Surface* RenderLine(const std::string& font, const std::string& line, int pixelHeight);

} // namespace velmoro::render_detail
