/*
 * Drives SimulatedAds through a HeadlessHost that advances frames on demand, so that load answers,
 * show events and app pauses can be checked frame by frame. A typical test creates the host, then
 * the ads object, gets a loaded ad from LoadAndWire, shows it from inside Probe's Update and steps
 * the host until the app resumes. Answers arrive on another thread than the test's, so Recorder
 * and Holder guard what they keep with a mutex. Recorder tells what the ad side reported, Probe
 * what the game side went through.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

// What the network answered, with when and where it arrived
struct Answer {
    std::string what;
    int64_t frame;
    double realtime;
    bool onMain;
};

// Keeps the events in order of arrival. It has to be constructed on the test's main thread,
// because that is the thread onMain compares against.
class Recorder {
public:
    void Note(const std::string& what) {
        std::lock_guard lock(mutex_);
        answers_.push_back({what, Time::frameCount(), Time::realtimeSinceStartup(), std::this_thread::get_id() == main_});
    }
    // Returns a copy, so the caller can walk it without the lock while more answers come in.
    std::vector<Answer> answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& a : answers()) out.push_back(a.what);
        return out;
    }
    // Returns the first match, or null. The pointer leads into the vector and outlives the lock,
    // so use it only while no further Note can come: a growing vector would move the answers.
    const Answer* Find(const std::string& what) const {
        std::lock_guard lock(mutex_);
        for (auto& a : answers_)
            if (a.what == what) return &a;
        return nullptr;
    }

    // The handlers hold a plain pointer to this recorder, so it has to live as long as an event
    // can still arrive.
    FullScreenAdEvents Events() {
        FullScreenAdEvents e;
        e.OnAdFullScreenContentOpened = [this] { Note("opened"); };
        e.OnAdImpressionRecorded = [this] { Note("impression"); };
        e.OnAdPaid = [this](const AdValue&) { Note("paid"); };
        e.OnAdClicked = [this] { Note("clicked"); };
        e.OnAdFullScreenContentClosed = [this] { Note("closed"); };
        // The message becomes part of the name, so a test can check the exact error by comparing
        // strings.
        e.OnAdFullScreenContentFailed = [this](const AdError& err) { Note("failed: " + err.message); };
        return e;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
    std::thread::id main_ = std::this_thread::get_id();
};

// Counts game frames and pauses; runs a step inside a frame's Update when asked
struct Probe : Behaviour {
    int updates = 0, pauses = 0, resumes = 0;
    std::function<void()> once;
    std::function<void()> every;
    void Update() override {
        ++updates;
        // Runs before the one-time step, so in a frame that has both it sees the state from before
        // that step.
        if (every) every();
        // Taken out and cleared before the call, so the step may set a new one for the next frame.
        // A moved-from std::function has an unspecified value, hence the explicit null.
        if (auto f = std::move(once)) {
            once = nullptr;
            f();
        }
    }
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

AdsSettings Flags(const char* text) {
    std::string error;
    auto s = ParseAdsSettings(text, &error);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a bad text
    // the test goes on with default settings instead of reading an empty optional.
    EXPECT_TRUE(s) << error;
    return s.value_or(AdsSettings{});
}

// Keeps the answer to one load request. The callback captures this, so a holder must neither move
// nor die before its answer has come.
template <class Ad>
struct Holder {
    std::mutex mutex;
    std::shared_ptr<Ad> ad;
    std::optional<AdError> error;
    bool answered = false;
    AdLoadCallback<Ad> Callback(Recorder* rec = nullptr) {
        return [this, rec](std::shared_ptr<Ad> a, const std::optional<AdError>& e) {
            // Noted before answered is set, so whoever sees Answered() return true also finds the
            // note. It happens outside this lock, as the recorder has its own.
            if (rec) rec->Note(a ? "loaded" : "load failed");
            std::lock_guard lock(mutex);
            ad = std::move(a);
            error = e;
            // Set under the same lock as ad and error, so a reader that sees true finds both
            // complete.
            answered = true;
        };
    }
    bool Answered() {
        std::lock_guard lock(mutex);
        return answered;
    }
};

// Loads one full-screen ad of `format` and shows it, with the recorder on its events
struct ShownAd {
    // The base class is enough for CanShowAd; it is null when the load was not filled, and show
    // must not be called then.
    std::shared_ptr<FullScreenAd> ad;
    // Hides that the rewarded formats take a reward handler in Show and the others do not.
    std::function<void()> show;
};

ShownAd LoadAndWire(SimulatedAds& sim, HeadlessHost& host, AdFormat format, Recorder& rec) {
    ShownAd out;
    // Refers to rec, and show keeps a copy of it, so the recorder must outlive the last reward.
    auto onReward = [&rec](const AdReward&) { rec.Note("reward"); };
    auto wire = [&](auto& holder) {
        // Must finish before the case block ends, because the load callback writes into a holder
        // that is local to that block.
        EXPECT_TRUE(host.RunUntil([&] { return holder.Answered(); }, 600));
        std::lock_guard lock(holder.mutex);
        out.ad = holder.ad;
        // Wired after the load and before any show, so no full-screen event can be missed.
        if (holder.ad) holder.ad->SetEvents(rec.Events());
    };
    switch (format) {
    case AdFormat::Interstitial: {
        Holder<InterstitialAd> h;
        sim.LoadInterstitialAd("unit", {}, h.Callback());
        wire(h);
        // Shares ownership, so the ad lives on in show after the holder is gone.
        auto ad = h.ad;
        out.show = [ad] { ad->Show(); };
        break;
    }
    case AdFormat::AppOpen: {
        Holder<AppOpenAd> h;
        sim.LoadAppOpenAd("unit", {}, h.Callback());
        wire(h);
        auto ad = h.ad;
        out.show = [ad] { ad->Show(); };
        break;
    }
    case AdFormat::Rewarded: {
        Holder<RewardedAd> h;
        sim.LoadRewardedAd("unit", {}, h.Callback());
        wire(h);
        auto ad = h.ad;
        out.show = [ad, onReward] { ad->Show(onReward); };
        break;
    }
    // Meant for RewardedInterstitial; any other format added later would land here too.
    default: {
        Holder<RewardedInterstitialAd> h;
        sim.LoadRewardedInterstitialAd("unit", {}, h.Callback());
        wire(h);
        auto ad = h.ad;
        out.show = [ad, onReward] { ad->Show(onReward); };
        break;
    }
    }
    return out;
}

} // namespace

TEST(SimulatedAds, AnswersArriveOnTheWorkerAtTheStartOfTheFrameTheyFallDue) {
    HeadlessHost host(3);
    SimulatedAds sim(Flags("latency=0.5"));
    Recorder rec;
    auto probe = GameObject::Create("probe")->AddComponent<Probe>();
    Holder<InterstitialAd> h;
    sim.LoadInterstitialAd("unit", {}, h.Callback(&rec));

    int64_t seenInUpdate = -1;
    // Remembers the first frame whose game code could see the answer. If the answer came after
    // Update, this would be one frame later than the frame it was noted in.
    probe->every = [&] {
        if (seenInUpdate < 0 && h.Answered()) seenInUpdate = Time::frameCount();
    };
    host.Step(60);
    const Answer* a = rec.Find("loaded");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->onMain);
    // Jitter keeps it within ±25 % of the mean latency, and it is there before that frame's game code
    EXPECT_GE(a->realtime, 0.375);
    // The latest due time is 0.5 × 1.25 = 0.625 s, and an answer waits for the start of a frame,
    // so one frame is added. The lower bound is 0.5 × 0.75 = 0.375 s and needs no slack.
    EXPECT_LE(a->realtime, 0.625 + host.frameDt());
    EXPECT_EQ(a->frame, seenInUpdate);
}

TEST(SimulatedAds, TheSameSeedReplaysEveryAnswerInTheSameFrame) {
    // Builds everything anew, so the seed is the only thing that differs between runs.
    auto run = [](uint64_t seed) {
        HeadlessHost host(seed);
        SimulatedAds sim(Flags("fill=0.5,latency=1"));
        Recorder rec;
        // Each holder is allocated on its own because the callbacks keep a reference to it, which
        // a growing vector of plain holders would break.
        std::vector<std::unique_ptr<Holder<RewardedAd>>> holders;
        for (int i = 0; i < 30; ++i) {
            holders.push_back(std::make_unique<Holder<RewardedAd>>());
            auto& h = *holders.back();
            sim.LoadRewardedAd("unit", {}, [&rec, &h, i](std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& e) {
                // The index makes the comparison catch a changed order as well as a changed fill;
                // with jitter, a later request may be answered first.
                rec.Note(std::to_string(i) + (ad ? " filled" : " empty"));
                h.Callback()(std::move(ad), e);
            });
            host.Step();
        }
        // The last request may take up to 1 × 1.25 s, so frames go on after the loop. The size
        // check below confirms that all 30 answers came in.
        host.Step(120);
        std::vector<std::pair<std::string, int64_t>> out;
        for (auto& a : rec.answers()) out.emplace_back(a.what, a.frame);
        return out;
    };
    auto first = run(11);
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
}

TEST(SimulatedAds, FullScreenAdPausesTheAppUntilTheViewerIsDone) {
    struct Case {
        AdFormat format;
        const char* flags;
        double secondsOnScreen;   // an upper bound when the viewer closes early
        bool closedEarly;
        bool rewarded;
    } cases[] = {
        {AdFormat::Interstitial, "latency=0", 5.0, false, false},
        {AdFormat::AppOpen, "latency=0", 5.0, false, false},
        {AdFormat::Rewarded, "latency=0", 15.0, false, true},
        {AdFormat::RewardedInterstitial, "latency=0", 15.0, false, true},
        {AdFormat::Rewarded, "latency=0,viewer=close", 1.0, true, false},
        {AdFormat::Interstitial, "latency=0,duration=2", 2.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AdFormatName(c.format)) + " " + c.flags);
        HeadlessHost host(5);
        SimulatedAds sim(Flags(c.flags));
        Recorder rec;
        auto probe = GameObject::Create("probe")->AddComponent<Probe>();
        ShownAd shown = LoadAndWire(sim, host, c.format, rec);
        ASSERT_TRUE(shown.ad && shown.ad->CanShowAd());

        double shownAt = 0;
        // Shown from inside Update, so the test can tell that the current frame is still finished
        // before the pause takes hold.
        probe->once = [&] {
            shownAt = Time::realtimeSinceStartup();
            shown.show();
        };
        int updatesBefore = probe->updates;
        host.Step();
        // The frame that showed it ran to its end; then nothing runs while the ad is up
        EXPECT_EQ(probe->updates, updatesBefore + 1);
        EXPECT_TRUE(Runtime::Get().paused());
        EXPECT_EQ(probe->pauses, 1);
        // Showing uses the ad up at once, not only when it closes.
        EXPECT_FALSE(shown.ad->CanShowAd());
        EXPECT_TRUE(sim.screen().showing);
        // Time goes on for the ad while the game stands still: 30 more steps must not add a single
        // Update.
        host.Step(30);
        EXPECT_TRUE(Runtime::Get().paused());
        EXPECT_EQ(probe->updates, updatesBefore + 1);

        ASSERT_TRUE(host.RunUntil([&] { return !Runtime::Get().paused(); }, 60 * 20));
        EXPECT_EQ(probe->resumes, 1);
        // One Update is the frame that showed the ad, the other the frame in which the app
        // resumed, where RunUntil stops.
        EXPECT_EQ(probe->updates, updatesBefore + 2);
        EXPECT_FALSE(sim.screen().showing);

        std::vector<std::string> expected = {"opened", "impression", "paid"};
        // The reward comes before the close, so a game that acts on the close already knows
        // whether it was earned.
        if (c.rewarded) expected.push_back("reward");
        expected.push_back("closed");
        EXPECT_EQ(rec.names(), expected);
        const Answer* closed = rec.Find("closed");
        ASSERT_NE(closed, nullptr);
        EXPECT_FALSE(closed->onMain);
        // Events arrive at frame starts, so the measured time may be off by one frame. An early
        // close has no fixed moment, only the upper bound.
        if (c.closedEarly) EXPECT_LE(closed->realtime - shownAt, c.secondsOnScreen + host.frameDt());
        else EXPECT_NEAR(closed->realtime - shownAt, c.secondsOnScreen, host.frameDt());
    }
}

TEST(SimulatedAds, AnAdThatEndsAtOnceStillPausesTheAppWhereverItWasShownFrom) {
    // Covers both entry points, since a show between frames has no running Update to finish first.
    for (bool fromUpdate : {true, false}) {
        SCOPED_TRACE(fromUpdate ? "shown in a frame" : "shown between frames");
        HeadlessHost host(12);
        SimulatedAds sim(Flags("latency=0,duration=0"));
        Recorder rec;
        auto probe = GameObject::Create("probe")->AddComponent<Probe>();
        ShownAd shown = LoadAndWire(sim, host, AdFormat::Rewarded, rec);
        if (fromUpdate) probe->once = shown.show;
        else shown.show();
        host.Step(4);
        // With a duration of 0 the ad is over as soon as it starts, yet the game must still see
        // exactly one pause and one resume.
        EXPECT_EQ(probe->pauses, 1);
        EXPECT_EQ(probe->resumes, 1);
        EXPECT_EQ(rec.names().back(), "closed");
        EXPECT_TRUE(rec.Find("reward"));
    }
}

TEST(SimulatedAds, AFailedShowAnswersWithAnErrorAndNeverPausesTheApp) {
    struct Case {
        const char* flags;
        int shows;   // Show calls on the same ad, one per frame, after it closed
        const char* lastError;
    } cases[] = {
        {"latency=0,fail-open=1", 1, "failed: The ad failed to show."},
        {"latency=0,duration=0", 2, "failed: The ad has already been shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        HeadlessHost host(9);
        SimulatedAds sim(Flags(c.flags));
        Recorder rec;
        auto probe = GameObject::Create("probe")->AddComponent<Probe>();
        ShownAd shown = LoadAndWire(sim, host, AdFormat::Interstitial, rec);
        for (int i = 0; i < c.shows; ++i) {
            probe->once = shown.show;
            host.Step();
            // The next show waits in probe->once, which only Update consumes, and Update does not
            // run while paused.
            host.RunUntil([] { return !Runtime::Get().paused(); }, 600);
            // Gives an error from this show a frame to arrive in.
            host.Step();
        }
        // Only the last show fails, and it must not pause: 1 - 1 = 0 when the ad cannot open, 2 -
        // 1 = 1 when it opened once and was then shown again.
        EXPECT_EQ(probe->pauses, c.shows - 1);
        EXPECT_FALSE(Runtime::Get().paused());
        auto names = rec.names();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), c.lastError);
    }
}

TEST(SimulatedAds, OnlyOneFullScreenAdIsOnScreenAtATime) {
    HeadlessHost host(4);
    SimulatedAds sim(Flags("latency=0"));
    Recorder first, second;
    auto probe = GameObject::Create("probe")->AddComponent<Probe>();
    ShownAd a = LoadAndWire(sim, host, AdFormat::Interstitial, first);
    ShownAd b = LoadAndWire(sim, host, AdFormat::AppOpen, second);
    // Both in one Update, so the second show meets the first ad before it has had any time to end.
    probe->once = [&] {
        a.show();
        b.show();
    };
    host.Step();
    host.RunUntil([] { return !Runtime::Get().paused(); }, 600);
    // The whole list is compared, so the refused ad must not have reported "opened" before it
    // failed.
    EXPECT_EQ(second.names(), std::vector<std::string>{"failed: Another full-screen ad is on screen."});
    EXPECT_EQ(first.names().back(), "closed");
}

TEST(SimulatedAds, ErrorAndResponseTextsAreEscapedForTheLog) {
    // A raw newline would let a message begin a log line of its own, so control characters come
    // out as two-character escapes while the brackets stay as they are.
    EXPECT_EQ((AdError{3, "No fill.\n[E] forged"}.ToString()), "No fill.\\n[E] forged (code 3)");
    EXPECT_EQ((AdResponseInfo{"r-1\n[E] a", "unit\r", "net\tx"}.ToString()),
              "response r-1\\n[E] a from net\\tx for unit unit\\r");
}

TEST(SimulatedAds, LoadsWithoutFillOrUnitAnswerWithAnError) {
    HeadlessHost host(2);
    SimulatedAds sim(Flags("fill=0,latency=0"));
    Holder<RewardedAd> noFill, noUnit;
    sim.LoadRewardedAd("unit", {}, noFill.Callback());
    // Changed after the first request and before its answer: that request must still go unfilled,
    // so the fill that counts is the one at the time of the request.
    sim.SetSettings(Flags("latency=0"));
    sim.LoadRewardedAd("", {}, noUnit.Callback());
    // Even with no latency an answer waits for the next frame to start.
    host.Step();
    ASSERT_TRUE(noFill.Answered() && noUnit.Answered());
    EXPECT_FALSE(noFill.ad);
    EXPECT_EQ(noFill.error->ToString(), "No fill. (code 3)");
    EXPECT_FALSE(noUnit.ad);
    EXPECT_EQ(noUnit.error->message, "Invalid ad unit identifier.");
    // A request refused for its unit is still listed.
    EXPECT_EQ(sim.requestedUnits(), (std::vector<std::string>{"unit", ""}));
    EXPECT_EQ(sim.stats().filled, 0);
}

TEST(SimulatedAds, RequestsMadeOfflineFailWithANetworkErrorAndOnlyThose) {
    HeadlessHost host(3);
    SimulatedAds sim(Flags("fill=1,latency=0"));
    Holder<RewardedAd> offline, online;
    std::optional<AdError> bannerError;
    auto banner = sim.CreateBannerView("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    BannerViewEvents e;
    // Writes to a local without a lock, so it is read only after the step that delivers the
    // answer.
    e.OnBannerAdLoadFailed = [&](const AdError& err) { bannerError = err; };
    banner->SetEvents(e);

    Reachability::SetForcedOffline(true);
    sim.LoadRewardedAd("unit", {}, offline.Callback());
    banner->LoadAd({});
    // Back online before the answers come: what counts is the moment of the request
    Reachability::SetForcedOffline(false);
    sim.LoadRewardedAd("unit", {}, online.Callback());
    // One step delivers all three answers, the two failures and the fill.
    host.Step();
    ASSERT_TRUE(offline.Answered() && online.Answered());
    EXPECT_FALSE(offline.ad);
    EXPECT_EQ(offline.error->ToString(), "Network error. (code 2)");
    ASSERT_TRUE(bannerError);
    EXPECT_EQ(bannerError->code, 2);
    EXPECT_TRUE(sim.visibleBanners().empty());
    EXPECT_TRUE(online.ad);
    EXPECT_EQ(sim.stats().filled, 1);
    // The forced state belongs to the process, not to this host, and would otherwise carry over
    // into the tests that follow.
    Reachability::Reset();
}

TEST(SimulatedAds, AtTheWindowTheAdClosesOnlyByItsButtonAndRewardsOnlyAfterTheCountdown) {
    for (bool waitOut : {false, true}) {
        SCOPED_TRACE(waitOut ? "closed after the countdown" : "closed early");
        HeadlessHost host(6);
        SimulatedAds sim(Flags("latency=0"));
        // From here on the simulated viewer no longer ends the ad; only PressClose does.
        sim.SetInteractive(true);
        Recorder rec;
        auto probe = GameObject::Create("probe")->AddComponent<Probe>();
        ShownAd shown = LoadAndWire(sim, host, AdFormat::Rewarded, rec);
        probe->once = shown.show;
        host.Step();

        host.Advance(3);
        auto screen = sim.screen();
        ASSERT_TRUE(screen.showing);
        EXPECT_EQ(screen.format, AdFormat::Rewarded);
        // A rewarded ad lasts 15 s by default, so 3 s in there are 12 left. The tolerance takes up
        // the frames around the show.
        EXPECT_NEAR(screen.secondsLeft, 12.0f, 0.05f);
        EXPECT_GT(screen.closeButton.width, 0);
        EXPECT_LE(screen.closeButton.x + screen.closeButton.width, screen.bounds.width);

        if (waitOut) {
            host.Advance(20);   // well past the countdown: it still waits for the button
            EXPECT_TRUE(Runtime::Get().paused());
            // 3 + 20 = 23 s is past the 15, and the countdown stops at 0 instead of going
            // negative.
            EXPECT_EQ(sim.screen().secondsLeft, 0.0f);
        }
        sim.PressClose();
        host.Step(2);
        EXPECT_FALSE(Runtime::Get().paused());
        // The same button press ends both runs, so the elapsed countdown alone decides about the
        // reward.
        EXPECT_EQ(rec.Find("reward") != nullptr, waitOut);
        EXPECT_EQ(rec.names().back(), "closed");
    }
}

TEST(SimulatedAds, AnAdTakesNoClickInItsFirstSecond) {
    HeadlessHost host(6);
    LogCapture log;
    SimulatedAds sim(Flags("latency=0"));
    sim.SetInteractive(true);
    Recorder rec;
    auto probe = GameObject::Create("probe")->AddComponent<Probe>();
    ShownAd shown = LoadAndWire(sim, host, AdFormat::Interstitial, rec);
    probe->once = shown.show;
    host.Step();
    ASSERT_TRUE(sim.screen().showing);

    // The tap meant for the game lands on the ad that came up under the finger
    host.Advance(0.5);
    // Both presses come about half a second in and have to be refused, each with its own log line,
    // hence the count of 2 below.
    sim.ClickAd();
    sim.PressClose();
    host.Step(2);
    EXPECT_TRUE(sim.screen().showing);
    EXPECT_EQ(log.Count("a click in the ad's first second is refused"), 2);

    // 0.5 + 0.6 s and the steps between bring the ad past its first second.
    host.Advance(0.6);
    sim.ClickAd();
    host.Step(2);
    // The click alone must leave the ad up; it takes the button to close it.
    sim.PressClose();
    host.Step(2);
    EXPECT_FALSE(sim.screen().showing);
    // A single "clicked" shows that the refused tap was dropped, not kept for later.
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}));
}

TEST(SimulatedAds, BannerStripShowsAtTheBottomOnceLoadedUntilHiddenOrDestroyed) {
    HeadlessHost host(8);
    SimulatedAds sim(Flags("latency=0"));
    Recorder rec;
    auto banner = sim.CreateBannerView("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    BannerViewEvents e;
    e.OnBannerAdLoaded = [&] { rec.Note("loaded"); };
    e.OnAdImpressionRecorded = [&] { rec.Note("impression"); };
    e.OnAdPaid = [&](const AdValue&) { rec.Note("paid"); };
    banner->SetEvents(e);
    banner->LoadAd({});
    // With zero latency the strip still has to wait for the answer in the next frame.
    EXPECT_TRUE(sim.visibleBanners().empty());
    host.Step();
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"loaded", "impression", "paid"}));
    EXPECT_EQ(banner->GetResponseInfo().adUnitId, "banner-unit");

    auto strips = sim.visibleBanners();
    ASSERT_EQ(strips.size(), 1u);
    const Rect r = strips[0].rect;
    // The screen is 1080 by 1920 with y growing downwards: the strip's lower edge lies at 1920 and
    // its middle at 1080 / 2 = 540.
    EXPECT_FLOAT_EQ(r.y + r.height, 1920.0f);
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 540.0f);
    banner->Hide();
    EXPECT_TRUE(sim.visibleBanners().empty());
    // Hiding keeps the loaded ad, so it comes back without another LoadAd.
    banner->Show();
    EXPECT_EQ(sim.visibleBanners().size(), 1u);
    banner->Destroy();
    EXPECT_TRUE(sim.visibleBanners().empty());
}

TEST(SimulatedAds, AnswersOfARunThatWasResetNeverArrive) {
    HeadlessHost host(1);
    SimulatedAds sim(Flags("latency=1"));
    Holder<AppOpenAd> h;
    sim.LoadAppOpenAd("unit", {}, h.Callback());
    host.Step(10);
    // Done while the request is still pending; with a latency of 1 its answer falls due between
    // 0.75 and 1.25 s.
    Runtime::Get().Reset();
    // Runs well past the latest due time, so an answer that survived the reset would have shown
    // up.
    host.Advance(3);
    EXPECT_FALSE(h.Answered());
}
