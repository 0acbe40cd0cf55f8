#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "game/core/CardManager.h"
#include "game/run/Player.h"

// The runner's object tree, as the run scene builds it and the stage code reads it:
//   runner (Player, animator, audio, follower)
//     0 camera
//     1 body (tag "Player", the trigger every track piece reacts to)
//         0..2 particles (evolution, bad, good)
//         3 card back
//         4 card face (a world canvas)
//             0 picture
//             1 frame (shown from level 1 up)
namespace velmoro::runner {

inline constexpr int kCameraChild = 0;
inline constexpr int kBodyChild = 1;
inline constexpr int kEvoParticleChild = 0;
inline constexpr int kBadParticleChild = 1;
inline constexpr int kGoodParticleChild = 2;
inline constexpr int kCardBackChild = 3;
inline constexpr int kCardFaceChild = 4;
inline constexpr int kPictureChild = 0;
inline constexpr int kFrameChild = 1;

Transform& Body(const Player& runner);
Transform& CardFace(Transform& body);
Ref<RawImage> FacePicture(Transform& body);
Ref<RawImage> FaceFrame(Transform& body);

// Shows `character`'s card at `level` on the body's face: its picture, and the level's frame
// from level 1 up (level 0 has none)
void ShowCard(Transform& body, const CardManager& cards, int character, int level);

} // namespace velmoro::runner
