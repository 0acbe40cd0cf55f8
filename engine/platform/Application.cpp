#include "engine/platform/Application.h"

#include <atomic>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/platform/Log.h"

extern char** environ;

namespace velmoro {
namespace {
int gTargetFps = -1;
std::vector<std::string> gUrls;
bool gOpenEnabled = false;
std::atomic<bool> gPauseRequested{false};
} // namespace

std::string Application::version() {
#ifdef VELMORO_VERSION
    return VELMORO_VERSION;
#else
    return "0.0.0";
#endif
}
std::string Application::identifier() { return "com.brindlewick.velmoro"; }
int Application::targetFrameRate() { return gTargetFps; }
void Application::SetTargetFrameRate(int fps) { gTargetFps = fps; }

void Application::OpenURL(const std::string& url) {
    gUrls.push_back(url);
    Log::Info("open url: " + url);
    if (!gOpenEnabled) return;
#ifdef __EMSCRIPTEN__
    // In a browser: a new tab (the text is passed as a string, never as script)
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
    // posix_spawnp with an argument vector: the URL can never be read as shell syntax
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Error("open url: no opener (xdg-open) available");
        return;
    }
    // Reap it without waiting for the browser
    waitpid(pid, nullptr, WNOHANG);
#endif
}

const std::vector<std::string>& Application::openedURLs() { return gUrls; }
void Application::SetOpenURLEnabled(bool enabled) { gOpenEnabled = enabled; }

void Application::RequestPause(bool paused) { gPauseRequested = paused; }
bool Application::pauseRequested() { return gPauseRequested; }

void Application::Reset() {
    gTargetFps = -1;
    gUrls.clear();
    gPauseRequested = false;
}

} // namespace velmoro
