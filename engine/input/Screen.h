#pragma once

namespace velmoro {

// The screen the game draws to and reads touches from, in pixels. Headless it is 1080×1920 (a
// portrait phone); the window host keeps that logical size and scales window pixels into it, so
// layout and drag gains are the same at any window size. Runtime::Reset leaves it alone: the host
// that set it owns it.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
};

} // namespace velmoro
