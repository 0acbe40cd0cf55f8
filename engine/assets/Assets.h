#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// Pictures, sprites and sounds. These are shared data, not scene objects: held by shared_ptr,
// named stably ("card/p3/2", "frame/0") so tests and the scene inspector can tell them apart.
namespace velmoro {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// A picture. Pixels are optional (RGBA8, row-major, width*height); headless code that only needs
// names and sizes leaves them empty. `version` changes whenever the pixels do (renderer caches).
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t version = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture with a pivot (0..1 within the rect)
struct Sprite {
    std::string name;
    TexturePtr texture;
    Rect rect;                       // in texture pixels; empty = the whole texture
    glm::vec2 pivot{0.5f, 0.5f};
};
using SpritePtr = std::shared_ptr<Sprite>;

// A sound: mono float samples. Its samples may still be in the making on a worker (`pending`;
// start-up leaves the sounds to one): length() and Ready() wait for them if need be, and Ready()
// takes the worker's buffer over. The same samples whenever they are asked for, so nothing
// depends on the worker's pace.
//
// The samples are a shared buffer that is never written once made (new samples are a new
// buffer): an audio device keeps the buffer of a clip it plays instead of a copy (the music loop
// alone is 1.4 MB), and a clip may be given other samples or go away while it plays.
struct AudioClip {
    using Buffer = std::shared_ptr<const std::vector<float>>;
    std::string name;
    int sampleRate = 44100;
    Buffer samples;                       // null: none
    std::shared_future<Buffer> pending;   // each clip's own buffer
    size_t frames = 0;                    // while pending, the samples' count if known (else waited for)

    static Buffer Make(std::vector<float> s) { return std::make_shared<const std::vector<float>>(std::move(s)); }
    size_t count() const { return samples ? samples->size() : 0; }
    float length() const {
        const size_t n = !pending.valid() ? count() : frames > 0 ? frames : pending.get()->size();
        return sampleRate > 0 ? static_cast<float>(n) / static_cast<float>(sampleRate) : 0.0f;
    }
    const std::vector<float>& Ready() {
        static const std::vector<float> kNone;
        if (pending.valid()) {
            samples = pending.get();
            pending = {};
        }
        return samples ? *samples : kNone;
    }
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// The app's named assets. Get* creates a placeholder (name and size only) on first use, so
// content can refer to pictures before the game's art has painted them; the art fills pixels in.
class Assets {
public:
    // How the game makes a named picture: paints it into the texture, false for a name it does
    // not know. One painter at a time; the game registers it when it makes its pictures
    using Painter = bool (*)(const std::string& name, Texture& into);
    static void SetPainter(Painter painter);
    // The registered painter's picture of that name (false with none registered, or an unknown name)
    static bool Paint(const std::string& name, Texture& into);

    static TexturePtr GetTexture(const std::string& name, int width = 256, int height = 256);
    static TexturePtr FindTexture(const std::string& name);   // null if never made
    static SpritePtr GetSprite(const std::string& name);      // a sprite over the whole texture of that name
    static AudioClipPtr GetClip(const std::string& name);
    static AudioClipPtr FindClip(const std::string& name);
    static std::vector<std::string> TextureNames();
    static void Clear();
};

} // namespace velmoro
