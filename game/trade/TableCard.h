#pragma once
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"

// What every card on the trade table shares: the child layout of the card templates (face mesh as
// child 0, frame sprite as child 1, a physics body on the root) and the throw onto the table.
namespace velmoro::TableCard {

// The rest pose of a thrown card: lying flat, face up. No torque acts on a flying card, so it lands
// and stays in this pose, and a flip about the world Z axis (MoveAndRotateCard) reads the card's X
// angle from 90 through 0 and 359 down to 270, where the flip ends after half a turn.
inline constexpr float kRestTiltX = 90.0f;

// A sprite over the whole picture, pivot at the centre
SpritePtr WholeSprite(const TexturePtr& texture);

// The picture on the card's face (child 0's material)
void SetFace(GameObject& card, const TexturePtr& picture);
// Switches the frame (child 1) on with this picture, or off when there is none
void SetFrame(GameObject& card, const TexturePtr& frame);

// Places the card at `from` and gives it a velocity change of (to - from) + (x, 0, z), x in
// [-xRange, xRange] and z in [-1, 1] (both drawn from the game's generator, x first)
void Throw(GameObject& card, const Ref<GameObject>& from, const Ref<GameObject>& to, float xRange);

} // namespace velmoro::TableCard
