/*
 * Runs the audio device by hand and checks what comes out of it. Every device here is opened
 * paused, so voices move on only when a test calls Mix, and the first two tests compare the
 * samples written with worked-out values. The other two are about choosing an output: one filters
 * a plain list of driver names, the other opens a real device while stderr goes to a temporary
 * file. That last test changes process-wide state, so its order of saving, swapping and restoring
 * matters.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/render/SdlAudioDevice.h"

using namespace velmoro;

TEST(SdlAudioDevice, VoicesMixAtTheirVolumeAndEndWithTheirClipUnlessLooping) {
    SdlAudioDevice device(false);   // paused: only Mix below moves the voices
    ASSERT_TRUE(device.ok());
    AudioClip half{"half", SdlAudioDevice::kSampleRate, AudioClip::Make(std::vector<float>(100, 0.5f)), {}};
    AudioClip slow{"slow", SdlAudioDevice::kSampleRate / 2, AudioClip::Make({0.1f, 0.2f}), {}};

    // The clip's 0.5 at a voice volume of 0.5 gives 0.25; with the slow clip's 0.1 and then 0.2 on
    // top, the sums are 0.35 and 0.45.
    device.SetVolume(device.Play(half, 1.0f, false), 0.5f);
    VoiceId loop = device.Play(slow, 1.0f, true);
    EXPECT_EQ(device.activeVoices(), 2);
    EXPECT_EQ(device.Play(AudioClip{"empty", 44100, {}, {}}, 1.0f, false), 0u);

    // Filled with ones, so a Mix that added to the buffer instead of overwriting it would give
    // 1.35, not 0.35.
    std::vector<float> out(1024, 1.0f);
    device.Mix(out.data(), 4);
    // A half-rate clip holds each sample for two output samples; the quieted voice adds 0.25
    const float expected[] = {0.35f, 0.35f, 0.45f, 0.45f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]);
    // This makes 204 samples in all, past the 100 of the short clip; the looping one starts over
    // every four output samples and stays.
    device.Mix(out.data(), 200);
    EXPECT_EQ(device.activeVoices(), 1) << "the short clip has ended";
    device.Stop(loop);
    EXPECT_EQ(device.activeVoices(), 0);
    device.Mix(out.data(), 8);
    EXPECT_EQ(out[7], 0.0f);
}

TEST(SdlAudioDevice, AVoiceSharesItsClipsSamplesAndPlaysThemWholeWhenTheClipGoesOrChanges) {
    SdlAudioDevice device(false);
    ASSERT_TRUE(device.ok());
    std::vector<float> ramp(300);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
    auto clip = std::make_shared<AudioClip>(AudioClip{"ramp", SdlAudioDevice::kSampleRate, AudioClip::Make(ramp), {}});
    // A weak pointer adds nothing to use_count, so the two owners counted below are the clip and
    // the voice.
    std::weak_ptr<const std::vector<float>> samples = clip->samples;
    device.Play(*clip, 1.0f, false);
    EXPECT_EQ(samples.use_count(), 2) << "the voice holds the clip's own buffer, not a copy";

    // The clip's owner gives it other samples, then lets it go: the voice plays what it started
    clip->samples = AudioClip::Make(std::vector<float>(300, 0.9f));
    clip.reset();
    std::vector<float> out(ramp.size() + 10, -1.0f);
    // Mixed in two parts, 100 and then 210 samples, so the voice has to carry its position over.
    // The last ten lie past the clip's end and must turn from -1 to silence.
    device.Mix(out.data(), 100);
    device.Mix(out.data() + 100, static_cast<int>(out.size()) - 100);
    for (size_t i = 0; i < ramp.size(); ++i) ASSERT_FLOAT_EQ(out[i], ramp[i]) << i;
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(device.activeVoices(), 0);
    EXPECT_TRUE(samples.expired()) << "the buffer goes with the voice that ended";
}

TEST(SdlAudioDevice, OnlyOutputsThatFailQuietlyAreTriedInSdlsOrder) {
    const std::vector<std::string> sdl = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    struct Case {
        bool card, dsp;
        std::vector<std::string> tried;
    } cases[] = {
        {false, false, {"pulseaudio", "pipewire"}},
        {true, false, {"pulseaudio", "alsa", "sndio", "pipewire"}},
        {true, true, {"pulseaudio", "alsa", "sndio", "pipewire", "dsp"}},
    };
    for (const Case& c : cases) EXPECT_EQ(QuietAudioDrivers(sdl, c.card, c.dsp), c.tried) << "card " << c.card;
}

// Without a driver named in the environment the device picks one itself: on a machine without a
// sound card (a build server) it ends on the dummy driver without a word on stderr
TEST(SdlAudioDevice, PicksADriverWithoutNoiseOnStderr) {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    // Copied before unsetenv, which may leave the pointer from getenv dangling.
    const std::string saved = named ? named : "";
    unsetenv("SDL_AUDIODRIVER");
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    // Swapping the descriptor itself also catches text that libraries write straight to 2; the
    // duplicate is the way back.
    const int original = dup(2);
    dup2(fileno(capture), 2);
    std::string driver;
    bool ok = false;
    LogCapture log;
    {
        SdlAudioDevice device(false);
        ok = device.ok();
        driver = device.driver();
    }
    std::fflush(stderr);
    dup2(original, 2);
    close(original);
    if (!saved.empty()) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    std::rewind(capture);
    // Everything but the game's own log lines
    std::string noise, line;
    for (int ch; (ch = std::fgetc(capture)) != EOF;) {
        line.push_back(static_cast<char>(ch));
        if (ch != '\n') continue;
        if (line.rfind("[I] audio: ", 0) != 0) noise += line;
        line.clear();
    }
    std::fclose(capture);
    EXPECT_TRUE(ok) << "driver " << driver;
    EXPECT_EQ(noise, "") << "on driver " << driver;
    EXPECT_LE(log.Count("audio: "), 1) << "one info line at most";
}
