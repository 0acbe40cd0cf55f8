#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"

namespace velmoro {

struct Particle {
    glm::vec3 position{0.0f};   // world space
    glm::vec3 velocity{0.0f};   // world units per second
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

// A simple emitter: particles leave the object's position along its up axis, spread within a cone,
// move in world space (they do not follow the emitter once out) and die at the end of their lifetime.
//
// Play starts a cycle of `duration` seconds (looping repeats it); Stop ends the emission and lets
// living particles age out (Stop(true) clears them too). With playOnAwake it plays each time its
// object is switched on; switching the object off clears it and stops it. Play on a switched-off
// object is kept and starts when the object comes on. Play while emitting changes nothing;
// Play after Stop starts a new cycle at once, among the particles still alive.
//
// Deterministic: each system draws from its own generator, seeded from engine Random when it is
// created (or from randomSeed), and the simulation steps with the frame's time. Cost per Update is
// O(live particles); the particle list never grows past maxParticles.
class ParticleSystem : public Behaviour {
public:
    static constexpr Kind kKind = kParticleSystemKind;
    ParticleSystem() { AddKind(kKind); }
    struct Burst {
        float time = 0;   // seconds into the cycle
        int count = 10;
    };
    struct Emission {
        bool enabled = true;
        float rateOverTime = 10;   // particles per second
        std::vector<Burst> bursts;
    };

    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;   // keep moving at time scale 0
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    std::vector<Color> colorChoices;   // non-empty: each particle takes one of these at random instead
    float gravityModifier = 0;          // times 9.81 units/s² downward
    float coneAngle = 25.0f;            // half-angle in degrees around the up axis
    float shapeRadius = 0;              // particles start within this distance of the emitter
    int maxParticles = 1000;
    Emission emission;
    uint32_t randomSeed = 0;            // 0: drawn from engine Random when the system is created

    void Play();
    void Stop(bool clear = false);
    void Clear();
    // Spawns count particles now (up to maxParticles), playing or not
    void Emit(int count);

    // Playing: emitting, or a finished non-looping cycle whose particles still live
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    // Seconds into the current cycle
    float time() const { return cycleTime_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void Seed();
    void Simulate(float dt);
    void EmitOne();
    void FireBursts(float from, float to);
    float Uniform(float lo, float hi);

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;   // fraction of a particle owed by the rate
};

} // namespace velmoro
