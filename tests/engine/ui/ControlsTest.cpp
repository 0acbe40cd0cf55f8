/*
 * Presses, taps and sets UI controls through the UiTest fixture and checks what their listeners
 * hear and what the controls then show. Buttons are used both by a direct Press() and by a tap
 * that goes through the pointer path, sliders by SetValue and by taps on the bar. The last test
 * looks for such state in the text of a scene dump.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/SceneDump.h"

using namespace velmoro;
using velmoro::test::UiTest;

TEST_F(UiTest, RemoveAllListenersDropsOnlyCodeAddedOnes) {
    std::vector<std::string> calls;
    int clicks = 0;
    // The click counter passed here acts as a persistent listener: it is the second one counted at
    // the end and goes on counting after RemoveAllListeners.
    auto button = MakeButton("Get", canvas->transform(), {0, 0}, {100, 100}, &clicks);
    button->onClick.AddListener([&] { calls.push_back("code 1"); });
    ListenerId second = button->onClick.AddListener([&] { calls.push_back("code 2"); });
    button->onClick.AddPersistentListener([&] { calls.push_back("scene"); });
    button->onClick.RemoveListener(second);
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "code 1"}));

    // A listener that replaces the code-added listeners (as a screen refreshing its cells does):
    // the replaced one does not run in this click, the new one runs from the next
    calls.clear();
    button->onClick.RemoveAllListeners();
    // This listener removes itself while it is running, so the event must bear a change of its
    // list in the middle of a call.
    button->onClick.AddListener([&] {
        calls.push_back("refresh");
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] { calls.push_back("new"); });
    });
    button->onClick.AddListener([&] { calls.push_back("stale"); });
    Tap(At({0, 0}));
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "refresh", "scene", "new"}));
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 2);
    EXPECT_EQ(button->onClick.listenerCount(), 1);
}

namespace {

class Counter : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

} // namespace

TEST_F(UiTest, ListenerBoundToAnObjectDoesNothingOnceItIsGone) {
    int clicks = 0;
    auto button = MakeButton("Go", canvas->transform(), {0, 0}, {100, 100}, &clicks);
    auto target = GameObject::Create("Target");
    auto counter = target->AddComponent<Counter>();
    // Bound as object and member function, the event can tell that the object is gone; a lambda
    // with a captured pointer would hide that from it.
    button->onClick.AddListener(counter.get(), &Counter::Hit);
    button->Press();
    EXPECT_EQ(counter->hits, 1);
    Destroy(target);
    host.Step();
    button->Press();   // must not touch the destroyed counter
    EXPECT_EQ(clicks, 2);
}

// The normalized value is (value - min) / (max - min): for 4 in [-10, 10] it is 14 / 20 = 0.7. An
// empty range such as [5, 5] gives 0 instead of dividing by zero. Whole numbers round 3.6 to 4.
TEST_F(UiTest, SliderClampsItsValueAndReportsOnlyChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set, value, normalized;
    } cases[] = {
        {-10, 10, false, 4, 4, 0.7f},
        {-10, 10, false, 25, 10, 1},
        {-10, 10, false, -11, -10, 0},
        {0, 1, false, 0.25f, 0.25f, 0.25f},
        {0, 10, true, 3.6f, 4, 0.4f},
        {5, 5, false, 7, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "] set " << c.set);
        auto rt = MakeRect("Bar", canvas->transform(), {0, 0}, {400, 40});
        auto fill = MakeRect("Fill", rt->transform(), {0, 0}, {0, 0});
        fill->SetAnchors({0, 0}, {1, 1});
        auto slider = rt->gameObject().AddComponent<Slider>();
        slider->fillRect = fill;
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        std::vector<float> reported;
        // Added after the range is set, so changes made by the range itself are not in the list. A
        // value already in place brings no report, hence at most one below.
        slider->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
        slider->SetValue(c.set);
        slider->SetValue(c.set);   // the same value again: no second report
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized);
        EXPECT_FLOAT_EQ(fill->anchorMax().x, c.normalized);
        EXPECT_LE(reported.size(), 1u);
        rt->gameObject().SetActive(false);
    }
}

TEST_F(UiTest, SliderFollowsThePointerOnlyWhileInteractable) {
    auto rt = MakeRect("Gauge", canvas->transform(), {0, 0}, {400, 40});   // x 340..740
    // The Image gives the pointer something to hit on the bar. The tap at 440 is 100 of 400 units
    // in, so 0.25; the one at 640 would give 0.75.
    rt->gameObject().AddComponent<Image>();
    auto slider = rt->gameObject().AddComponent<Slider>();
    Tap({440, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    slider->SetInteractable(false);
    Tap({640, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

TEST_F(UiTest, SceneDumpShowsWhatTheScreenShows) {
    auto label = MakeRect("Count", canvas->transform(), {10, 20}, {80, 40})->gameObject().AddComponent<TextLabel>();
    label->text = "x3";
    int clicks = 0;
    MakeButton("Deal", canvas->transform(), {0, 0}, {10, 10}, &clicks)->SetInteractable(false);
    auto bar = MakeImage("Bar", canvas->transform(), {0, 0}, {10, 10});
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.25f);
    bar->sprite = Assets::GetSprite("frame/2");
    // 0.6 is not exact in a float and would gain stray digits if widened to double, so the dump
    // has to write it short.
    bar->gameObject().AddComponent<CanvasGroup>()->alpha = 0.6f;

    std::string dump = DumpScenes().dump();
    for (const char* shown : {R"("text":"x3")", R"("interactable":false)", R"("fillAmount":0.25)",
                              R"("sprite":"frame/2")", R"("alpha":0.6)", R"("anchoredPosition":[10.0,20.0])"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown;
}
