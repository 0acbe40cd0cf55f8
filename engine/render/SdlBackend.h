#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace velmoro {

struct DrawCounts;

// Rasterises draw lists with one SDL renderer: the window's accelerated one, or the software one
// on a surface (Screenshot).
//
// Pictures and text lines share a few 2048² atlas pages, so neighbouring items go out together:
// one SDL_RenderGeometry call per run of items on the same page (solid colours are a run of
// their own, untextured). Pictures are uploaded on first use and again whenever their
// version changes (a catalogue picture left unpainted is painted then); one without pixels draws
// as its vertex colour. Text lines are rendered white, once per (font, size step, text), and
// tinted by the vertex colours. Entries not drawn for a few seconds' worth of frames are dropped;
// when the pages are full they are all cleared and refilled as items are drawn. Items entirely
// off-screen, and everything under the top-most opaque item that fills the screen, are not drawn.
// What stood still since the last frame may come from the still layer (below).
// The backend never outlives its renderer.
class SdlBackend {
public:
    explicit SdlBackend(SDL_Renderer* renderer);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Draws the list into the viewport (output pixels, origin top-left, y down), first filling it
    // with the list's clear colour where no opaque full-screen item hides it (unless `fill` is
    // false: the caller has cleared to it already); nothing is drawn outside it
    void Draw(const DrawList& list, int x, int y, int width, int height, bool fill = true);
    // The last item of the list that is opaque and fills the whole screen (what lies under it is
    // never seen, and a clear before it is wasted pixels), or -1
    ptrdiff_t TopCover(const DrawList& list, int width, int height);

    // The measure to build draw lists with, so text quads match the text pictures drawn in them
    static TextMeasure Measure();

    size_t cachedTextures() const;
    size_t cachedTexts() const;
    size_t atlasPages() const;
    // Pictures and text lines uploaded so far, and of them those uploaded after the first draw
    // call of their frame (on a software GL each makes the draws before it finish first, a stall;
    // a frame's uploads are all made before it draws)
    size_t uploads() const;
    size_t uploadsWhileDrawing() const;
    // What the last Draw did (calls, items, skipped items, blended pixels, items of the still layer)
    const DrawCounts& lastCounts() const;

    // The still layer: the first items of a frame that are the same as the last frame's (the
    // backdrop and the stage under a result panel's dim, say) are drawn once into a texture the
    // size of the viewport, and that texture is drawn in their place while they stay the same. It
    // is made only when they cost more pixels than drawing it does. Items it holds now (0: none).
    size_t stillItems() const;
    // Times the layer was mended in place: a few of its items changed within a small part of the
    // viewport, and only that part was drawn again (clipped), not the frame item by item
    size_t stillPatches() const;
    // Off: every frame is drawn item by item (on by default where the renderer draws into textures)
    void SetStillLayer(bool on);
    // The renderer lost the textures it draws into (a lost device): the layer is drawn again
    void TargetsLost();
    // Off: a see-through picture drawn large is drawn whole instead of cut to the bands of rows
    // where it shows (on by default; the pixels are the same)
    void SetTrim(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace velmoro
