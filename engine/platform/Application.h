#pragma once
#include <string>
#include <vector>

namespace velmoro {

// The app as the platform sees it: version, package identifier, URLs, pause state
class Application {
public:
    static std::string version();      // from the build
    static std::string identifier();   // package identifier
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Hands the URL to the desktop's opener (no shell is involved: the URL is one argument);
    // headless or without an opener it is only logged. Every URL is recorded for tests.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
    static void SetOpenURLEnabled(bool enabled);   // off: record and log only (headless)

    // Full-screen content (an ad, a form, a dialog) or a lost window focus asks for a pause; the
    // frame loop carries it out at the end of the current frame and sends OnApplicationPause
    static void RequestPause(bool paused);
    static bool pauseRequested();

    static void Reset();
};

} // namespace velmoro
