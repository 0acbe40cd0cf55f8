#pragma once
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

class EnemyAI;
class TradeManager;

// The opponent's face across the table. It only watches the trade (its emoji frames, the cards it
// throws, its declarations, whose turn it is) and shows the matching portrait and speech line; it
// decides nothing. A mood set by an event is held a moment so the player can read it.
class OpponentFace : public Behaviour {
public:
    enum class Mood { Calm, Thinking, Pleased, Annoyed, Dealing };
    static constexpr int kMoods = 5;

    Ref<TradeManager> trade;
    Ref<EnemyAI> enemy;
    Ref<SpriteRenderer> portrait;
    std::vector<SpritePtr> faces;        // by Mood
    Ref<TextLabel> speech;               // may be empty
    std::vector<std::string> lines;      // by Mood
    float holdSeconds = 1.6f;

    Mood mood() const { return mood_; }
    void Update() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    Mood Watch();
    void Hold(Mood mood, double now);

    Mood mood_ = Mood::Calm;
    Mood held_ = Mood::Calm;
    double heldUntil_ = -1.0;
    size_t cardsSeen_ = 0;
    int stateSeen_ = 0;
};

// The balance as a bar centred at 0 that fills toward the side that gains ("you give" to the left,
// "you get" to the right) with the number beside the end of the fill: "+3" when the player would get
// more than they give. The fill and the number stay inside the bar at any value.
class BalanceReadout : public Behaviour {
public:
    Ref<Slider> slider;
    Ref<TextLabel> label;
    Ref<Image> fill;          // hung on the bar's centre; its width and side follow the balance
    Ref<RectTransform> tag;   // what rides beside the fill's end: the number's plate (none: the label)
    float halfWidth = 400;    // of the bar, canvas units
    Color even = Color::white(), gain{0.45f, 1.0f, 0.5f, 1.0f}, loss{1.0f, 0.5f, 0.45f, 1.0f};

    void Update() override;
    static std::string Text(float balance);

private:
    float shown_ = 1e9f;   // the value last laid out
};

// Marks the tab of the tray that is shown: its plate and a little lift
class TrayTabs : public Behaviour {
public:
    static inline const Color kDarkCaption{0.25f, 0.15f, 0.05f, 1.0f};
    std::vector<Ref<GameObject>> trays;
    std::vector<Ref<Image>> tabs;   // same order as trays
    SpritePtr selected, normal;

    void Update() override;

private:
    // Which tray each tab last showed as selected (-1: not yet styled); a tab is restyled only when
    // that changes, since its scale would otherwise have the UI laid out again every frame
    std::vector<int> shownSeen_;
};

// A tray card can be dragged up onto the table: let go above the tray, it is thrown as a tap would
// throw it (the button's own action). A ghost of the card follows the finger meanwhile.
class TrayCardDrag : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDisable() override;

    // Screen y above which a release throws: the top of the tray the card sits in
    float ReleaseLine() const;

private:
    Ref<GameObject> ghost_;
};

} // namespace velmoro
