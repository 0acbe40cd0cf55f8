// velmoro in a browser: the window host stepped once per animation frame, the save store on the
// browser's persistent storage mounted at /data. Settings come from the page's address
// (?ads=fill=1,latency=0&seed=3&consent=obtained&fresh), which the page passes as arguments; one
// the game does not understand keeps its default and is said on the page. The page's own side
// (taking the store, flushing it when hidden, messages) is web/page.js.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <emscripten.h>

#include "game/art/ArtBook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/path/SplineFollower.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/SystemPreferences.h"
#include "engine/render/SdlLocales.h"
#include "engine/render/WindowHost.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/AdsSettings.h"
#include "engine/sdk/ConsentSimulated.h"
#include "engine/sdk/MessagingSimulated.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/Finger.h"
#include "game/core/SaveKeys.h"
#include "game/launch/Launch.h"

using namespace velmoro;

namespace {

constexpr const char* kDataDir = "/data";
constexpr int kReportEvery = 10;   // frames between reports to the page

std::unique_ptr<WindowHost> gWindow;
game::LaunchOptions gOptions;
bool gFresh = false;

// A line on the page (and in the log) that the player should see
void Notice(const std::string& text) {
    Log::Info(text);
    EM_ASM({ if (Module.showNotice) Module.showNotice(UTF8ToString($0)); }, text.c_str());
}

// Start-up has failed: the page shows why and what to do instead of a black canvas
void Fail(const std::string& reason) {
    EM_ASM({ if (Module.showError) Module.showError(UTF8ToString($0)); }, reason.c_str());
}

// The scale of the card viewer's picture while the viewer is up, else 0
float ViewerZoom() {
    auto viewer = GameObject::Find("CardViewer");
    if (!viewer || !viewer->activeInHierarchy()) return 0.0f;
    Transform* picture = bot::FindChild(viewer->transform(), "Picture");
    return picture ? picture->localScale().x : 0.0f;
}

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
    int cards = 0;   // the player's, as saved
    for (const auto& r : SaveKeys::CardDBs.LoadOr({}))
        for (int n : r.currentCardAmount) cards += n;
    EM_ASM(
        {
            if (Module.onGameReport)
                Module.onGameReport({scene : UTF8ToString($0), frames : $1, frameMs : $2, runner : !!$3, runnerX : $4,
                                     gems : $5, cards : $6, viewerZoom : $7});
        },
        scene.c_str(), static_cast<int>(Time::frameCount()), gWindow->MedianFrameMs(), runner ? 1 : 0, runnerX, gems,
        cards, ViewerZoom());
}

// The browser knows whether it is online; a page has no network interfaces to look at
bool BrowserOnline() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }

void Frame() {
    if (!gWindow->Frame()) {
        emscripten_cancel_main_loop();
        return;
    }
    // Every few frames, and at once on a new scene's first frame (the page times its arrival)
    static int reportedScene = -1;
    const int scene = SceneManager::GetActiveScene().buildIndex;
    if (gWindow->ticks() % kReportEvery == 1 || scene != reportedScene) {
        reportedScene = scene;
        Report();
    }
}

// "--name=value" → value; nullopt when arg is another setting
std::optional<std::string> Value(const std::string& arg, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
    if (arg == std::string("--") + name) return std::string();
    return std::nullopt;
}

// Digits only, within 64 bits
std::optional<uint64_t> ParseSeed(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The address's settings into gOptions. A value the game cannot use keeps the default, with a line
void ReadSettings(const std::vector<std::string>& args) {
    const game::LaunchOptions defaults;
    for (const std::string& a : args) {
        const std::string shown = "?" + a.substr(a.rfind("--", 0) == 0 ? 2 : 0);
        std::string why;
        if (a == "--fresh" || a == "--fresh=1") {
            gFresh = true;
        } else if (auto ads = Value(a, "ads")) {
            if (ParseAdsSettings(*ads, &why)) gOptions.ads = *ads;
            else Notice("Setting " + shown + " not understood (" + why + "): the default ad network is used.");
        } else if (auto consent = Value(a, "consent")) {
            if (ParseConsentPolicy(*consent)) gOptions.consent = *consent;
            else Notice("Setting " + shown + " not understood (expected required, obtained, not-required or error): consent is \"" +
                        defaults.consent + "\".");
        } else if (auto analytics = Value(a, "analytics")) {
            if (ParseAnalyticsAvailability(*analytics)) gOptions.analytics = *analytics;
            else Notice("Setting " + shown + " not understood (expected ok or unavailable): analytics is \"" +
                        defaults.analytics + "\".");
        } else if (auto seed = Value(a, "seed")) {
            if (auto s = ParseSeed(*seed)) gOptions.seed = *s;
            else Notice("Setting " + shown + " is not a whole number: the seed is " + std::to_string(defaults.seed) + ".");
        } else if (auto scene = Value(a, "scene")) {
            gOptions.scene = *scene;   // checked once the scenes are known
        } else {
            Notice("Setting " + shown + " is not one the game knows: it is left out.");
        }
    }
}

} // namespace

// Where the UI object at `path` ("CollectionBook/Cell0/Button": an object, then descendants by
// name; a name alone may also be a button that can be pressed) is on the screen, as fractions of the game's area from its top-left: "x y width height",
// or "" while it is not shown. The page test touches what it finds.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmoro_where(const char* path) {
    static std::string answer;
    answer.clear();
    std::string rest = path;
    const size_t slash = rest.find('/');
    // A name alone is first looked for as a button that can be pressed (several may share it)
    auto button = slash == std::string::npos ? bot::FindButton(rest) : Ref<Button>{};
    auto root = button ? Ref<GameObject>(&button->gameObject()) : GameObject::Find(rest.substr(0, slash));
    Transform* at = root ? &root->transform() : nullptr;
    for (size_t from = slash; at && from != std::string::npos;) {
        const size_t next = rest.find('/', from + 1);
        at = bot::FindChild(*at, rest.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1));
        from = next;
    }
    if (!at || !at->gameObject().activeInHierarchy()) return answer.c_str();
    auto rect = at->gameObject().GetComponent<RectTransform>();
    if (!rect) return answer.c_str();
    const Rect r = rect->screenRect();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    char text[96];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", r.x / w, 1.0f - (r.y + r.height) / h, r.width / w,
                  r.height / h);
    answer = text;
    return answer.c_str();
}

// Called by the page once this tab owns the store and the browser's storage has been read into
// /data (or, without storage, /data is memory only and the page has said so)
extern "C" EMSCRIPTEN_KEEPALIVE void velmoro_start() {
    LogCapture log;
    const auto failed = [&log](const std::string& what) {
        std::string reason;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) reason = line.text;
        Fail(what + (reason.empty() ? "" : "\n" + reason));
    };
    WindowOptions wo;
    wo.seed = gOptions.seed;
    gWindow = std::make_unique<WindowHost>(wo);
    if (!gWindow->ok()) return failed("The game cannot draw in this browser (no WebGL or canvas).");
    gOptions.headless = false;
    Reachability::SetProbe(BrowserOnline);
    // The page's motion preference (the browser's language reaches SDL's locales by itself)
    SystemPreferences::SetLocaleSource(SdlPreferredLocales);
    SystemPreferences::SetPrefersReducedMotion(
        EM_ASM_INT({ return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0; }) != 0);
    if (!SaveStore::Default().Open(kDataDir)) return failed("The saved game cannot be opened.");
    if (gFresh) SaveStore::Default().Clear();
    if (!game::Setup(gOptions)) return failed("The game's content did not load.");
    if (!gOptions.scene.empty() && SceneManager::BuildIndexOf(gOptions.scene) < 0) {
        Notice("Setting ?scene=" + gOptions.scene + " names no scene: the game starts as usual.");
        gOptions.scene.clear();
    }
    art::PaintArtBook(art::ArtDetail::SizesOnly);
    gWindow->SetAds(std::dynamic_pointer_cast<SimulatedAds>(AdsSdk::Get()));
    if (!Runtime::Get().LoadSceneNow(0)) return failed("The first screen did not load.");
    if (!gOptions.scene.empty()) SceneManager::LoadScene(gOptions.scene);
    // 0 frames per second: one Frame() per animation frame
    emscripten_set_main_loop(Frame, 0, 0);
}

int main(int argc, char** argv) {
    ReadSettings(std::vector<std::string>(argv + 1, argv + argc));
    // The page takes the store for this tab, reads it, then calls velmoro_start; the page stays
    // alive after main returns
    EM_ASM({ Module.openStore(function() { Module.ccall('velmoro_start', null, [], []); }); });
    return 0;
}
