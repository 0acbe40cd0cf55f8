/*
 * Holds one process-wide screen size, where SetSize ignores zero or negative values separately for
 * width and height.
 */
#include "engine/input/Screen.h"

namespace velmoro {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
} // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

void Screen::SetSize(int width, int height) {
    if (width > 0) gWidth = width;
    if (height > 0) gHeight = height;
}

} // namespace velmoro
