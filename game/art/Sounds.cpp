// The synthesised sounds: short, mono, 44.1 kHz, peak-normalised to 0.8
#include "game/art/Sounds.h"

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

namespace {

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

// A pitch slide from `from` to `to` Hz with a square-ish buzz, added into `out`
void Slide(std::vector<float>& out, float start, float length, float from, float to, float decay, float gain) {
    int first = static_cast<int>(start * kRate), n = static_cast<int>(length * kRate);
    float phase = 0;
    for (int i = 0; i < n && first + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = from * std::pow(to / from, t / length);
        phase += kTau * hz / kRate;
        float v = std::sin(phase) + std::sin(3 * phase) / 4;
        out[first + i] += gain * v * std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
    }
}

// A burst of low-passed noise (a thud, a shuffle), added into `out`
void Thud(std::vector<float>& out, float start, float length, float smooth, float decay, float gain, Noise& noise) {
    int first = static_cast<int>(start * kRate), n = static_cast<int>(length * kRate);
    float low = 0;
    for (int i = 0; i < n && first + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kRate;
        low += (noise.Next() - low) * smooth;
        out[first + i] += gain * low * std::min(1.0f, t / 0.002f) * std::exp(-t * decay);
    }
}

} // namespace

std::vector<float> SynthGateGood() {
    // Two quick rising notes, bright and short: a gate that helps
    auto s = Silence(0.3f);
    Note(s, 0.0f, 0.12f, 783.99f, 20.0f, 0.8f);
    Note(s, 0.07f, 0.23f, 1174.66f, 12.0f, 1.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthGateBad() {
    // A short buzzing drop
    auto s = Silence(0.32f);
    Slide(s, 0.0f, 0.32f, 330.0f, 150.0f, 8.0f, 1.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthGem() {
    // A tiny glassy ping
    auto s = Silence(0.25f);
    Note(s, 0.0f, 0.25f, 1760.0f, 18.0f, 1.0f, 0.1f);
    Note(s, 0.0f, 0.25f, 1760.0f * 2.4f, 30.0f, 0.25f, 0.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthTrap() {
    // A dull thump with a falling growl under it
    auto s = Silence(0.4f);
    Noise noise;
    Thud(s, 0.0f, 0.3f, 0.08f, 14.0f, 1.0f, noise);
    Slide(s, 0.0f, 0.35f, 140.0f, 60.0f, 9.0f, 0.8f);
    Normalise(s);
    return s;
}

std::vector<float> SynthLevelUp() {
    // A fanfare: a quick major run and a held chord on top
    auto s = Silence(0.9f);
    const float notes[] = {523.25f, 659.25f, 783.99f};
    for (int i = 0; i < 3; ++i) Note(s, i * 0.08f, 0.15f, notes[i], 18.0f, 0.8f);
    for (float hz : {1046.5f, 1318.5f, 1568.0f}) Note(s, 0.24f, 0.66f, hz, 4.5f, 0.5f, 0.2f);
    Normalise(s);
    return s;
}

std::vector<float> SynthClick() {
    // A soft wooden tick
    auto s = Silence(0.06f);
    Note(s, 0.0f, 0.06f, 1400.0f, 90.0f, 1.0f, 0.0f);
    Noise noise;
    Thud(s, 0.0f, 0.02f, 0.5f, 200.0f, 0.4f, noise);
    Normalise(s);
    return s;
}

std::vector<float> SynthReveal() {
    // A shimmer that climbs: a harp-like sweep ending on a bright bell
    auto s = Silence(1.0f);
    const float scale[] = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f, 1046.5f, 1174.66f, 1318.5f};
    for (int i = 0; i < 8; ++i) Note(s, i * 0.045f, 0.4f, scale[i], 9.0f, 0.5f, 0.15f);
    Note(s, 0.38f, 0.62f, 1567.98f, 4.0f, 1.0f, 0.2f);
    Note(s, 0.38f, 0.62f, 1567.98f * 2.76f, 10.0f, 0.12f, 0.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthDeal() {
    // A card slapped on the table, then a happy two-note chime
    auto s = Silence(0.6f);
    Noise noise;
    Thud(s, 0.0f, 0.08f, 0.4f, 60.0f, 0.9f, noise);
    Note(s, 0.1f, 0.2f, 659.25f, 14.0f, 0.8f);
    Note(s, 0.2f, 0.4f, 987.77f, 7.0f, 1.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthDeny() {
    // Two low, flat honks
    auto s = Silence(0.45f);
    Slide(s, 0.0f, 0.16f, 220.0f, 200.0f, 6.0f, 1.0f);
    Slide(s, 0.2f, 0.24f, 185.0f, 160.0f, 6.0f, 1.0f);
    Normalise(s);
    return s;
}

std::vector<float> SynthMusicLoop() {
    // Eight seconds at 90 beats a minute: soft plucked chords (C, A minor, F, G) with a gentle
    // bass and a sparse melody; every note has died away before the loop starts again
    const float beat = 60.0f / 90.0f;
    auto s = Silence(12 * beat);
    const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                {220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {196.0f, 246.94f, 293.66f}};
    const float melody[12] = {659.25f, 0, 783.99f, 659.25f, 0, 523.25f, 698.46f, 0, 659.25f, 587.33f, 0, 0};
    for (int bar = 0; bar < 4; ++bar) {
        float at = bar * 3 * beat;
        Note(s, at, 3 * beat, chords[bar][0] / 2, 1.6f, 0.6f, 0.1f);
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 3; ++k) Note(s, at + b * beat + k * 0.03f, beat, chords[bar][k], 3.5f, 0.25f, 0.1f);
    }
    for (int i = 0; i < 12; ++i)
        if (melody[i] > 0) Note(s, i * beat, beat * 1.2f, melody[i], 3.0f, 0.3f, 0.2f);
    // The last beat fades so the seam is silent
    const size_t tail = static_cast<size_t>(beat * kRate);
    for (size_t i = 0; i < tail; ++i) s[s.size() - tail + i] *= 1.0f - static_cast<float>(i) / static_cast<float>(tail);
    Normalise(s);
    for (float& v : s) v *= 0.5f;   // under the effects
    return s;
}

} // namespace velmoro::art::detail
