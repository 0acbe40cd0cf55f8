/*
 * Checks the start-up screen frame by frame: its percent text, its bar and the moment it lets the
 * next scene in. A probe that survives scene loads records what the frames showed, and the
 * recording is examined after the next scene has arrived. It splits into the loading part, the
 * climb to 100.0% and the wait for activation, whose length depends on whether the simulated
 * network has an ad. A locale with decimal commas is set meanwhile, so text formatted through the
 * global locale would be noticed.
 */
#include <locale>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "engine/core/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/ui/Ui.h"
#include "game/flow/LoadingManager.h"

using namespace velmoro;
using namespace velmoro::test;

namespace {

// A locale that writes decimals with a comma, for as long as it lives
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
};
// The locale is global to the process, so the earlier one is kept and put back when the object
// goes out of scope, even after a failed assertion returns early.
class CommaLocale {
  public:
    // The new locale object takes over the facet and deletes it with its last copy, so the new
    // here needs no delete.
    CommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimal))) {}
    ~CommaLocale() { std::locale::global(previous_); }

  private:
    std::locale previous_;
};

// The start-up screen as one frame left it
struct BootFrame {
    int64_t frame;
    double realtime;
    float alpha;
    float slider;
    std::string percent;
    std::string version;
};

// Turns the text into whole tenths by dropping everything but digits: "30.0%" gives 300 and
// "100.0%" gives 1000. This relies on there being exactly one decimal. Text without digits would
// make stoi throw.
int Tenths(const std::string& percent) {
    std::string digits;
    for (char c : percent)
        if (c >= '0' && c <= '9') digits += c;
    return std::stoi(digits);
}

struct BootCase {
    const char* name;
    const char* network;
    double secondsToActivation; // from the load's activation point
    int appOpenShows;
    // At 50 frames a second the frame times of the climb's second add up to a hair under one
    float frameDt = 1.0f / 60.0f;
};

class BootLoadingTest : public ::testing::TestWithParam<BootCase> {
  protected:
    HeadlessHost host{11};
    LogCapture log;
    SceneArrivals arrivals;
    std::shared_ptr<SimulatedAds> sim;
    Ref<LoadingManager> manager;
    std::vector<BootFrame> frames;

    // The boot scene's scene data: the ad service, then the start-up screen wired to the manager
    void BuildBoot(const char* network) {
        CreateAdService(network, sim);
        manager = GameObject::Create("LoadingManager")->AddComponent<LoadingManager>();
        auto canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        manager->canvasGroup = canvas->AddComponent<CanvasGroup>();
        // Starts invisible, so the alpha of 1 checked later must come from the manager.
        manager->canvasGroup->alpha = 0;
        auto bar = GameObject::Create("ProgressBar", canvas);
        bar->AddComponent<RectTransform>();
        manager->progressBar = bar->AddComponent<Slider>();
        auto label = [&](const char* name, const char* text) {
            auto go = GameObject::Create(name, canvas);
            go->AddComponent<RectTransform>();
            auto l = go->AddComponent<TextLabel>();
            l->text = text;
            return l;
        };
        manager->progressText = label("ProgressText", "0.0%");
        manager->versionText = label("VersionText", "");
    }
};

} // namespace

// Values round to the nearest tenth of a percent: 0.0004 is 0.04% and shows 0.0%, while 0.0006 is
// 0.06% and shows 0.1%. Close to the end, 0.9996 already reads 100.0%, so the text can be full
// before the fraction is.
TEST(LoadingManagerPercent, HasOneDecimalAndAPointWhateverTheLocale) {
    CommaLocale comma;
    struct Case {
        float fraction;
        const char* text;
    } cases[] = {
        {0.0f, "0.0%"},      {0.3f, "30.0%"},   {0.6f, "60.0%"},   {0.9f, "90.0%"},     {0.125f, "12.5%"},
        {0.12345f, "12.3%"}, {0.0004f, "0.0%"}, {0.0006f, "0.1%"}, {0.9996f, "100.0%"}, {1.0f, "100.0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadingManager::FormatPercent(c.fraction), c.text) << c.fraction;
}

TEST_P(BootLoadingTest,
       PercentClimbsToHundredInOneRealSecondThenTheNextSceneActivatesOnAnAdOrAfterFiveSeconds) {
    const BootCase& c = GetParam();
    CommaLocale comma;
    host.SetFrameDt(c.frameDt);
    SceneManager::SetBuildOrder({{"BootScene", [&] { BuildBoot(c.network); }}, {"NextScene", [] {}}});
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    SurvivingProbe()->late = [this] {
        // The reference turns false once the boot scene is gone, which ends the recording there.
        if (!manager) return;
        frames.push_back({Time::frameCount(), Time::realtimeSinceStartup(), manager->canvasGroup->alpha,
                          manager->progressBar->value(), manager->progressText->text,
                          manager->versionText->text});
    };
    ASSERT_TRUE(host.RunUntil([&] { return arrivals.Has("NextScene"); }, 60 * 10));
    const Arrival& arrival = arrivals.list.back();
    host.Step();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].version, "Ver. " + Application::version());

    const std::regex oneDecimal(R"(\d{1,3}\.\d%)");
    for (auto& f : frames)
        EXPECT_TRUE(std::regex_match(f.percent, oneDecimal)) << f.percent;

    // While loading: the load's own progress; from the activation point: a climb to 100.0 %
    size_t k0 = 0;
    // Finds the first frame with the bar at 0.9 or more. Earlier frames show the load's own
    // progress, and the climb begins here.
    while (k0 < frames.size() && frames[k0].slider < 0.9f)
        ++k0;
    ASSERT_LT(k0, frames.size());
    // Runs of equal text are folded into one entry, so it doesn't matter how many frames a value
    // stayed on screen.
    std::vector<std::string> loading;
    for (size_t i = 0; i < k0; ++i)
        if (loading.empty() || loading.back() != frames[i].percent) loading.push_back(frames[i].percent);
    EXPECT_EQ(loading, (std::vector<std::string>{"0.0%", "30.0%", "60.0%"}));
    EXPECT_FLOAT_EQ(frames[k0].alpha, 1.0f);
    // Tests the prefix "90." and leaves the tenth open, since this frame may already have climbed
    // a little.
    EXPECT_EQ(frames[k0].percent.rfind("90.", 0), 0u) << frames[k0].percent;

    const double dt = host.frameDt();
    const double zero = frames[k0].realtime - dt; // the frame before the first climbing one
    size_t hundred = k0;
    while (hundred < frames.size() && frames[hundred].percent != "100.0%")
        ++hundred;
    ASSERT_LT(hundred, frames.size());
    // One frame of tolerance is needed because the text can change only on a frame: about 0.017 s
    // at 60 frames a second, 0.02 s at 50.
    EXPECT_NEAR(frames[hundred].realtime - zero, 1.0, dt + 1e-6);
    // Compared as numbers, since as text "100.0%" would sort before "99.9%".
    for (size_t i = k0 + 1; i < frames.size(); ++i)
        EXPECT_GE(Tenths(frames[i].percent), Tenths(frames[i - 1].percent));
    for (size_t i = hundred; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].percent, "100.0%");

    // Measured from the same zero as the climb. The five seconds without an ad therefore include
    // the climb's one second and aren't added to it.
    EXPECT_NEAR(arrival.realtime - zero, c.secondsToActivation, dt + 1e-6);
    if (c.appOpenShows > 0) {
        // The probe reads in LateUpdate, before the end of the frame carries out the load, so the
        // full text and the arrival can share a frame number.
        EXPECT_EQ(arrival.frame, frames[hundred].frame) << "activates on the first full frame";
    }
    // On arrival the ad service is asked for the app-open ad, which only a loaded ad answers
    EXPECT_EQ(log.Count("Showing app open ad."), c.appOpenShows);
    // A shown ad is still open at this point and keeps the runtime paused; without an ad nothing
    // pauses it.
    EXPECT_EQ(Runtime::Get().paused(), c.appOpenShows > 0);
}

// The third row repeats the first at 0.02 s a frame, so the climb is also tested where the summed
// frame times fall just short of a second.
INSTANTIATE_TEST_SUITE_P(Network, BootLoadingTest,
                         ::testing::Values(BootCase{"AppOpenAdShowable", "fill=1,latency=0", 1.0, 1},
                                           BootCase{"NoAdEver", "fill=0", 5.0, 0},
                                           BootCase{"AppOpenAdShowableAt50Fps", "fill=1,latency=0", 1.0, 1, 0.02f}),
                         [](const auto& info) { return std::string(info.param.name); });
