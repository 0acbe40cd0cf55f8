/*
 * Turns the loaded scenes into one JSON document and writes it to a file. DumpScenes takes the
 * persistent and the active scene from Runtime, picks each scene's root objects out of the
 * registry and follows every root down through its child transforms.
 */
#include "engine/core/SceneDump.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace velmoro {
namespace {

nlohmann::json dumpObject(const GameObject& g) {
    nlohmann::json o;
    o["name"] = g.name;
    o["tag"] = g.tag;
    o["activeSelf"] = g.activeSelf();
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : g.components()) {
        // Starts as an object so that a component whose Inspect writes nothing shows {} and not
        // null.
        nlohmann::json fields = nlohmann::json::object();
        c->Inspect(fields);
        comps.push_back({{"type", c->TypeName()}, {"fields", fields}});
    }
    o["components"] = comps;
    nlohmann::json kids = nlohmann::json::array();
    for (Transform* t : g.transform().children()) kids.push_back(dumpObject(t->gameObject()));
    o["children"] = kids;
    return o;
}

nlohmann::json dumpScene(const Scene& s) {
    nlohmann::json roots = nlohmann::json::array();
    // Only parentless objects are taken here: dumpObject reaches the children through their
    // parent, so they would otherwise appear twice.
    for (auto& g : Runtime::Get().objects())
        if (&g->scene() == &s && !g->transform().parent() && g->life()->alive) roots.push_back(dumpObject(*g));
    return {{"name", s.name}, {"buildIndex", s.buildIndex}, {"objects", roots}};
}

} // namespace

nlohmann::json DumpScenes() {
    Runtime& rt = Runtime::Get();
    return {{"scenes", nlohmann::json::array({dumpScene(rt.persistentScene()), dumpScene(rt.activeScene())})}};
}

bool WriteSceneDump(const std::string& path) {
    std::ofstream f(path);
    if (!f) {
        Log::Error("dump-scene: cannot write " + path);
        return false;
    }
    f << DumpScenes().dump(2) << "\n";
    // A full disk shows only at the flush or the close: a cut-off dump is a failed one
    f.close();
    // Stream errors stick, so this one test also catches a write that failed before the close.
    if (!f) {
        Log::Error("dump-scene: cannot write " + path + " in full (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

} // namespace velmoro
