/*
 * Checks how a source starts, replaces and ends its sounds, from two viewpoints. Without an
 * installed device, plays land in the AudioDevice::Recorded() list, which the tests read back as
 * names. With a fake device installed, the exact order of play and stop calls is compared instead.
 * Clips are silent, so only their names and lengths matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessHost.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

// The sample count sets the length: at 1000 samples a second, 0.5 s gives 500 zeros.
AudioClipPtr Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 1000;
    c->samples = AudioClip::Make(std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f));
    return c;
}

// One-shots get a trailing "*", so a single string comparison checks order and kind together.
std::vector<std::string> RecordedNames() {
    std::vector<std::string> out;
    for (auto& p : AudioDevice::Recorded()) out.push_back(p.clip + (p.oneShot ? "*" : ""));
    return out;
}

// A window host's mixer as the source sees it
struct FakeDevice : AudioDevice {
    // Ids count up from 100, so a stop entry can be matched to the play that returned its id.
    // Volume changes are left out of the journal.
    std::vector<std::string> calls;
    VoiceId next = 100;
    VoiceId Play(const AudioClip& clip, float, bool) override {
        calls.push_back("play " + clip.name + " " + std::to_string(next));
        return next++;
    }
    void Stop(VoiceId v) override { calls.push_back("stop " + std::to_string(v)); }
    void SetVolume(VoiceId, float) override {}
};

} // namespace

TEST(AudioSource, HeadlessPlaybackIsRecordedOneClipAtATime) {
    HeadlessHost host;
    auto audio = GameObject::Create("Runner")->AddComponent<AudioSource>();
    auto up = Clip("up", 0.5f), money = Clip("money", 0.3f), clap = Clip("clap", 2.0f);
    host.Step();

    audio->clip = up;
    audio->Play();
    host.Advance(0.1);
    // A later reaction overwrites the clip and restarts the source
    audio->clip = money;
    audio->Play();
    EXPECT_EQ(audio->playingClipName(), "money");
    audio->PlayOneShot(clap);   // over it, without taking its place
    EXPECT_EQ(audio->playingClipName(), "money");
    EXPECT_EQ(audio->clip, money);

    EXPECT_EQ(RecordedNames(), (std::vector<std::string>{"up", "money", "clap*"}));
    EXPECT_EQ(AudioDevice::Recorded()[0].source, "Runner");
    // The 0.1 s advance between the two plays puts them in different frames.
    EXPECT_LT(AudioDevice::Recorded()[0].frame, AudioDevice::Recorded()[1].frame);

    // Sounds run on real time, so they end even while the game is held at time scale 0
    Time::SetTimeScale(0);
    host.Advance(0.25);
    EXPECT_TRUE(audio->isPlaying());
    host.Advance(0.1);
    // Money lasts 0.3 s and 0.35 s have passed. The 2 s clap is still within its length, so a
    // one-shot doesn't count towards isPlaying().
    EXPECT_FALSE(audio->isPlaying());
}

TEST(AudioSource, RestartStopsThePreviousVoiceOnTheDevice) {
    HeadlessHost host;
    auto device = std::make_shared<FakeDevice>();
    AudioDevice::Install(device);
    auto audio = GameObject::Create("Runner")->AddComponent<AudioSource>();
    audio->clip = Clip("down", 1);
    audio->Play();
    audio->Play();
    audio->PlayOneShot(Clip("gem", 1));
    audio->gameObject().SetActive(false);   // silences the source, one-shots included
    // Uninstalled only after the source is switched off, so that its stops still reach the fake;
    // the local pointer keeps the journal readable.
    AudioDevice::Install(nullptr);

    EXPECT_EQ(device->calls, (std::vector<std::string>{"play down 100", "stop 100", "play down 101", "play gem 102",
                                                        "stop 101", "stop 102"}));
    EXPECT_FALSE(audio->isPlaying());
}

TEST(AudioSource, PlayOnASwitchedOffSourceIsAnErrorAndPlaysNothing) {
    HeadlessHost host;
    auto audio = GameObject::Create("Runner")->AddComponent<AudioSource>();
    audio->clip = Clip("clap", 1);
    audio->SetEnabled(false);
    // Capturing starts after the setup, so the one error counted comes from Play().
    LogCapture log;
    audio->Play();
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(AudioDevice::Recorded().empty());
    EXPECT_FALSE(audio->isPlaying());
}
