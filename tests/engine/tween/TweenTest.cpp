/*
 * Steps a headless game frame by frame and compares animated values, callbacks and the count of
 * active tweens with what the elapsed time should give. The tween tests build their own
 * HeadlessHost, start tweens on fresh objects and use Frames() to turn seconds into steps, so a
 * test can stop one frame before an end and then cross it. Angles go through AngleDelta because
 * Euler values wrap. The easing curves are checked on their own, without a host.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "engine/tween/Motion.h"
#include "engine/tween/Tween.h"

using namespace velmoro;

namespace {
// Signed difference of two angles in degrees, in (-180, 180]
float AngleDelta(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies in (-360, 360) and one turn added or
    // taken away is enough. For 350 and 10 it is 340, which becomes -20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Frames of the host's default 1/60 s
int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

// Bobs like the idle decorations do: a yoyo on world Y from wherever it was enabled, and on
// disable kills its tweens and puts the object back where it found it
class Bobber : public Behaviour {
public:
    // The start is read anew at each enabling, so both the bob and the later restoring refer to
    // where the object is at that moment.
    void OnEnable() override {
        glm::vec3 start = transform().position();
        Ref<Transform> t(&transform());
        Tween::MoveY(transform(), 0.5f, 2.0f)
            .SetRelative()
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .OnKill([t, start] {
                if (t) t->SetPosition(start);
            });
    }
    // Killing runs the OnKill callback above before the call returns, and that callback does the
    // restoring. The transform is the key, so other tweens on it would end too.
    void OnDisable() override { Tween::KillTarget(transform()); }
};

// On its first Update starts a one-second tween and a one-second wait, and notes the frame each ends in
class Racer : public Behaviour {
public:
    int64_t tweenFrame = 0, waitFrame = 0;
    void Update() override {
        if (started_) return;
        started_ = true;
        // The callback writes to this Racer, so the tween must not outlive it. Its target is the
        // transform of the same object, and a destroyed target ends its tween without callbacks.
        Tween::LocalMoveX(transform(), 1.0f, 1.0f).OnComplete([this] { tweenFrame = Time::frameCount(); });
        StartCoroutine(Wait());
    }
    Routine Wait() {
        co_await WaitForSeconds{1.0f};
        waitFrame = Time::frameCount();
    }

private:
    bool started_ = false;
};

// A Behaviour with one float, for Tween::To: the component serves as the tween's target, while the
// getter and setter given to the call decide which value moves.
class Gauge : public Behaviour {
public:
    float fill = 0.0f;
};
} // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    const Ease all[] = {Ease::Linear,   Ease::InSine,    Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                        Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic,
                        Ease::InBack,   Ease::OutBack,   Ease::InOutBack};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f);
        // Time past the end is held at 1, also for the curves that overshoot on the way.
        EXPECT_EQ(ApplyEase(e, 2.0f), 1.0f);
    }
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutSine at 0.25 is (1 - cos 45°) / 2 = 0.1464.
    struct Case {
        Ease ease;
        float t, expect;
    } cases[] = {
        {kDefaultEase, 0.5f, 0.75f},   // the default is OutQuad
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutBack, 0.7f, 1.0802f},   // overshoots before it settles
    };
    for (auto& c : cases) EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expect, 1e-3f) << static_cast<int>(c.ease);
}

// Heights after 0.5, 1.25 and 2.25 loops of one second. At 1.25 Restart is 0.25 into a new run,
// Yoyo is 0.25 into the way back (1 - 0.25 = 0.75), and Incremental has one whole loop behind it
// (1 + 0.25). At 2.25 Yoyo is going forwards again.
TEST(Tween, EndlessLoopsRestartYoyoOrGoOn) {
    struct Case {
        LoopType type;
        float at0_5, at1_25, at2_25;
    } cases[] = {
        {LoopType::Restart, 0.5f, 0.25f, 0.25f},
        {LoopType::Yoyo, 0.5f, 0.75f, 0.25f},
        {LoopType::Incremental, 0.5f, 1.25f, 2.25f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        HeadlessHost host;
        auto go = GameObject::Create("bob");
        Tween::LocalMoveY(go->transform(), 1.0f, 1.0f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, c.type);
        host.Step(Frames(0.5f));
        EXPECT_NEAR(go->transform().localPosition().y, c.at0_5, 1e-3f);
        host.Step(Frames(0.75f));
        EXPECT_NEAR(go->transform().localPosition().y, c.at1_25, 1e-3f);
        host.Step(Frames(1.0f));
        EXPECT_NEAR(go->transform().localPosition().y, c.at2_25, 1e-3f);
    }
}

// From 0.1 to 0.7 is a rise of 0.6 per loop, so three Incremental loops end at 0.1 + 3 * 0.6 =
// 1.9. An even number of Yoyo loops ends at the start, an odd number at the target.
TEST(Tween, FiniteLoopsEndExactlyOnTheirLastLoopsEnd) {
    struct Case {
        LoopType type;
        int loops;
        float end;
    } cases[] = {
        {LoopType::Restart, 1, 0.7f},
        {LoopType::Restart, 2, 0.7f},
        {LoopType::Yoyo, 2, 0.1f},   // there and back
        {LoopType::Yoyo, 3, 0.7f},
        {LoopType::Incremental, 3, 1.9f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " x" + std::to_string(c.loops));
        HeadlessHost host;
        auto go = GameObject::Create("g");
        go->transform().SetLocalPosition({0, 0.1f, 0});
        int completes = 0;
        Tween::LocalMoveY(go->transform(), 0.7f, 0.5f).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
        host.Step(Frames(0.5f) * c.loops - 1);
        EXPECT_EQ(completes, 0);
        host.Step(1);
        EXPECT_EQ(completes, 1);
        // The Incremental end is a sum and may carry rounding, so a few units in the last place
        // are allowed. The other types must land on a given number exactly.
        if (c.type == LoopType::Incremental)
            EXPECT_FLOAT_EQ(go->transform().localPosition().y, c.end);
        else
            EXPECT_EQ(go->transform().localPosition().y, c.end);
        host.Step(30);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
}

TEST(Tween, FinishesOnTheFrameItsTimeIsUp) {
    // Built before the first frame; each signals `done` when its last step completes
    struct Case {
        const char* name;
        std::function<void(Transform&, bool&)> start;
        float seconds;
    } cases[] = {
        {"plain", [](Transform& t, bool& d) { Tween::LocalMoveX(t, 5, 1.0f).OnComplete([&d] { d = true; }); }, 1.0f},
        {"delayed",
         [](Transform& t, bool& d) { Tween::LocalMoveX(t, 5, 0.5f).SetDelay(0.5f).OnComplete([&d] { d = true; }); },
         1.0f},
        {"chained in OnComplete",
         [](Transform& t, bool& d) {
             // Later links start after this function has returned, so they hold a Ref by value.
             // The links last 1.0 + 0.2 + 0.2 = 1.4 s, or 84 frames, which leaves no frame to be
             // lost at a handover.
             Ref<Transform> r(&t);
             Tween::ShakeRotation(t, 1.0f, {0, 0, 30}, 10, 90, false).OnComplete([r, &d] {
                 Tween::Rotate(*r, {0, 0, 0}, 0.2f).OnComplete([r, &d] {
                     Tween::Scale(*r, 1.2f, 0.2f).OnComplete([&d] { d = true; });
                 });
             });
         },
         1.4f},
        {"speed-based move (5 units at 10/s)",
         [](Transform& t, bool& d) {
             // With SetSpeedBased the third argument is a speed, not a duration: the distance is
             // sqrt(9 + 16) = 5, and 5 / 10 gives 0.5 s.
             Tween::LocalMove(t, {3, 4, 0}, 10.0f).SetSpeedBased().OnComplete([&d] { d = true; });
         },
         0.5f},
        {"speed-based spin (360 degrees at 90/s)",
         [](Transform& t, bool& d) {
             Tween::LocalRotate(t, {0, 0, 360}, 90.0f, RotateMode::Beyond360).SetSpeedBased().OnComplete([&d] {
                 d = true;
             });
         },
         4.0f},
        {"speed-based fast turn (90 degrees at 45/s)",
         [](Transform& t, bool& d) {
             Tween::Rotate(t, {0, 90, 0}, 45.0f).SetSpeedBased().OnComplete([&d] { d = true; });
         },
         2.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        auto go = GameObject::Create("t");
        bool done = false;
        c.start(go->transform(), done);
        // Stopping one frame early and then taking that frame catches a tween that ends too soon
        // as well as one that ends too late.
        host.Step(Frames(c.seconds) - 1);
        EXPECT_FALSE(done);
        host.Step(1);
        EXPECT_TRUE(done);
    }
}

// A tween and a coroutine wait of equal length, begun in one Update, must end in the same frame;
// otherwise code that mixes the two would drift apart.
TEST(Tween, TweenStartedInUpdateKeepsTimeWithTheGameClock) {
    HeadlessHost host;
    auto go = GameObject::Create("racer");
    auto racer = go->AddComponent<Racer>();
    host.Step(1);
    EXPECT_EQ(go->transform().localPosition().x, 0.0f);   // it first moves in the next frame
    host.Step(Frames(1.0f));
    EXPECT_NE(racer->waitFrame, 0);
    EXPECT_EQ(racer->tweenFrame, racer->waitFrame);
}

// One loop is 360 / 90 = 4 s. After 1 s the angle is 90; after 5.5 s it is 495, which is 135 past
// a whole turn, so the pace must hold across the loop's end.
TEST(Tween, SpeedBasedEndlessSpinKeepsItsPace) {
    HeadlessHost host;
    auto go = GameObject::Create("spinner");
    Tween::Rotate(go->transform(), {0, 0, 360}, 90.0f, RotateMode::Beyond360)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    host.Step(Frames(1.0f));
    EXPECT_NEAR(AngleDelta(go->transform().eulerAngles().z, 90), 0, 0.05f);
    host.Step(Frames(4.5f));
    EXPECT_NEAR(AngleDelta(go->transform().eulerAngles().z, 135), 0, 0.05f);
}

TEST(Tween, RotateModesPickTheShortOrTheFullTurn) {
    struct Case {
        RotateMode mode;
        // Start angle, target, time of the check within a one-second turn, and the angle expected
        // then. Halfway from 350 to 10, Fast has gone +10 and is at 0, while Beyond360 has gone
        // half of -340 and is at 180.
        float fromY, toY, at, expectY;
    } cases[] = {
        {RotateMode::Fast, 350, 10, 0.5f, 0},          // through 0, not back round
        {RotateMode::Beyond360, 350, 10, 0.5f, 180},   // Euler values: the long way
        {RotateMode::Beyond360, 0, 720, 0.25f, 180},   // two whole turns
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        HeadlessHost host;
        auto go = GameObject::Create("r");
        go->transform().SetEulerAngles({0, c.fromY, 0});
        Tween::Rotate(go->transform(), {0, c.toY, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
        host.Step(Frames(c.at));
        EXPECT_NEAR(AngleDelta(go->transform().eulerAngles().y, c.expectY), 0, 0.05f);
        host.Step(Frames(1.0f));
        EXPECT_NEAR(AngleDelta(go->transform().eulerAngles().y, c.toY), 0, 1e-3f);
    }
}

TEST(Tween, KillingALoopAndRestoringTheStartPutsTheObjectBack) {
    HeadlessHost host;
    auto go = GameObject::Create("gem");
    go->transform().SetPosition({1, 2, 3});
    go->AddComponent<Bobber>();
    host.Step(45);
    EXPECT_GT(go->transform().position().y, 2.1f);

    go->SetActive(false);
    EXPECT_EQ(go->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(Tween::IsTweening(go->transform()));

    // Moved while off: bobs around the new place once back on
    go->transform().SetPosition({1, 5, 3});
    host.Step(10);
    // OnEnable takes 5 as the new start: two seconds up to 5.5, then two seconds back.
    go->SetActive(true);
    host.Step(Frames(2.0f));
    EXPECT_NEAR(go->transform().position().y, 5.5f, 1e-3f);
    host.Step(Frames(2.0f));
    EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-3f);
}

TEST(Tween, KillTargetStopsOrCompletesOnlyThatTargetsTweens) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        HeadlessHost host;
        auto a = GameObject::Create("a");
        auto b = GameObject::Create("b");
        std::vector<std::string> calls;
        Tween::Move(a->transform(), {4, 0, 0}, 1.0f)
            .OnComplete([&] { calls.push_back("move.complete"); })
            .OnKill([&] { calls.push_back("move.kill"); });
        Tween::Scale(a->transform(), 3.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnKill([&] {
            calls.push_back("scale.kill");
        });
        Tween::Move(b->transform(), {4, 0, 0}, 1.0f);
        host.Step(30);
        glm::vec3 halfway = a->transform().position();

        // Two is the number of tweens ended. With complete set, the move runs OnComplete before
        // OnKill, and the callbacks follow the order in which the tweens were started.
        EXPECT_EQ(Tween::KillTarget(a->transform(), complete), 2);
        if (complete) {
            EXPECT_EQ(a->transform().position(), glm::vec3(4, 0, 0));
            EXPECT_EQ(a->transform().localScale(), glm::vec3(3));   // end of the loop it was in
            EXPECT_EQ(calls, (std::vector<std::string>{"move.complete", "move.kill", "scale.kill"}));
        } else {
            EXPECT_EQ(a->transform().position(), halfway);
            EXPECT_EQ(calls, (std::vector<std::string>{"move.kill", "scale.kill"}));
        }
        host.Step(5);
        EXPECT_FALSE(Tween::IsTweening(a->transform()));
        EXPECT_TRUE(Tween::IsTweening(b->transform()));
        EXPECT_GT(b->transform().position().x, halfway.x);
    }
}

// Destruction is not a kill: neither OnComplete nor OnKill runs, so clean-up placed in OnKill does
// not happen on this path.
TEST(Tween, DestroyedTargetEndsQuietly) {
    HeadlessHost host;
    auto card = GameObject::Create("card");
    auto gaugeObject = GameObject::Create("gauge");
    auto gauge = gaugeObject->AddComponent<Gauge>();
    int callbacks = 0, writes = 0;
    float shown = 0.0f;
    Tween move = Tween::Move(card->transform(), {0, 10, 0}, 1.0f)
                     .OnComplete([&] { ++callbacks; })
                     .OnKill([&] { ++callbacks; });
    // The gauge is passed as the target although getter and setter use just locals, so a write
    // after its destruction would show up in the count instead of touching freed memory.
    Tween::To(
        *gauge, [&] { return shown; },
        [&](float v) {
            shown = v;
            ++writes;
        },
        1.0f, 1.0f)
        .OnKill([&] { ++callbacks; });
    host.Step(10);
    EXPECT_GT(shown, 0.0f);

    Destroy(card);
    Destroy(gaugeObject);
    host.Step(1);   // both go at the end of this frame
    const int writesBeforeGone = writes;
    host.Step(60);
    EXPECT_EQ(writes, writesBeforeGone);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_FALSE(move.IsActive());
    move.Kill(true);   // a stale handle does nothing
    EXPECT_EQ(callbacks, 0);
}

TEST(Tween, GetterTweenAnimatesAValueToExactlyItsEnd) {
    HeadlessHost host;
    auto go = GameObject::Create("bar");
    auto gauge = go->AddComponent<Gauge>();
    gauge->fill = 0.25f;
    Gauge* raw = gauge.get();
    Tween::To(
        *gauge, [raw] { return raw->fill; }, [raw](float v) { raw->fill = v; }, 0.6f, 0.5f)
        .SetEase(Ease::Linear);
    host.Step(15);
    EXPECT_NEAR(gauge->fill, 0.425f, 1e-4f);
    host.Step(15);
    EXPECT_EQ(gauge->fill, 0.6f);
}

TEST(Tween, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
    HeadlessHost host;
    auto world = GameObject::Create("world");
    auto menu = GameObject::Create("menu");
    Tween::LocalMoveX(world->transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) makes this one run on unscaled time, as a menu over a paused game needs.
    Tween::LocalMoveX(menu->transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    host.Step(30);
    EXPECT_EQ(world->transform().localPosition().x, 0.0f);
    EXPECT_NEAR(menu->transform().localPosition().x, 0.5f, 1e-3f);
    Time::SetTimeScale(1.0f);
    host.Step(30);
    EXPECT_NEAR(world->transform().localPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(menu->transform().localPosition().x, 1.0f);
}

TEST(Tween, ShakeSwingsBothWaysWithinItsStrengthAndSettlesWhereItStarted) {
    // Returns the z offset from rest for 60 frames of a shake. Each call builds a host with the
    // given seed, so equal seeds have to give equal lists, compared without tolerance at the end.
    auto trace = [](uint64_t seed) {
        HeadlessHost host(seed);
        auto lock = GameObject::Create("lock");
        lock->transform().SetLocalEulerAngles({0, 0, 10});
        const glm::quat start = lock->transform().localRotation();
        Tween::ShakeRotation(lock->transform(), 1.0f, {0, 0, 30}, 10, 90, false);
        std::vector<float> z;
        for (int i = 0; i < 60; ++i) {
            host.Step(1);
            z.push_back(AngleDelta(lock->transform().localEulerAngles().z, 10));
        }
        glm::quat end = lock->transform().localRotation();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(end[i], start[i], 1e-6f);
        return z;
    };
    std::vector<float> z = trace(7);
    int turns = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        EXPECT_LE(std::fabs(z[i]), 30.0f + 1e-3f);
        if (i > 0 && z[i] * z[i - 1] < 0) ++turns;
    }
    EXPECT_GE(turns, 5);
    EXPECT_EQ(trace(7), z);   // one seed, one shake
}

// Reduced motion: a long one-shot tween ends within the short time at its own end, a shake stays
// still, and endless loops keep their pace (a bob shortened would only move faster)
TEST(Tween, ReducedMotionCutsLongOneShotsShortAndStillsShakesButLeavesLoops) {
    HeadlessHost host;
    // Switched on before the tweens are started and off before the checks. The setting is global,
    // so leaving it on would carry over into later tests.
    Motion::SetReduced(true);
    auto slide = GameObject::Create("slide");
    auto lock = GameObject::Create("lock");
    auto bob = GameObject::Create("bob");
    bool slid = false;
    Tween::LocalMoveX(slide->transform(), 4.0f, 2.0f).OnComplete([&] { slid = true; });
    Tween::ShakeRotation(lock->transform(), 1.0f, {0, 0, 30}, 10, 90, false);
    Tween::LocalMoveY(bob->transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    float swing = 0;
    for (int i = 0; i < Frames(0.5f); ++i) {
        host.Step(1);
        swing = std::max(swing, std::fabs(AngleDelta(lock->transform().localEulerAngles().z, 0)));
    }
    Motion::SetReduced(false);
    EXPECT_TRUE(slid);
    EXPECT_FLOAT_EQ(slide->transform().localPosition().x, 4.0f);
    EXPECT_LT(swing, 1e-3f);
    EXPECT_NEAR(bob->transform().localPosition().y, 0.5f, 1e-3f) << "half way up after half its second";
}
