#include "game/run/Player.h"

#include <nlohmann/json.hpp>

namespace velmoro {

namespace {

nlohmann::json NameOf(const AudioClipPtr& clip) { return clip ? nlohmann::json(clip->name) : nlohmann::json(); }

template <class T>
nlohmann::json NameOf(const Ref<T>& ref) {
    return ref ? nlohmann::json(ref->gameObject().name) : nlohmann::json();
}

} // namespace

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
}

} // namespace velmoro
