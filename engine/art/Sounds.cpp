// The synthesised sounds: short, mono, 44.1 kHz, peak-normalised to 0.8
#include "engine/art/Sounds.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace velmoro::art::detail {
namespace {

constexpr int kRate = 44100;
constexpr float kTau = glm::two_pi<float>();

// A note with a soft attack and an exponential tail, added into `out` from `start` seconds
void Note(std::vector<float>& out, float start, float length, float hz, float decay, float gain,
          float harmonic2 = 0.3f) {
    int from = static_cast<int>(start * kRate), n = static_cast<int>(length * kRate);
    for (int i = 0; i < n && from + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t / 0.005f) * std::exp(-t * decay);
        float s = std::sin(kTau * hz * t) + harmonic2 * std::sin(kTau * 2 * hz * t);
        out[from + i] += gain * env * s;
    }
}

void Normalise(std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : s) v *= 0.8f / peak;
}

// A small linear-congruential generator: the clap's noise is the same on every run
struct Noise {
    uint32_t state = 12345;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

} // namespace

std::vector<float> SynthUp() {
    // A rising arpeggio that rings on its top note
    std::vector<float> s(static_cast<size_t>(0.55f * kRate), 0.0f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) Note(s, i * 0.07f, i == 3 ? 0.34f : 0.12f, notes[i], i == 3 ? 9.0f : 22.0f, 1.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthDown() {
    // A falling slide with odd harmonics (hollow, a little sad)
    std::vector<float> s(static_cast<size_t>(0.45f * kRate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = 440.0f * std::pow(0.4f, t / 0.45f);
        phase += kTau * hz / kRate;
        float v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        s[i] = v * std::min(1.0f, t / 0.01f) * std::exp(-t * 4.0f);
    }
    Normalise(s);
    return s;
}

std::vector<float> SynthMoney() {
    // A coin: two bright pings, the second one ringing out
    std::vector<float> s(static_cast<size_t>(0.6f * kRate), 0.0f);
    Note(s, 0.0f, 0.09f, 987.77f, 25.0f, 0.8f, 0.2f);
    Note(s, 0.08f, 0.5f, 1318.5f, 7.0f, 1.0f, 0.2f);
    Note(s, 0.08f, 0.5f, 1318.5f * 2.76f, 14.0f, 0.15f, 0.0f);   // the metallic partial
    Normalise(s);
    return s;
}

std::vector<float> SynthClap() {
    // A short round of applause: claps of filtered noise at uneven intervals
    std::vector<float> s(static_cast<size_t>(0.95f * kRate), 0.0f);
    Noise noise;
    float at = 0.0f;
    for (int k = 0; k < 7; ++k) {
        int from = static_cast<int>(at * kRate), n = static_cast<int>(0.09f * kRate);
        float low = 0, gain = 0.7f + 0.3f * (noise.Next() * 0.5f + 0.5f);
        for (int i = 0; i < n && from + i < static_cast<int>(s.size()); ++i) {
            float t = static_cast<float>(i) / kRate;
            float white = noise.Next();
            low += (white - low) * 0.35f;   // one-pole low-pass; subtracting it leaves the crack
            float env = std::min(1.0f, t / 0.002f) * std::exp(-t * 45.0f);
            s[from + i] += gain * env * (white - 0.6f * low);
        }
        at += 0.1f + 0.04f * (noise.Next() * 0.5f + 0.5f);
    }
    Normalise(s);
    return s;
}

} // namespace velmoro::art::detail
