#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

namespace velmoro {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
} // namespace

// Seeded once, at creation, so the draws do not depend on when the effect first plays
void ParticleSystem::Awake() { Seed(); }

void ParticleSystem::Seed() {
    if (seeded_) return;
    rng_.seed(randomSeed != 0 ? randomSeed : static_cast<uint32_t>(Random::NextSeed()));
    seeded_ = true;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

void ParticleSystem::Play() {
    // A stopped system whose particles still live starts a new cycle among them
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::Uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return hi > lo ? d(rng_) : lo;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Transform& t = transform();
    // Direction within the cone around local up: uniform over the cap's area
    float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    float cosTheta = Uniform(cosMax, 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = Uniform(0.0f, 2.0f * kPi);
    glm::vec3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    glm::vec3 dir = t.rotation() * local;

    Particle p;
    p.position = t.position();
    if (shapeRadius > 0) p.position += dir * Uniform(0.0f, shapeRadius);
    p.velocity = dir * startSpeed;
    p.lifetime = std::max(1e-3f, startLifetime);
    p.size = startSize;
    if (colorChoices.empty()) {
        p.color = startColor;
    } else {
        std::uniform_int_distribution<size_t> pick(0, colorChoices.size() - 1);
        p.color = colorChoices[pick(rng_)];
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    Seed();
    for (int i = 0; i < count; ++i) EmitOne();
}

// Once per cycle: a burst fires in the step whose span [from, to) holds its time
void ParticleSystem::FireBursts(float from, float to) {
    for (auto& b : emission.bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleSystem::Update() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt > 0) Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
    // Age and move the living first, so particles born this step start at the emitter
    float fall = kGravity * gravityModifier * dt;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (emitting_) {
        float span = std::max(1e-3f, duration);
        float remaining = dt;
        // A long step can cross the end of a cycle: emit up to the end, then wrap or finish
        while (remaining > 0 && emitting_) {
            float step = std::min(remaining, span - cycleTime_);
            float from = cycleTime_;
            cycleTime_ += step;
            remaining -= step;
            if (emission.enabled) {
                FireBursts(from, cycleTime_);
                emitDebt_ += emission.rateOverTime * step;
                int n = static_cast<int>(emitDebt_);
                emitDebt_ -= static_cast<float>(n);
                Emit(n);
            }
            if (cycleTime_ >= span) {
                if (looping)
                    cycleTime_ = 0;
                else
                    emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["isPlaying"] = playing_;
    fields["particleCount"] = particleCount();
    fields["rateOverTime"] = emission.rateOverTime;
}

} // namespace velmoro
