#pragma once
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

// The run's answers to the player: values that fly up, the level meter, the card's flip, the
// camera's shake, the counting gem counter, the drag hint and the look of the reaction particles.
// None of them changes a rule; they read the stage controller and show it.
namespace velmoro {

// A value that rises from where it was made and fades out, then goes
class FlyingValue : public Behaviour {
public:
    static inline const Color kGood{0.25f, 0.6f, 1.0f, 1.0f};
    static inline const Color kBad{1.0f, 0.3f, 0.3f, 1.0f};
    float lifetime = 0.9f;   // seconds of real time
    float riseSpeed = 3.0f;  // world units a second

    // A world label under `parent` at `localPosition`
    static Ref<FlyingValue> Spawn(Transform& parent, glm::vec3 localPosition, const std::string& text, Color color);

    void Update() override;

private:
    float age_ = 0;
};

// The fraction of the level meter's bar that is full: the meter's way to the next level, full at
// the top level (the meter no longer raises it there) and empty below 0
float MeterFill(int meter, int level);
// How far below zero the meter stands, as the bar tells it (0 when it is not below); a top card
// (level 3) no longer follows the meter and owes nothing
int MeterDebt(int meter, int level);

// The bar and stars over the runner card. It eases toward the controller's meter, so the bar fills
// and empties as gates move it; the stars light up to the card's level. Below zero the empty bar
// carries a red marker and the number below zero; a level change flashes the bar and says so for
// a moment.
class LevelMeter : public Behaviour {
public:
    static constexpr float kChangeSeconds = 1.2f;   // real time a level change stays on show
    Ref<Image> fill;
    Ref<TextLabel> levelText;
    std::vector<Ref<Image>> stars;   // star i lights from level i + 1
    Ref<Image> debtMarker;           // at the bar's empty end, shown below zero
    Ref<TextLabel> debtText;         // "-5" inside the empty bar
    Ref<TextLabel> changeText;       // "Level up!" / "Level down" over the meter

    float shownFill() const { return shown_; }
    void Update() override;

private:
    float shown_ = 0;
    bool first_ = true;
    int level_ = 0;
    float changeLeft_ = 0;
    bool changeUp_ = false;
    // What the labels' texts were made from: they are made again only when one of these changes
    struct Texts {
        int level = -1;
        bool up = false;
        int debt = -1;
        std::string language;
        bool operator==(const Texts&) const = default;
    };
    Texts texts_;
    bool textsSet_ = false;
};

// Squeezes the card face and back flat and open again, with a flash of light over them
class CardFlip : public Behaviour {
public:
    std::vector<Ref<Transform>> faces;   // squeezed along their x axis
    Ref<SpriteRenderer> flash;
    float seconds = 0.4f;

    void Flip();
    void Update() override;

private:
    std::vector<glm::vec3> rest_;
    float t_ = -1;   // < 0: not flipping
};

// Shakes its object's local position for a moment (real time), back to where it was after
class CameraShake : public Behaviour {
public:
    void Shake(float amplitude = 0.35f, float seconds = 0.3f);
    void LateUpdate() override;

private:
    glm::vec3 rest_{0.0f};
    float left_ = 0, length_ = 0, amplitude_ = 0;
};

// Shows the balance on a label counting up toward the stage controller's gems; a drop shows at once
class GemCountUp : public Behaviour {
public:
    Ref<TextLabel> label;
    Ref<Transform> plate;   // pops a little on each step up

    void LateUpdate() override;

private:
    int shown_ = 0;
    bool started_ = false;
    float wait_ = 0;
};

// A hand that sweeps left and right until the player's first drag; only on the first stage
class DragHint : public Behaviour {
public:
    Ref<RectTransform> hand;
    void Start() override;
    void Update() override;

private:
    float t_ = 0;
};

// Draws a particle system's particles as pictures (sparkles, smoke) that shrink and fade with age,
// the system's own dots made invisible
class ParticleLook : public Behaviour {
public:
    Ref<ParticleSystem> particles;
    SpritePtr picture;
    Color tint = Color::white();   // times each particle's own colour
    float sizeScale = 1.6f;
    bool grow = false;   // smoke swells as it fades; sparkles shrink

    void Start() override;
    void LateUpdate() override;

private:
    std::vector<Ref<SpriteRenderer>> pool_;
    size_t shown_ = 0;   // sprites switched on by the last LateUpdate (the pool's first ones)
};

// Keeps a shadow label under another one: the same text, dark, a little down and right
class LabelShadow : public Behaviour {
public:
    Ref<TextLabel> source;
    void LateUpdate() override;
};

} // namespace velmoro
