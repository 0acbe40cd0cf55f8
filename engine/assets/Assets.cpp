/*
 * Keeps the process-wide tables of textures, sprites and clips by name, handing out shared
 * pointers so that callers asking for one name share one object. One mutex guards the three maps,
 * but not the contents of the objects returned. The painter callback sits apart in an atomic.
 */
#include "engine/assets/Assets.h"

#include <atomic>
#include <mutex>

namespace velmoro {
namespace {
struct Store {
    std::mutex mutex;
    std::map<std::string, TexturePtr> textures;
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, AudioClipPtr> clips;
};
Store& store() {
    static Store s;
    return s;
}
} // namespace

TexturePtr Assets::GetTexture(const std::string& name, int width, int height) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto& t = s.textures[name];
    // The size counts only when the name is new; later calls get the existing texture whatever
    // they pass.
    if (!t) t = std::make_shared<Texture>(Texture{name, width, height, {}, 0});
    return t;
}

TexturePtr Assets::FindTexture(const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.textures.find(name);
    return it == s.textures.end() ? nullptr : it->second;
}

SpritePtr Assets::GetSprite(const std::string& name) {
    // Must come before the lock: GetTexture takes the same non-recursive mutex and would deadlock
    // under it.
    TexturePtr tex = GetTexture(name);
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto& sp = s.sprites[name];
    if (!sp) sp = std::make_shared<Sprite>(Sprite{name, tex, {}, {0.5f, 0.5f}});
    return sp;
}

AudioClipPtr Assets::GetClip(const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto& c = s.clips[name];
    if (!c) {
        c = std::make_shared<AudioClip>();
        c->name = name;
    }
    return c;
}

AudioClipPtr Assets::FindClip(const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.clips.find(name);
    return it == s.clips.end() ? nullptr : it->second;
}

std::vector<std::string> Assets::TextureNames() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (auto& [k, v] : s.textures) out.push_back(k);
    return out;
}

namespace {
std::atomic<Assets::Painter> gPainter{nullptr};
} // namespace

void Assets::SetPainter(Painter painter) { gPainter = painter; }

bool Assets::Paint(const std::string& name, Texture& into) {
    // Loaded once, so the null test and the call use the same pointer even if SetPainter runs in
    // between.
    const Painter painter = gPainter;
    return painter && painter(name, into);
}

// Drops only the store's references: objects held elsewhere live on, and the next Get makes a
// separate one. The painter stays registered.
void Assets::Clear() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.textures.clear();
    s.sprites.clear();
    s.clips.clear();
}

} // namespace velmoro
