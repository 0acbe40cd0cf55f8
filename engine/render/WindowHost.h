#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_TouchFingerEvent;

namespace velmoro {

class FrameStats;
class SimulatedAds;

struct WindowOptions {
    int width = 540;    // window size in window coordinates; the game keeps 9:16, letterboxed
    int height = 960;
    std::string title = "Velmoro";
    uint64_t seed = 1;
    // The simulated network: its ad screens are drawn over the game and its close button answers
    // the mouse. Null: no SDK screens.
    std::shared_ptr<SimulatedAds> ads;
    bool interactiveAds = true;   // someone is at the window (false: the viewer policy answers, for bot demos)
    bool audio = true;            // install an SdlAudioDevice (right after the first frame is on screen)
    std::filesystem::path screenshotFolder = ".";   // where F12 writes
    bool hidden = false;          // no window on screen (tests)
};

// Plays the game in an SDL window: the desktop backend beside HeadlessHost, with the same
// contract (constructing it resets the runtime and seeds the game's generator; destroying it resets
// the runtime again).
//
// Each Frame() is one step of the platform's loop and never blocks: it reads the window's events,
// runs one game frame of the real time since the last step (while the app is paused, a paused
// tick), and the frame's render step draws the draw list with the accelerated renderer (falling
// back to SDL's software one) and presents it. Run() loops over Frame() at
// Application::targetFrameRate (60 when unset); a browser or phone calls Frame() from its own loop.
//
// Input: the mouse is finger 0 (press, move, release become touch phases), in the game's
// 1080×1920 screen scaled through the letterbox. Holding Shift adds finger 1 mirrored about the
// screen's centre, for a pinch. Fingers on a touch screen (a phone's, or a browser's touches) are
// touches of their own: each takes the lowest game finger id no finger holds, so the first is 0. While a full-screen ad is up, clicks go to the ad instead (its close
// button, or the ad itself). Focus lost asks for an app pause, focus regained for the resume (not
// while an ad is still up). F9 forces offline on and off; F12 writes a screenshot.
class WindowHost {
public:
    explicit WindowHost(WindowOptions options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The window and a renderer opened
    bool ok() const;
    // False once the window has been closed (and then nothing more happens)
    bool Frame();
    void Run(const std::function<bool()>& stop = {});
    bool closed() const { return closed_; }
    int64_t ticks() const { return ticks_; }
    // The network installed after the host was made (the game sets it up once the runtime is
    // fresh): as WindowOptions::ads
    void SetAds(std::shared_ptr<SimulatedAds> ads);

    // The letterboxed 9:16 area the game is drawn in, in output pixels (x, y, width, height)
    glm::ivec4 viewport() const;
    // A point in window coordinates to the game's screen (origin bottom-left, y up)
    glm::vec2 WindowToScreen(glm::vec2 windowPoint) const;
    // "opengl", "software", ...
    std::string rendererName() const;

    // Timings for the figures: seconds from construction to the first presented frame (-1 before
    // it), and the median duration of the last frames' work (events, game frame, drawing) in ms
    double firstFrameSeconds() const { return firstFrame_; }
    double MedianFrameMs() const;
    // Every frame from now on is added to `stats` (frame time and the backend's draw counts) under
    // the view `view` names at the end of the frame; null stops it
    void SetFrameStats(FrameStats* stats, std::function<std::string()> view);

private:
    void HandleEvents();
    void Draw();
    void OpenAudio();
    void Press(glm::vec2 screen);
    void Move(glm::vec2 screen);
    void Release(glm::vec2 screen);
    void SetSecondFinger(bool down);
    // True when a simulated SDK's dialog or an ad on screen took a press at `screen`
    bool OverlayTakes(glm::vec2 screen);
    void Finger(const SDL_TouchFingerEvent& e);
    bool AdOnScreen() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    WindowOptions options_;
    bool closed_ = false;
    int64_t ticks_ = 0;
    double firstFrame_ = -1;
    std::vector<float> frameMs_;   // a ring of the last frames
    FrameStats* stats_ = nullptr;
    std::function<std::string()> statsView_;
    size_t frameCursor_ = 0;
};

} // namespace velmoro
