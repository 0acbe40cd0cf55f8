/*
 * Dresses a card through its template's fixed child order and throws it by physics. SetFace and
 * SetFrame both find their part through Child and leave the card unchanged when that part or its
 * renderer is absent.
 */
#include "game/trade/TableCard.h"

#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/time/Random.h"

namespace velmoro::TableCard {

namespace {

// The template's child at i, or null with an error line naming the card
Transform* Child(GameObject& card, int i) {
    if (card.transform().childCount() > i) return &card.transform().GetChild(i);
    Log::Error("trade: card \"" + card.name + "\" has no child " + std::to_string(i) +
               " (face is child 0, frame child 1)");
    return nullptr;
}

} // namespace

// Reads the texture's name and size, so the texture must not be null; each call makes a new
// sprite.
SpritePtr WholeSprite(const TexturePtr& texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->texture = texture;
    sprite->rect = Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->pivot = {0.5f, 0.5f};
    return sprite;
}

void SetFace(GameObject& card, const TexturePtr& picture) {
    Transform* face = Child(card, 0);
    if (!face) return;
    if (auto mesh = face->gameObject().GetComponent<MeshRenderer>()) mesh->material().mainTexture = picture;
}

void SetFrame(GameObject& card, const TexturePtr& frame) {
    Transform* child = Child(card, 1);
    if (!child) return;
    auto sprite = child->gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) return;
    // Without a picture the old sprite stays assigned and is merely hidden by the disabled
    // renderer.
    if (frame) sprite->sprite = WholeSprite(frame);
    sprite->SetEnabled(bool(frame));
}

void Throw(GameObject& card, const Ref<GameObject>& from, const Ref<GameObject>& to, float xRange) {
    // A card without both points stays where it was created, and no random numbers are drawn for
    // it.
    if (!from || !to) {
        Log::Error("trade: card \"" + card.name + "\" has no throw or ground point");
        return;
    }
    const glm::vec3 start = from->transform().position();
    card.transform().SetPosition(start);
    // Separate statements fix the order of the draws; as two arguments of one call they could be
    // evaluated in either order.
    const float x = Random::Range(-xRange, xRange);
    const float z = Random::Range(-1.0f, 1.0f);
    // The offset is used directly as a velocity, so without drag the card covers the horizontal
    // distance in about one second. From z = 6 to z = 0 it gets -6 on Z, plus the random spread.
    if (auto body = card.GetComponent<Rigidbody>())
        body->AddForce(to->transform().position() - start + glm::vec3(x, 0.0f, z), ForceMode::VelocityChange);
}

} // namespace velmoro::TableCard
