/*
 * Reaches the runner's parts by fixed child index and puts a card on its face, so the order in
 * which children are added decides what is found here.
 */
#include "game/run/RunnerLayout.h"

namespace velmoro::runner {

Transform& Body(const Player& runner) { return runner.transform().GetChild(kBodyChild); }

Transform& CardFace(Transform& body) { return body.GetChild(kCardFaceChild); }

Ref<RawImage> FacePicture(Transform& body) {
    return CardFace(body).GetChild(kPictureChild).gameObject().GetComponent<RawImage>();
}

Ref<RawImage> FaceFrame(Transform& body) {
    return CardFace(body).GetChild(kFrameChild).gameObject().GetComponent<RawImage>();
}

// The character and level index the card tables as given, so both must be in range. At level 0 the
// frame keeps its texture and is only switched off.
void ShowCard(Transform& body, const CardManager& cards, int character, int level) {
    if (auto picture = FacePicture(body)) picture->texture = cards.girlTextures[character].levelCardTexs[level];
    if (auto frame = FaceFrame(body)) {
        frame->SetEnabled(level > 0);
        if (level > 0) frame->texture = cards.frameTexture[level];
    }
}

} // namespace velmoro::runner
