/*
 * Renders frames into memory with SDL's software renderer and saves them as PNG files.
 * SoftwareRenderer builds a draw list, lets the backend draw it on a surface and reads the pixels
 * back into a buffer that SavePng later writes. ScreenshotRecorder drives it: a scene load only
 * notes the scene's name, and the next render hook takes the picture. Finish adds a last one, from
 * the destructor if nobody called it before.
 */
#include "engine/render/Screenshot.h"

#include <cstdio>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SdlBackend.h"

namespace velmoro {

struct SoftwareRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;

    // The order matters: the backend destroys textures that belong to the renderer, and the
    // renderer draws into the surface, so each goes before what it depends on.
    ~Impl() {
        backend.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    // A software renderer on a surface needs no video driver: SDL's video is never started here,
    // so a window opened later in the same process still finds the display
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    // Also reached when the surface could not be made. The backend then stays null, which is what
    // ok() tests.
    if (!impl_->renderer) {
        Log::Error(std::string("render: no software renderer: ") + SDL_GetError());
        return;
    }
    impl_->backend = std::make_unique<SdlBackend>(impl_->renderer);
}

SoftwareRenderer::~SoftwareRenderer() = default;

bool SoftwareRenderer::ok() const { return impl_->backend != nullptr; }

void SoftwareRenderer::SetStillLayer(bool on) {
    if (impl_->backend) impl_->backend->SetStillLayer(on);
}

const DrawCounts& SoftwareRenderer::lastCounts() const {
    // Static, so the returned reference stays valid when there is no backend.
    static const DrawCounts none;
    return impl_->backend ? impl_->backend->lastCounts() : none;
}

const std::vector<uint32_t>& SoftwareRenderer::Render(DrawListOptions options) {
    if (!options.measure) options.measure = SdlBackend::Measure();
    list_.Build(options);
    // Sized and zeroed before the ok() test, so callers get width times height pixels, all
    // transparent, even without a renderer.
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    if (!ok()) return pixels_;
    impl_->backend->Draw(list_, 0, 0, width_, height_);
    // Reading back flushes the queued drawing; there is nothing to present on a surface
    SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels_.data(), width_ * 4);
    return pixels_;
}

bool SoftwareRenderer::SavePng(const std::filesystem::path& path) const {
    return WritePng(path, width_, height_, pixels_);
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint32_t>& pixels) {
    if (pixels.size() < static_cast<size_t>(width) * height) return false;
    // The surface borrows the caller's pixels, so freeing it leaves them alone; saving only reads
    // them, which is why the const_cast does no harm.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("render: cannot write " + path.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// [SECTION] ScreenshotRecorder

namespace {
ScreenshotRecorder* gActive = nullptr;   // set and cleared by the recorder itself
} // namespace

ScreenshotRecorder* ScreenshotRecorder::Active() { return gActive; }

ScreenshotRecorder::ScreenshotRecorder(std::filesystem::path folder, const SimulatedAds* ads)
    : folder_(std::move(folder)), ads_(ads) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    sceneLoaded_ = SceneManager::OnSceneLoaded([this](SceneInfo scene, LoadSceneMode) {
        // Only the latest name is kept: two loads before the next render step give one picture,
        // labelled with the second scene.
        if (sceneLoads_) pendingScene_ = scene.name;
    });
    gActive = this;
    hook_ = Runtime::Get().AddHook(Runtime::Hook::Render, [this] {
        if (pendingScene_.empty()) return;
        std::string label = std::move(pendingScene_);
        // A moved-from string may hold anything, so it is cleared explicitly. Doing this before
        // Capture means a failed picture is not tried again each frame.
        pendingScene_.clear();
        Capture(label);
    });
}

ScreenshotRecorder::~ScreenshotRecorder() {
    Finish();
    // The hook's lambda holds `this`, so it must be gone before the members are.
    Runtime::Get().RemoveHook(hook_);
    // A recorder created later has taken the slot over and keeps it.
    if (gActive == this) gActive = nullptr;
}

bool ScreenshotRecorder::Capture(const std::string& label) {
    if (!renderer_.ok()) {
        ++failures_;
        return false;
    }
    char number[16];
    // Numbers follow the pictures written, not the attempts: after two successes the next file
    // starts with "0003-", and a failure leaves its number to the following picture.
    std::snprintf(number, sizeof number, "%04d-", static_cast<int>(written_.size()) + 1);
    std::filesystem::path path = folder_ / (number + label + ".png");
    DrawListOptions options;
    options.ads = ads_;
    renderer_.Render(options);
    if (!renderer_.SavePng(path)) {
        ++failures_;
        return false;
    }
    written_.push_back(path);
    return true;
}

void ScreenshotRecorder::Finish() {
    if (finished_) return;
    // Set before the capture, so the exit picture is attempted once, whether or not it succeeds.
    finished_ = true;
    Capture("exit");
}

} // namespace velmoro
