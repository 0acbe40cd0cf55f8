#pragma once
// The browser build's stand-in for the image library: the game only writes PNG screenshots
#include <SDL.h>

extern "C" {
// Writes surface (any pixel format SDL can convert to RGBA) as a PNG file; 0 on success
int IMG_SavePNG(SDL_Surface* surface, const char* file);
}
#define IMG_GetError SDL_GetError
