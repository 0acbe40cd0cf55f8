// velmoro in a browser: the window host stepped once per animation frame, the save store on the
// browser's persistent storage mounted at /data. Settings come from the page's address
// (?ads=fill=1,latency=0&seed=3&consent=obtained&fresh), which the page passes as arguments.
#include <cstdio>
#include <memory>
#include <string>

#include <emscripten.h>

#include "game/art/ArtBook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/path/SplineFollower.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/render/WindowHost.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/core/SaveKeys.h"
#include "game/launch/Launch.h"

using namespace velmoro;

namespace {

constexpr const char* kDataDir = "/data";
constexpr int kReportEvery = 10;   // frames between reports to the page

std::unique_ptr<WindowHost> gWindow;
game::LaunchOptions gOptions;
bool gFresh = false;

// Tells the page the game's state: what the page shows and what its test reads
void Report() {
    float runnerX = 0;
    bool runner = false;
    if (auto player = GameObject::Find("Player")) {
        if (auto follower = player->GetComponent<SplineFollower>()) {
            runnerX = follower->motionOffset.x;
            runner = true;
        }
    }
    const std::string scene = SceneManager::GetActiveScene().name;
    const int gems = SaveKeys::gems.LoadOr(0);
    EM_ASM(
        {
            if (Module.onGameReport)
                Module.onGameReport({scene : UTF8ToString($0), frames : $1, frameMs : $2, runner : !!$3, runnerX : $4,
                                     gems : $5});
        },
        scene.c_str(), static_cast<int>(Time::frameCount()), gWindow->MedianFrameMs(), runner ? 1 : 0, runnerX, gems);
}

// The browser knows whether it is online; a page has no network interfaces to look at
bool BrowserOnline() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }

void Frame() {
    if (!gWindow->Frame()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (gWindow->ticks() % kReportEvery == 1) Report();
}

std::string Value(const std::string& arg, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    return arg.rfind(prefix, 0) == 0 ? arg.substr(prefix.size()) : std::string();
}

} // namespace

// Called by the page once the browser's storage has been read into /data
extern "C" EMSCRIPTEN_KEEPALIVE void velmoro_start() {
    WindowOptions wo;
    wo.seed = gOptions.seed;
    gWindow = std::make_unique<WindowHost>(wo);
    if (!gWindow->ok()) {
        Log::Error("velmoro: no canvas to draw on");
        return;
    }
    gOptions.headless = false;
    Reachability::SetProbe(BrowserOnline);
    if (!SaveStore::Default().Open(kDataDir)) return;
    if (gFresh) SaveStore::Default().Clear();
    if (!game::Setup(gOptions)) return;
    art::PaintArtBook(art::ArtDetail::SizesOnly);
    gWindow->SetAds(std::dynamic_pointer_cast<SimulatedAds>(AdsSdk::Get()));
    if (!Runtime::Get().LoadSceneNow(0)) return;
    if (!gOptions.scene.empty()) SceneManager::LoadScene(gOptions.scene);
    // 0 frames per second: one Frame() per animation frame
    emscripten_set_main_loop(Frame, 0, 0);
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fresh") gFresh = true;
        else if (!Value(a, "ads").empty()) gOptions.ads = Value(a, "ads");
        else if (!Value(a, "consent").empty()) gOptions.consent = Value(a, "consent");
        else if (!Value(a, "analytics").empty()) gOptions.analytics = Value(a, "analytics");
        else if (!Value(a, "scene").empty()) gOptions.scene = Value(a, "scene");
        else if (!Value(a, "seed").empty()) gOptions.seed = std::strtoull(Value(a, "seed").c_str(), nullptr, 10);
        else Log::Error("velmoro: unknown setting \"" + a + "\"");
    }
    // Read the persistent storage before the store opens; the page stays alive after main returns
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(true, function(err) {
            if (err) console.error('velmoro: cannot read browser storage: ' + err);
            Module.ccall('velmoro_start', null, [], []);
        });
    });
    return 0;
}
