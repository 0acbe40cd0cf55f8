#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"

namespace velmoro {

struct DrawCounts;

// Draws frames without a window: SDL's software renderer on a memory surface, so the pixels are the
// same on every machine (they differ from the window's GL renderer; a golden image pins this one).
// Needs no display and never starts SDL's video (a headless run that does start it sets
// SDL_VIDEODRIVER=dummy first).
class SoftwareRenderer {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    explicit SoftwareRenderer(int width = kWidth, int height = kHeight);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    bool ok() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // Builds the draw list of the loaded scenes (with the backend's text measure unless the
    // options give one) and rasterises it; the pixels are 0xAABBGGRR words, row 0 at the top
    const std::vector<uint32_t>& Render(DrawListOptions options = {});
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    const DrawList& drawList() const { return list_; }
    // What the backend did for the last Render (draw calls, items skipped, blended pixels)
    const DrawCounts& lastCounts() const;
    // Off: each Render draws every item, none from the still layer (SdlBackend::SetStillLayer)
    void SetStillLayer(bool on);
    // Writes the last rendered frame as a PNG; false (with an error line) if it cannot
    bool SavePng(const std::filesystem::path& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_;
    int height_;
    DrawList list_;
    std::vector<uint32_t> pixels_;
};

// Writes pixels (0xAABBGGRR, row 0 at the top) as a PNG; false with an error line if it cannot
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint32_t>& pixels);

// Screenshots of a run: one PNG when a scene has loaded (taken in the render step of its first
// frame, once it has started and laid out), one whenever Capture is called (the game calls it at a
// stage's end), and one when the recorder finishes (at exit). Files are numbered in order:
// "0001-GameScene.png", "0002-stage-1.png", "0003-exit.png". Create it after the host (a runtime
// reset drops its scene listener).
class ScreenshotRecorder {
public:
    explicit ScreenshotRecorder(std::filesystem::path folder, const SimulatedAds* ads = nullptr);
    ~ScreenshotRecorder();   // writes the exit picture if Finish was not called
    ScreenshotRecorder(const ScreenshotRecorder&) = delete;
    ScreenshotRecorder& operator=(const ScreenshotRecorder&) = delete;

    // The recorder the app made for this run, null when there is none: game code that knows a
    // moment worth keeping (a stage's end) captures through it without owning it
    static ScreenshotRecorder* Active();

    // Off: no picture when a scene loads (the caller picks its own moments)
    void CaptureSceneLoads(bool on) { sceneLoads_ = on; }
    // A picture of the frame as it stands now
    bool Capture(const std::string& label);
    void Finish();
    const std::vector<std::filesystem::path>& written() const { return written_; }
    // Pictures that could not be made or written (each with its error line)
    int failures() const { return failures_; }

private:
    std::filesystem::path folder_;
    const SimulatedAds* ads_;
    SoftwareRenderer renderer_;
    Connection sceneLoaded_;
    int hook_ = 0;
    std::string pendingScene_;
    bool finished_ = false;
    std::vector<std::filesystem::path> written_;
    int failures_ = 0;
    bool sceneLoads_ = true;
};

} // namespace velmoro
