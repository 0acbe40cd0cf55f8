/*
 * Drives the real window host with made-up SDL events and checks what the game sees of them. The
 * helpers only put events in SDL's queue; nothing happens until window->Frame() takes them out and
 * runs a frame, so each test alternates between pushing and framing. Window coordinates have y
 * down and screen coordinates y up, at two screen pixels to one window pixel inside the letterbox.
 * Pause state, touches and the offline switch are read from the engine's global state, not from
 * the window.
 */
#include <filesystem>
#include <mutex>

#include <unistd.h>

#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Reachability.h"
#include "engine/render/WindowHost.h"
#include "engine/sdk/AdsSettings.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "tests/support/TempStore.h"

using namespace velmoro;

namespace {

// A hidden window on SDL's dummy video driver (the tests' environment sets it), wider than 9:16 so
// the game sits in a 540×960 box with bars left and right
class WindowHostTest : public ::testing::Test {
protected:
    static WindowOptions Options() {
        WindowOptions o;
        // At 960 high a 9:16 picture is 540 wide, which leaves (1000 - 540) / 2 = 230 for the bar
        // on each side.
        o.width = 1000;
        o.height = 960;
        o.hidden = true;
        o.audio = false;
        return o;
    }
    // The window is already made by its member initialiser when this runs; a failed one stops the
    // test before its body.
    void SetUp() override { ASSERT_TRUE(window->ok()) << SDL_GetError(); }

    // Motion and button events are different members of SDL's event union, so the type decides
    // which one is filled in. The rest stays zero, and so the event isn't marked as coming from a
    // touch.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // A finger on a touch screen, at fractions of the window
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    static void WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    }

    // Tests that need other options assign a new host here before they push any events.
    std::unique_ptr<WindowHost> window = std::make_unique<WindowHost>(Options());
};

} // namespace

TEST_F(WindowHostTest, MouseIsFingerZeroInTheGameScreenThroughTheLetterbox) {
    EXPECT_EQ(window->viewport(), glm::ivec4(230, 0, 540, 960));
    struct Case {
        glm::ivec2 window;
        glm::vec2 screen;
    } cases[] = {{{500, 480}, {540, 960}}, {{230, 0}, {0, 1920}}, {{770, 960}, {1080, 0}}, {{0, 240}, {0, 1440}}};
    // For x, take off the bar and double: (500 - 230) × 2 = 540. For y, double and flip: 1920 - 2
    // × 480 = 960. The last point lies in the left bar, and its x is held at 0 instead of going
    // negative.
    for (const Case& c : cases) EXPECT_EQ(window->WindowToScreen(glm::vec2(c.window)), c.screen);

    Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
    window->Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(540, 960));
    Mouse(SDL_MOUSEMOTION, 527, 480);
    // 27 window pixels to the right are 54 on the screen, from 540 to 594.
    window->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(594, 960));
    Mouse(SDL_MOUSEBUTTONUP, 527, 480);
    window->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Mouse(SDL_MOUSEMOTION, 600, 480);   // hovering is no touch
    window->Frame();
    window->Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowHostTest, ShiftAddsASecondFingerMirroredAboutTheCentreForAPinch) {
    // Pressed at screen x (530 - 230) × 2 = 600, so the mirrored finger is at 1080 - 600 = 480.
    Mouse(SDL_MOUSEBUTTONDOWN, 530, 480);   // 60 screen pixels right of the centre
    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    window->Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(480, 960));
    Mouse(SDL_MOUSEMOTION, 557, 480);   // spread: 114 pixels each side
    window->Frame();
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(654, 960));
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(426, 960));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // Letting go of Shift lifts the second finger alone; the mouse button is still down, so the
    // first stays and merely stops moving.
    Key(SDL_KEYUP, SDLK_LSHIFT);
    window->Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(WindowHostTest, TouchScreenFingersAreTouchesOfTheirOwnWithTheLowestFreeIds) {
    // Gives the ids in the order of the touch list, which need not be sorted.
    const auto ids = [] {
        std::vector<int> v;
        for (const Touch& t : Input::touches()) v.push_back(t.fingerId);
        return v;
    };
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    // SDL's own finger ids, 7 and 3, don't reach the game. The position is 0.527 × 1000 = 527
    // across and 0.25 × 960 = 240 down, which is (594, 1440) on the screen.
    Finger(SDL_FINGERDOWN, 3, 0.527f, 0.25f);
    window->Frame();
    ASSERT_EQ(ids(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(540, 960));
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(594, 1440));

    // While fingers are down, neither the pointer the system makes of them nor the mouse is a touch
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&synthetic);
    Mouse(SDL_MOUSEBUTTONDOWN, 600, 100);
    // Moves from 527 to 554 in the window, hence the 54 screen pixels of deltaPosition.
    Finger(SDL_FINGERMOTION, 3, 0.554f, 0.25f);
    window->Frame();
    ASSERT_EQ(ids(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, glm::vec2(54, 0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Mouse(SDL_MOUSEBUTTONUP, 600, 100);

    // The first finger lifted: the next one down takes its id, the second keeps its own
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    window->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.75f);
    window->Frame();
    window->Frame();
    // The new finger has the freed id 0 but stands last in the list, behind the older one.
    // GetTouch takes a place in the list, not an id, so GetTouch(1) below is the new finger.
    ASSERT_EQ(ids(), (std::vector<int>{1, 0}));
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(540, 480));

    Finger(SDL_FINGERUP, 3, 0.554f, 0.25f);
    Finger(SDL_FINGERUP, 9, 0.5f, 0.75f);
    // SDL copies an event when it is pushed, so the same one can be sent again.
    SDL_PushEvent(&synthetic);   // with no finger down, still no touch of its own
    window->Frame();
    window->Frame();
    window->Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowHostTest, FocusPausesTheAppF9TogglesOfflineAndF12SavesTheFrame) {
    WindowOptions o = Options();
    test::TempDir folder("velmoro-window");
    // The folder is part of the options, so it has to be set before the new host is made from
    // them.
    o.screenshotFolder = folder.path();
    window = std::make_unique<WindowHost>(o);
    window->Frame();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->Frame();
    EXPECT_TRUE(Runtime::Get().paused());
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->Frame();
    EXPECT_FALSE(Runtime::Get().paused());

    // Compared with the value found at the start, not with false; the second press also leaves the
    // switch as it was for other tests.
    bool before = Reachability::forcedOffline();
    Key(SDL_KEYDOWN, SDLK_F9);
    window->Frame();
    EXPECT_NE(Reachability::forcedOffline(), before);
    Key(SDL_KEYDOWN, SDLK_F9);
    window->Frame();
    EXPECT_EQ(Reachability::forcedOffline(), before);

    Key(SDL_KEYDOWN, SDLK_F12);
    window->Frame();
    int pictures = 0;
    // The folder is fresh, so a single png must come from the one key press.
    for (auto& entry : std::filesystem::directory_iterator(o.screenshotFolder))
        pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, 1);
}

TEST_F(WindowHostTest, EscapeQuitsWithoutAnotherGameFrame) {
    window->Frame();
    // Taken after a normal frame, so an unchanged count shows that the closing call ran no game
    // frame.
    const int64_t frames = Time::frameCount();
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_FALSE(window->Frame());
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(Time::frameCount(), frames);
}

TEST_F(WindowHostTest, ClickOnTheAdsCloseButtonClosesItAndNeverReachesTheGame) {
    auto settings = ParseAdsSettings("latency=0,duration=5");
    ASSERT_TRUE(settings);
    // Shared between the test and the window, so the test can ask the same object what is on
    // screen.
    auto ads = std::make_shared<SimulatedAds>(*settings);
    WindowOptions o = Options();
    o.ads = ads;
    window = std::make_unique<WindowHost>(o);
    ASSERT_TRUE(window->ok());

    std::mutex mutex;
    std::shared_ptr<InterstitialAd> ad;
    ads->LoadInterstitialAd("unit", {}, [&](std::shared_ptr<InterstitialAd> a, const std::optional<AdError>&) {
        std::lock_guard lock(mutex);
        ad = std::move(a);
    });
    for (int i = 0; i < 30; ++i) {
        // Called before the lock is taken: if the callback ran inside Frame on this thread,
        // holding the mutex here would deadlock.
        window->Frame();
        std::lock_guard lock(mutex);
        if (ad) break;
    }
    ASSERT_TRUE(ad);
    ad->Show();
    window->Frame();
    window->Frame();
    ASSERT_TRUE(ads->screen().showing);
    ASSERT_TRUE(Runtime::Get().paused());

    // The close button's centre, from the ad's y-down screen rect to window coordinates
    Rect b = ads->screen().closeButton;
    // Both systems have y down here, so there is no flip: halve, and add the bar to x. A centre at
    // (1000, 80) would be clicked at (730, 40).
    int x = 230 + static_cast<int>((b.x + b.width / 2) / 2), y = static_cast<int>((b.y + b.height / 2) / 2);
    // Someone at the window: without the button, the ad stays up; past its first second on screen
    // (when it takes no click) the button closes it
    const double shownAt = Time::realtimeSinceStartup();
    while (Time::realtimeSinceStartup() < shownAt + 1.1) window->Frame();
    EXPECT_TRUE(ads->screen().showing);
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    // Closing may take a few frames to lift the pause; the limit keeps a failure from hanging the
    // test.
    for (int i = 0; i < 5 && Runtime::Get().paused(); ++i) window->Frame();
    EXPECT_FALSE(ads->screen().showing);
    EXPECT_FALSE(Runtime::Get().paused());
    window->Frame();
    EXPECT_EQ(Input::touchCount(), 0) << "the click was the ad's, not a touch";
}
