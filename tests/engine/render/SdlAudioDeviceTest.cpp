#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SdlAudioDevice.h"

using namespace velmoro;

TEST(SdlAudioDevice, VoicesMixAtTheirVolumeAndEndWithTheirClipUnlessLooping) {
    SdlAudioDevice device(false);   // paused: only Mix below moves the voices
    ASSERT_TRUE(device.ok());
    AudioClip half{"half", SdlAudioDevice::kSampleRate, std::vector<float>(100, 0.5f)};
    AudioClip slow{"slow", SdlAudioDevice::kSampleRate / 2, {0.1f, 0.2f}};

    device.SetVolume(device.Play(half, 1.0f, false), 0.5f);
    VoiceId loop = device.Play(slow, 1.0f, true);
    EXPECT_EQ(device.activeVoices(), 2);
    EXPECT_EQ(device.Play(AudioClip{"empty", 44100, {}}, 1.0f, false), 0u);

    std::vector<float> out(1024, 1.0f);
    device.Mix(out.data(), 4);
    // A half-rate clip holds each sample for two output samples; the quieted voice adds 0.25
    const float expected[] = {0.35f, 0.35f, 0.45f, 0.45f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]);
    device.Mix(out.data(), 200);
    EXPECT_EQ(device.activeVoices(), 1) << "the short clip has ended";
    device.Stop(loop);
    EXPECT_EQ(device.activeVoices(), 0);
    device.Mix(out.data(), 8);
    EXPECT_EQ(out[7], 0.0f);
}
