#include "game/run/Player.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "game/run/GameManager.h"

namespace velmoro {

namespace {

constexpr float kRunSpeed = 48.0f;       // units per second along the path
constexpr float kCameraLean = 0.15f;     // camera shift per unit of the card's step, against it

nlohmann::json NameOf(const AudioClipPtr& clip) { return clip ? nlohmann::json(clip->name) : nlohmann::json(); }

template <class T>
nlohmann::json NameOf(const Ref<T>& ref) {
    return ref ? nlohmann::json(ref->gameObject().name) : nlohmann::json();
}

} // namespace

void Player::Move_Start() {
    IsStart = true;
    Log::Info("시작");
}

void Player::Move_End() {
    IsStart = false;
    Log::Info("멈춰");
}

void Player::StartTouch() { IsStart = true; }

void Player::StopInput() { InputStop = true; }

void Player::Start() {
    InputStop = false;
    left = leftBound;
    right = rightBound;
}

void Player::FixedUpdate() {
    if (!follower) return;
    if (!follower->spline) {
        // The track is placed on the stage's first frame; its path arrives one step later
        auto gm = GameManager::Instance();
        if (gm && gm->spline) follower->spline = gm->spline;
        return;
    }
    follower->followSpeed = IsStart && !IsStuck ? kRunSpeed : 0.0f;
    if (!IsStart || Input::touchCount() == 0 || InputStop) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Moved) return;

    // Inside a physics step deltaTime is the step
    movePos = glm::vec3(-touch.deltaPosition.x, -touch.deltaPosition.y, 0.0f) * Time::deltaTime() * touchSpeed;
    // A step that is no number would pass the bounds (every comparison with it is false) and leave
    // the offset no number for good: the card gone from the road, steering over. It is no step
    if (!std::isfinite(movePos.x)) return;
    const glm::vec2 current = follower->motionOffset;
    if (current.x < left || current.x > right) return;
    const float next = current.x - movePos.x;
    glm::vec2 offset{next, current.y};
    if (next <= left) {
        offset.x = left;
    } else if (next >= right) {
        offset.x = right;
    } else if (mainCamera) {
        Transform& cam = mainCamera->transform();
        cam.SetLocalPosition(cam.localPosition() + glm::vec3(movePos.x * kCameraLean, 0.0f, 0.0f));
    }
    follower->motionOffset = offset;
    follower->rotationOffset = {0.0f, 0.0f, -offset.x};
    if (mainCamera) {
        Transform& cam = mainCamera->transform();
        const glm::vec3 e = cam.localEulerAngles();
        cam.SetLocalEulerAngles({e.x, e.y, offset.x});
    }
}

void Player::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["mainCamera"] = mainCamera ? nlohmann::json(mainCamera->name) : nlohmann::json();
    fields["anim"] = NameOf(anim);
    fields["audio"] = NameOf(audio);
    fields["moneySound"] = NameOf(moneySound);
    fields["upSound"] = NameOf(upSound);
    fields["downSound"] = NameOf(downSound);
    fields["ClapSound"] = NameOf(ClapSound);
    fields["evoParticle"] = NameOf(evoParticle);
    fields["badParticle"] = NameOf(badParticle);
    fields["goodParticle"] = NameOf(goodParticle);
    fields["follower"] = NameOf(follower);
    fields["left"] = left;
    fields["right"] = right;
    fields["touchSpeed"] = touchSpeed;
    fields["movePos"] = {movePos.x, movePos.y, movePos.z};
    fields["IsStart"] = IsStart;
    fields["IsStuck"] = IsStuck;
    fields["InputStop"] = InputStop;
}

} // namespace velmoro
