/*
 * Ends the run once, through whichever check notices the runner first: the trigger contact or the
 * follower's distance in a physics step. Both go through Cross, which sets finished_ and starts
 * the ending as a routine; GameManager reads the same flag to refuse the card pack. The routine
 * stops and poses the runner, waits, and then opens the result panel that fits the card's level.
 */
#include "game/run/Final.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/sdk/MessagingSdk.h"
#include "engine/physics/Collider.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/UIManager.h"

namespace velmoro {

namespace {
constexpr float kResultDelaySeconds = 3.0f;
// Levels 2 and 3 get the richer result panel
constexpr int kEngindUIFromLevel = 2;
} // namespace

void Final::OnTriggerEnter(Collider& other) {
    if (finished_ || !other.CompareTag("Player")) return;
    // The tagged body is a child of the object that carries Player, so the component is looked up
    // one level higher.
    Transform* runner = other.transform().parent();
    Cross(runner ? runner->gameObject().GetComponent<Player>() : Ref<Player>{});
}

void Final::FixedUpdate() {
    if (finished_ || lineDistance < 0) return;
    auto gm = GameManager::Instance();
    const Ref<Player> runner = gm ? gm->player : Ref<Player>{};
    if (!runner || !runner->follower) return;
    const SplineFollower& follower = *runner->follower;
    // Only a runner on this line's own road
    if (!follower.spline || transform().parent() != &follower.spline->transform()) return;
    // Comparing with >= catches a jump: a step from 95 to 111 crosses a line at 100 without ever
    // standing on it.
    if (follower.distance() >= lineDistance) Cross(runner);
}

void Final::Cross(Ref<Player> player) {
    // Set before anything else, so the trigger and the distance check cannot both start the
    // ending.
    finished_ = true;
    // From here the stage ends as finished: the heads-up pack, which takes the track away, goes
    if (auto ui = UIManager::Instance(); ui && ui->CardPackButton) ui->CardPackButton->SetActive(false);
    StartCoroutine(EndingSequence(std::move(player)));
}

Routine Final::EndingSequence(Ref<Player> player) {
    if (!player) co_return;

    if (player->audio) {
        player->audio->clip = player->ClapSound;
        player->audio->Play();
    }
    player->IsStart = false;
    // The follower has to stop before the runner is put at playerpos, or it could carry the runner
    // on along the path.
    if (player->follower) player->follower->follow = false;

    // The camera stays at the finish view until the next scene load
    if (player->mainCamera && camerapos) {
        Transform& camera = player->mainCamera->transform();
        // Detached first, because the runner is moved just below and a child camera would move
        // with it.
        camera.SetParent(nullptr, true);
        camera.SetPosition(camerapos->position());
        camera.SetRotation(camerapos->rotation());
    }
    if (playerpos) {
        player->transform().SetPosition(playerpos->position());
        player->transform().SetRotation(playerpos->rotation());
    }
    if (player->anim) player->anim->SetBool("Final", true);
    for (const auto& confetti : confetties)
        if (confetti) confetti->gameObject().SetActive(true);

    co_await WaitForSecondsRealtime{kResultDelaySeconds};

    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) co_return;
    // Read after the wait, so a level step that GameManager still made after the crossing counts
    // for the choice of panel.
    const int level = gm->cardManager->cardDBs[static_cast<size_t>(gm->imageNum)].currentCardLevel;
    Analytics::Log("stage_end", {{"stage", gm->StageNum}, {"character", gm->imageNum}, {"level", level}});
    auto ui = gm->GetComponent<UIManager>();
    if (!ui) co_return;
    const Ref<GameObject>& panel = level >= kEngindUIFromLevel ? ui->EngindUI : ui->EndingUITwo;
    // Activating the panel runs EndingUI::OnEnable, which books the cards, so the level must be
    // settled by now.
    if (panel) panel->SetActive(true);
}

void Final::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    nlohmann::json names = nlohmann::json::array();
    for (const auto& c : confetties) names.push_back(c ? nlohmann::json(c->gameObject().name) : nlohmann::json());
    fields["confetties"] = names;
    fields["camerapos"] = camerapos ? nlohmann::json(camerapos->gameObject().name) : nlohmann::json();
    fields["playerpos"] = playerpos ? nlohmann::json(playerpos->gameObject().name) : nlohmann::json();
    fields["lineDistance"] = lineDistance;
    fields["finished"] = finished_;
}

} // namespace velmoro
