/*
 * Opens a window with an SDL renderer and drives the game from it. Frame drains the event queue,
 * turns mouse and touch events into injected finger input, then steps the runtime, whose render
 * and paused hooks call back into Draw. Draw builds the draw list, hands it to the backend, saves
 * a requested screenshot and presents. Input and drawing share the letterbox rectangle from
 * viewport, so a click lands on what is drawn there. The constructor adds the hooks only once
 * window, renderer and backend all exist.
 */
#include "engine/render/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "engine/anim/AudioDevice.h"
#include "engine/anim/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlAudioDevice.h"
#include "engine/render/SdlBackend.h"
#include "engine/sdk/SdkOverlay.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Random.h"

namespace velmoro {
namespace {
using Clock = std::chrono::steady_clock;
// At 60 frames a second, 240 entries cover the last four seconds.
constexpr size_t kFrameRing = 240;
// Width over height, 0.5625; a wider output gets bars at the sides, a narrower one above and
// below.
constexpr float kAspect = 9.0f / 16.0f;
} // namespace

struct WindowHost::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;
    std::shared_ptr<SdlAudioDevice> audio;
    DrawList list;
    // What AddHook returned, kept so that the destructor can take both hooks out again.
    int renderHook = 0, pausedHook = 0;
    Clock::time_point started = Clock::now();
    // The clock's zero point means that no frame has run yet; Frame tests for it.
    Clock::time_point lastFrame{};
    // True only for a press the game was given. A press taken by an overlay leaves it false, so
    // the drag and release that follow it are dropped too.
    bool mouseDown = false;
    // The mirrored finger 1 is down in the game. It is separate from shiftHeld, since Shift may be
    // held before the mouse button goes down.
    bool secondFinger = false;
    bool shiftHeld = false;
    glm::vec2 pointer{0.0f};   // finger 0, screen space
    // Fingers on a touch screen, each with the game's id for it
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
    };
    std::vector<Finger> fingers;

    // The mouse, its mirrored finger and real touches share one range of ids, so all three are
    // checked before an id is given out.
    bool Holds(int id) const {
        if ((id == 0 && mouseDown) || (id == 1 && secondFinger)) return true;
        return std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; });
    }
    // Both ids must match, so equal finger ids on two touch devices stay two fingers.
    std::vector<Finger>::iterator Find(const SDL_TouchFingerEvent& e) {
        return std::find_if(fingers.begin(), fingers.end(),
                            [&e](const Finger& f) { return f.device == e.touchId && f.finger == e.fingerId; });
    }
    // Set by F12 while events are read and served by the next Draw, when there is a finished
    // picture to read.
    bool screenshotPending = false;
};

WindowHost::WindowHost(WindowOptions options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    Runtime::Get().Reset();
    Random::InitState(options_.seed);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    Camera::SetViewport(Screen::kDefaultWidth, Screen::kDefaultHeight);

    // Fingers come as finger events only (not also as a mouse), and the mouse never as a finger
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game reads no typed text, so the X input method is not handed the locale's compose
    // table (thousands of lines parsed when video starts: a tenth of the window's start-up)
#ifdef __linux__
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    // From here on each failure returns early with the backend still null, which makes ok() false
    // and leaves the hooks unset.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: cannot start video: ") + SDL_GetError());
        return;
    }
    // With high-density output allowed, the renderer may have more pixels than the window has
    // coordinates, so the two sizes are queried separately below.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                     options_.height, flags);
    if (!impl_->window) {
        Log::Error(std::string("window: cannot open a window: ") + SDL_GetError());
        return;
    }
    // Vertical sync is not asked for, so the pace comes from the sleep in Run or from the caller's
    // own loop.
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl_->renderer) {
        Log::Info(std::string("window: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl_->renderer) {
        Log::Error(std::string("window: no renderer: ") + SDL_GetError());
        return;
    }
    impl_->backend = std::make_unique<SdlBackend>(impl_->renderer);
    SetAds(options_.ads);
    // The frame's render step draws; while the app is paused (an ad is up) each tick draws too
    impl_->renderHook = Runtime::Get().AddHook(Runtime::Hook::Render, [this] { Draw(); });
    impl_->pausedHook = Runtime::Get().AddHook(Runtime::Hook::Paused, [this] { Draw(); });
}

// The hooks capture this, so they go first. The backend then goes before the renderer it draws
// with, and the renderer before its window.
WindowHost::~WindowHost() {
    Runtime::Get().RemoveHook(impl_->renderHook);
    Runtime::Get().RemoveHook(impl_->pausedHook);
    Runtime::Get().Reset();
    // Another device may have been installed since; only our own is taken out.
    if (impl_->audio && AudioDevice::Current() == impl_->audio.get()) AudioDevice::Install(nullptr);
    impl_->audio.reset();
    impl_->backend.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowHost::ok() const { return impl_->backend != nullptr; }

// The interactive setting from the options is applied here, so a network handed in later gets it
// as well.
void WindowHost::SetAds(std::shared_ptr<SimulatedAds> ads) {
    options_.ads = std::move(ads);
    if (options_.ads) options_.ads->SetInteractive(options_.interactiveAds);
}

// A device that failed to open is kept but not installed, so the current one stays in place.
void WindowHost::OpenAudio() {
    impl_->audio = std::make_shared<SdlAudioDevice>();
    if (impl_->audio->ok()) AudioDevice::Install(impl_->audio);
}

std::string WindowHost::rendererName() const {
    SDL_RendererInfo info{};
    if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "";
    return info.name;
}

// Fits the largest 9:16 area into the output and centres it. An output of 1920×1080 is too wide:
// the width becomes 1080 × 0.5625 = 607.5, rounded to 608, and x = (1920 - 608) / 2 = 656. An
// output of 600×1200 is too tall: the height becomes 1067 and y = 66. Without a renderer the size
// from the options is used.
glm::ivec4 WindowHost::viewport() const {
    int w = options_.width, h = options_.height;
    if (impl_->renderer) SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    if (static_cast<float>(w) / std::max(1, h) > kAspect) {
        int vw = static_cast<int>(h * kAspect + 0.5f);
        return {(w - vw) / 2, 0, vw, h};
    }
    int vh = static_cast<int>(w / kAspect + 0.5f);
    return {0, (h - vh) / 2, w, vh};
}

glm::vec2 WindowHost::WindowToScreen(glm::vec2 p) const {
    // Window coordinates to output pixels (they differ on high-density displays), then through
    // the letterbox into the game's screen with y up
    int ww = options_.width, wh = options_.height, ow = ww, oh = wh;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    if (impl_->renderer) SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
    // With a 540×960 window and a 1080×1920 output, the point (270, 240) becomes pixel (540, 480),
    // a half across and a quarter down, so (540, 1440) in a 1080×1920 screen.
    glm::vec2 px = p * glm::vec2(static_cast<float>(ow) / std::max(1, ww), static_cast<float>(oh) / std::max(1, wh));
    glm::ivec4 v = viewport();
    float sx = (px.x - v.x) / std::max(1, v.z), sy = (px.y - v.y) / std::max(1, v.w);
    glm::vec2 screen(sx * Screen::width(), (1.0f - sy) * Screen::height());
    // A point on the black bars is pulled to the nearest edge of the game, so a drag that leaves
    // the picture goes on along its border.
    return glm::clamp(screen, glm::vec2(0.0f), glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
}

bool WindowHost::AdOnScreen() const {
    return (options_.ads && options_.ads->screen().showing) || SdkOverlay::AnyOnScreen();
}

bool WindowHost::OverlayTakes(glm::vec2 screen) {
    // A consent form or a dialog of a simulated SDK takes the click (its rects have y down)
    if (SdkOverlay::PressAny({screen.x, Screen::height() - screen.y})) return true;
    if (!AdOnScreen()) return false;
    // The ad's rects have y down, in the same 1080×1920 screen
    SimulatedAds::Screen ad = options_.ads->screen();
    float y = Screen::height() - screen.y;
    const Rect& b = ad.closeButton;
    if (screen.x >= b.x && screen.x <= b.x + b.width && y >= b.y && y <= b.y + b.height)
        options_.ads->PressClose();
    else
        options_.ads->ClickAd();
    // A press outside the close button counts as a click on the ad, so neither kind reaches the
    // game.
    return true;
}

void WindowHost::Press(glm::vec2 screen) {
    // A finger on the touch screen holds finger 0 already
    if (impl_->Holds(0)) return;
    if (OverlayTakes(screen)) return;
    // This must be set before SetSecondFinger, which refuses to put finger 1 down without it.
    impl_->mouseDown = true;
    impl_->pointer = screen;
    Input::InjectPress(0, screen);
    if (impl_->shiftHeld) SetSecondFinger(true);
}

void WindowHost::Move(glm::vec2 screen) {
    // Hovering without a button down is no touch, so it is dropped.
    if (!impl_->mouseDown) return;
    impl_->pointer = screen;
    Input::InjectMove(0, screen);
    if (impl_->secondFinger) {
        glm::vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
        // Finger 1 moves by the same amount the other way: dragging 50 outwards widens the pinch
        // by 100.
        Input::InjectMove(1, 2.0f * centre - screen);
    }
}

void WindowHost::Release(glm::vec2 screen) {
    if (!impl_->mouseDown) return;
    impl_->mouseDown = false;
    // The pointer is updated before finger 1 is lifted, so that its release is mirrored from the
    // final position.
    impl_->pointer = screen;
    SetSecondFinger(false);
    Input::InjectRelease(0, screen);
}

void WindowHost::SetSecondFinger(bool down) {
    // Key repeat while Shift is held ends here, as the state is unchanged. Going down also needs
    // the mouse pressed and id 1 free of a touch; going up needs neither, so Release can clear
    // mouseDown first.
    if (down == impl_->secondFinger || (down && (!impl_->mouseDown || impl_->Holds(1)))) return;
    impl_->secondFinger = down;
    glm::vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    // A point mirrored about the centre is twice the centre minus the point: on a 1080×1920 screen
    // (300, 500) gives (780, 1420).
    glm::vec2 mirrored = 2.0f * centre - impl_->pointer;
    if (down)
        Input::InjectPress(1, mirrored);
    else
        Input::InjectRelease(1, mirrored);
}

void WindowHost::Finger(const SDL_TouchFingerEvent& e) {
    // Finger positions are fractions of the window
    int ww = options_.width, wh = options_.height;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    const glm::vec2 screen = WindowToScreen({e.x * static_cast<float>(ww), e.y * static_cast<float>(wh)});
    auto known = impl_->Find(e);
    if (e.type == SDL_FINGERDOWN) {
        // A second down event for a finger already held would otherwise press it twice under two
        // ids.
        if (known != impl_->fingers.end()) return;
        // The first finger down may be meant for an SDK's dialog or an ad, as a click is
        if (impl_->fingers.empty() && !impl_->mouseDown && OverlayTakes(screen)) return;
        // With ids 0 and 1 held, lifting 0 makes the next finger 0 again; with the mouse down, the
        // first touch gets 1.
        int id = 0;
        while (impl_->Holds(id)) ++id;
        impl_->fingers.push_back({e.touchId, e.fingerId, id});
        Input::InjectPress(id, screen);
    } else if (known != impl_->fingers.end()) {
        if (e.type == SDL_FINGERMOTION) {
            Input::InjectMove(known->id, screen);
        } else {
            // The release comes before the erase, which invalidates the iterator that holds the
            // id.
            Input::InjectRelease(known->id, screen);
            impl_->fingers.erase(known);
        }
    }
}

void WindowHost::HandleEvents() {
    SDL_Event e;
    // The whole queue is emptied each frame, even after a close, so input does not lag behind the
    // picture.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (impl_->backend) impl_->backend->TargetsLost();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::RequestPause(true);
                // An ad that is still up keeps the app paused until it closes
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !AdOnScreen()) Application::RequestPause(false);
                break;
            // A system's pointer made from a touch is left out: the finger events carry that touch
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Press(WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Move(WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Release(WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: Finger(e.tfinger); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) {
                    impl_->shiftHeld = down;
                    SetSecondFinger(down);
                } else if (down && e.key.repeat == 0 && key == SDLK_F9) {
                    Reachability::SetForcedOffline(!Reachability::forcedOffline());
                    Log::Info(std::string("window: offline forced ") + (Reachability::forcedOffline() ? "on" : "off"));
                } else if (down && e.key.repeat == 0 && key == SDLK_F12) {
                    impl_->screenshotPending = true;
                } else if (down && key == SDLK_ESCAPE) {
                    closed_ = true;   // quits at once, as closing the window does
                }
                break;
            }
            default: break;
        }
    }
}

// Runs inside Runtime's Frame through either hook, so its time is part of the measured frame.
void WindowHost::Draw() {
    if (!ok()) return;
    SDL_Renderer* r = impl_->renderer;
    DrawListOptions options;
    options.measure = SdlBackend::Measure();
    options.ads = options_.ads.get();
    impl_->list.Build(options);
    glm::ivec4 v = viewport();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    // The bars round the game are black; the game's viewport the backend fills itself, where no
    // opaque picture over the whole game (or the still layer) hides it
    if (v.x > 0 || v.y > 0 || v.z < ow || v.w < oh) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    impl_->backend->Draw(impl_->list, v.x, v.y, v.z, v.w);
    if (impl_->screenshotPending) {
        impl_->screenshotPending = false;
        // One 32-bit pixel each and rows without padding, which is why the pitch below is the
        // width times 4.
        std::vector<uint32_t> pixels(static_cast<size_t>(v.z) * v.w);
        SDL_Rect rect{v.x, v.y, v.z, v.w};
        char name[64];
        // The count goes up only after the runtime's frame, so a shot during the first frame is
        // number 000000.
        std::snprintf(name, sizeof name, "velmoro-%06lld.png", static_cast<long long>(ticks_));
        std::filesystem::path path = options_.screenshotFolder / name;
        // The pixels are read before presenting, since the back buffer's contents are undefined
        // afterwards.
        if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ABGR8888, pixels.data(), v.z * 4) == 0 &&
            WritePng(path, v.z, v.w, pixels))
            Log::Info("window: screenshot " + path.string());
    }
    SDL_RenderPresent(r);
    // The time starts at -1, so this branch runs for the first presented frame only.
    if (firstFrame_ < 0) {
        firstFrame_ = std::chrono::duration<double>(Clock::now() - impl_->started).count();
        // Opening audio can take a tenth of a second (more when the system has no output and
        // SDL probes its way to the dummy driver): the first picture does not wait for it
        if (options_.audio) OpenAudio();
    }
}

bool WindowHost::Frame() {
    if (closed_) return false;
    Clock::time_point start = Clock::now();
    HandleEvents();
    // Checked again because the events just read may have closed the window; the game then gets no
    // further step.
    if (closed_) return false;
    int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    // The first frame has no earlier one to measure from, so it gets one nominal step, 1/60 s at
    // the default rate.
    float dt = impl_->lastFrame == Clock::time_point{} ? 1.0f / fps
                                                       : std::chrono::duration<float>(start - impl_->lastFrame).count();
    impl_->lastFrame = start;
    Runtime::Get().Frame(dt);
    ++ticks_;
    float ms = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
    // Once the ring is full the oldest entry is overwritten: frame 241 goes to slot 0, frame 242
    // to slot 1.
    if (frameMs_.size() < kFrameRing)
        frameMs_.push_back(ms);
    else
        frameMs_[frameCursor_++ % kFrameRing] = ms;
    // The view is asked for after the game's step, so a frame that switches views counts under the
    // new one.
    if (stats_ && ok()) stats_->Add(statsView_ ? statsView_() : std::string("game"), ms, impl_->backend->lastCounts());
    return !closed_;
}

void WindowHost::SetFrameStats(FrameStats* stats, std::function<std::string()> view) {
    // Only the pointer is kept: the stats must outlive the host's frames or be replaced by null
    // first.
    stats_ = stats;
    statsView_ = std::move(view);
}

// An empty stop means running until the window closes; otherwise it is asked before each frame.
void WindowHost::Run(const std::function<bool()>& stop) {
    while (!closed_ && !(stop && stop())) {
        Clock::time_point start = Clock::now();
        if (!Frame()) break;
        int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        // At 60 this waits until 16666 µs after the frame's start. A frame that took longer is
        // followed at once by the next, and the lost time is not made up.
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / fps));
    }
}

// Works on a copy because nth_element reorders its input, and the ring relies on its order to find
// the oldest entry. With an even count it returns the upper of the two middle values; with no
// frames, 0.
double WindowHost::MedianFrameMs() const {
    if (frameMs_.empty()) return 0;
    std::vector<float> v = frameMs_;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace velmoro
