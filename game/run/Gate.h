#pragma once
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// A gate on the track. An ordinary gate adds its value to the stage's level meter or takes it
// away when the runner passes through, and shows it as "+10" or "-10" on the label of its first
// child. A reward gate turns the runner into its character's top card: at once on the first stage,
// after a rewarded ad on every later one. It shows its pictures in turn on the sprite renderer of
// its parent's second child, and its own animator stays off.
//
// The level itself changes in the stage controller's next physics step. A gate acts again on every
// entry; nothing resets it during a stage.
class Gate : public Behaviour {
public:
    // [SECTION] Scene data, in declaration order
    bool isPositive = true;
    bool isReward = false;
    std::vector<SpritePtr> actualImages;   // a reward gate's pictures; must not be empty for one
    float changeImageTime = 0.5f;          // seconds (scaled) between two pictures
    int index = 0;                         // pictures shown so far
    int textPoint = 0;                     // the value, without its sign
    Ref<TextLabel> text;                   // taken from the first child on the first frame
    float timer = 0;                       // seconds since the last picture change

    // The completion a reward gate registers for its ad: the game runs again at time scale 1 and
    // the runner whose body is `other` becomes its top card
    void RewardedAdComplete(Ref<Collider> other);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void Inspect(nlohmann::json& fields) const override;

private:
    // Polls every 0.1 s of real time and changes the card only once the game runs at time scale 1
    Routine ActualImageCou(Ref<Collider> other);
    Routine GoodEffect(Ref<Collider> other);
    Routine BadEffect(Ref<Collider> other);
};

} // namespace velmoro
