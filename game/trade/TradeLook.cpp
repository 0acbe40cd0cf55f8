/*
 * Gives the trade screen its visual feedback and turns a drag into a button press. The face, the
 * balance bar and the tray tabs poll the game each frame and compare it with what they last saw,
 * so the trade code need not notify them. The drag component throws nothing itself: it invokes the
 * card button's onClick.
 */
#include "game/trade/TradeLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TradeManager.h"

namespace velmoro {

// [SECTION] The opponent's face

void OpponentFace::Hold(Mood mood, double now) {
    // A later call replaces both the mood and its deadline, so the last event noticed in a frame
    // wins.
    held_ = mood;
    heldUntil_ = now + holdSeconds;
}

// Events are gathered first, then the result is chosen by rank: a refusal, a trade that is ending,
// a mood still held, and last thinking or calm. Among events of one frame, a thrown card overrides
// an emoji and a new declaration overrides both.
OpponentFace::Mood OpponentFace::Watch() {
    const double now = Time::unscaledTime();
    if (!trade) return Mood::Calm;
    auto anyActive = [](const std::vector<Ref<GameObject>>& frames) {
        for (auto& f : frames)
            if (f && f->activeSelf()) return true;
        return false;
    };
    // The hold is renewed on each frame while an emoji is up, so the mood lasts holdSeconds beyond
    // its disappearance.
    if (enemy && anyActive(enemy->AngryEmoji)) Hold(Mood::Annoyed, now);
    if (enemy && anyActive(enemy->SmileEmoji)) Hold(Mood::Pleased, now);

    const size_t cards = trade->EnemyCards.size() + (trade->EnemyScamCard ? 1 : 0);
    // Only a rise counts. Going from 3 cards to 4 shows Dealing, clearing to 0 shows nothing, and
    // the next card counts again because the lower number was stored.
    if (cards > cardsSeen_) Hold(Mood::Dealing, now);
    cardsSeen_ = cards;

    const int state = static_cast<int>(trade->enemyState);
    if (state != stateSeen_) {
        if (trade->enemyState == TradeManager::TradeState::Deal) Hold(Mood::Pleased, now);
        if (trade->enemyState == TradeManager::TradeState::Negotiate) Hold(Mood::Annoyed, now);
    }
    stateSeen_ = state;

    // The trade decided: the face says how it ended
    if (trade->enemyState == TradeManager::TradeState::Deny || trade->playerState == TradeManager::TradeState::Deny)
        return Mood::Annoyed;
    if (trade->endOfTradeStarted()) return Mood::Pleased;
    if (now < heldUntil_) return held_;
    return trade->isPlayingAnim ? Mood::Thinking : Mood::Calm;
}

void OpponentFace::Update() {
    mood_ = Watch();
    const size_t m = static_cast<size_t>(mood_);
    // A mood without a matching entry leaves the previous portrait or line in place.
    if (portrait && m < faces.size() && faces[m]) portrait->sprite = faces[m];
    if (speech && m < lines.size()) speech->text = lines[m];
}

void OpponentFace::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["mood"] = static_cast<int>(mood_);
}

// [SECTION] The balance

std::string BalanceReadout::Text(float balance) {
    // The cast drops the fraction, so half is added away from zero first: 2.6 becomes 3.1 and
    // shows "+3", -2.6 becomes -3.1 and shows "-3", and -0.4 becomes -0.9 and shows "0".
    const int v = static_cast<int>(balance < 0 ? balance - 0.5f : balance + 0.5f);
    char text[16];
    std::snprintf(text, sizeof text, v > 0 ? "+%d" : "%d", v);
    return text;
}

void BalanceReadout::Update() {
    if (!slider || !label) return;
    const float v = slider->value();
    // The initial 1e9 makes the first update lay out any ordinary value. Changing halfWidth or a
    // colour has no effect until the value changes too.
    if (v == shown_) return;   // laid out only when it changes
    shown_ = v;
    label->text = Text(v);
    label->color = v > 0.5f ? gain : (v < -0.5f ? loss : even);

    // The larger bound sets one scale for both sides. For a range of -20 to 20 and halfWidth 400,
    // a value of -5 gives 5 / 20 * 400 = 100 units to the left. A range of zero gives an empty bar
    // rather than a division by zero.
    const float limit = std::max(std::abs(slider->minValue()), std::abs(slider->maxValue()));
    const float length = limit > 0 ? std::min(1.0f, std::abs(v) / limit) * halfWidth : 0.0f;
    const float side = v < 0 ? -1.0f : 1.0f;
    if (fill) {
        auto rect = fill->rectTransform();
        // The pivot sits on the edge at the bar's centre, so widening the fill makes it grow
        // outward on one side only.
        rect->SetPivot({v < 0 ? 1.0f : 0.0f, 0.5f});
        rect->SetSizeDelta({length, rect->sizeDelta().y});
        rect->SetAnchoredPosition({0.0f, 0.0f});
        fill->color = v < 0 ? loss : gain;
        fill->gameObject().SetActive(length > 0.5f);
    }
    // Beside the end of the fill, on the bar; near the bar's end it moves in over the fill
    if (auto rect = tag ? tag : label->GetComponent<RectTransform>()) {
        const float half = rect->sizeDelta().x * 0.5f;
        // For a plate 80 wide, a fill of 100 puts its centre at 100 + 40 + 8 = 148; a full fill of
        // 400 would give 448, so it stops at 360, flush with the bar's end.
        const float x = std::min(length + half + 8.0f, halfWidth - half);
        rect->SetAnchoredPosition({side * x, rect->anchoredPosition().y});
    }
}

// [SECTION] The tray tabs

void TrayTabs::Update() {
    // Resizing keeps the remembered states and marks added tabs -1, which matches neither 0 nor 1
    // and forces their first styling.
    shownSeen_.resize(tabs.size(), -1);
    for (size_t i = 0; i < trays.size() && i < tabs.size(); ++i) {
        if (!trays[i] || !tabs[i]) continue;
        const bool shown = trays[i]->activeSelf();
        if (shownSeen_[i] == static_cast<int>(shown)) continue;
        shownSeen_[i] = shown;
        tabs[i]->sprite = shown ? selected : normal;
        tabs[i]->transform().SetLocalScale(glm::vec3(shown ? 1.08f : 1.0f));
        // Dark on the light plate of the tab shown, white on the others
        if (auto caption = tabs[i]->gameObject().GetComponentInChildren<TextLabel>(true))
            caption->color = shown ? kDarkCaption : Color::white();
    }
}

// [SECTION] Dragging a tray card onto the table

float TrayCardDrag::ReleaseLine() const {
    // The tray is expected exactly two levels above the card. If it or its RectTransform is
    // missing the line is 0, so a release at any positive y throws.
    const Transform* contents = transform().parent();
    const Transform* tray = contents ? contents->parent() : nullptr;
    auto rect = tray ? tray->gameObject().GetComponent<RectTransform>() : Ref<RectTransform>();
    if (!rect) return 0.0f;
    const Rect r = rect->screenRect();
    return r.y + r.height;
}

void TrayCardDrag::OnBeginDrag(PointerEventData& eventData) {
    auto image = gameObject().GetComponent<Image>();
    auto own = gameObject().GetComponent<RectTransform>();
    Transform* canvas = &transform();
    while (canvas->parent()) canvas = canvas->parent();
    if (!image || !own) return;
    // The ghost hangs on the topmost ancestor, outside the tray, so the tray's layout does not
    // place it.
    ghost_ = GameObject::Create("DragGhost", canvas);
    auto rt = ghost_->AddComponent<RectTransform>();
    rt->SetSizeDelta(own->sizeDelta() * 1.15f);
    auto picture = ghost_->AddComponent<Image>();
    picture->sprite = image->sprite;
    // The ghost lies under the pointer and would otherwise catch the hits meant for the elements
    // below it.
    picture->raycastTarget = false;
    picture->color = Color{1, 1, 1, 0.9f};
    ghost_->transform().SetPosition(glm::vec3(eventData.position, 0.0f));
}

void TrayCardDrag::OnDrag(PointerEventData& eventData) {
    if (ghost_) ghost_->transform().SetPosition(glm::vec3(eventData.position, 0.0f));
}

void TrayCardDrag::OnEndDrag(PointerEventData& eventData) {
    if (ghost_) Destroy(ghost_);
    ghost_ = {};
    if (eventData.position.y <= ReleaseLine()) return;   // put back in the tray
    auto button = gameObject().GetComponent<Button>();
    // A disabled button throws nothing, just as a tap on it would not.
    if (button && button->IsInteractable()) button->onClick.Invoke();
}

void TrayCardDrag::OnDisable() {
    // Covers a card disabled in mid-drag: the ghost is not its child and would otherwise stay on
    // screen.
    if (ghost_) Destroy(ghost_);
    ghost_ = {};
}

} // namespace velmoro
