#include "game/bot/Finger.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace velmoro::bot {

namespace {

constexpr int kFingerId = 0;
// A tap lands within the middle of a button: at most this fraction of its size off the centre
constexpr float kTapSpread = 0.3f;
// A dragging finger keeps this far from the screen's edges
constexpr float kEdgeMargin = 30.0f;

} // namespace

bool IsOnTop(const GameObject& target, glm::vec2 p) {
    const auto hits = EventSystem::RaycastAll(p);
    if (hits.empty() || !hits.front().gameObject) return false;
    for (const Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}

Transform* FindChild(Transform& root, const std::string& name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name == name) return child;
        if (Transform* deeper = FindChild(*child, name)) return deeper;
    }
    return nullptr;
}

namespace {

// Frames before a name found nowhere is searched for again
constexpr int64_t kSearchAgain = 60;

template <class T>
struct Remembered {
    Ref<T> found;
    int64_t searchedAt = 0;
};

// Names are looked up as they are written in the code, without making a string of each
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <class T>
using NameMap = std::unordered_map<std::string, Remembered<T>, NameHash, std::equal_to<>>;

template <class T>
NameMap<T>& Names() {
    static NameMap<T> names;
    return names;
}

template <class T>
Remembered<T>& Remember(std::string_view name) {
    NameMap<T>& names = Names<T>();
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(std::string(name), Remembered<T>{}).first;
    return it->second;
}

// The first object of that name, active or not
Ref<GameObject> Named(std::string_view name) {
    Remembered<GameObject>& r = Remember<GameObject>(name);
    if (!r.found && (r.searchedAt == 0 || Time::frameCount() - r.searchedAt >= kSearchAgain)) {
        r.searchedAt = std::max<int64_t>(Time::frameCount(), 1);
        for (const auto& g : AllGameObjects())
            if (g->name == name) {
                r.found = Ref<GameObject>(*g);
                break;
            }
    }
    return r.found;
}

Ref<Button> Pressable(Ref<Button> button) {
    return button && button->isActiveAndEnabled() && button->IsInteractable() ? button : Ref<Button>{};
}

} // namespace

void ForgetNames() {
    Names<GameObject>().clear();
    Names<Button>().clear();
}

// Buttons are searched among buttons: a world object may carry a button's name (the opponent's
// "Deal" on the trade table)
Ref<Button> FindButton(const std::string& name) {
    Remembered<Button>& r = Names<Button>()[name];
    if (!r.found && (r.searchedAt == 0 || Time::frameCount() - r.searchedAt >= kSearchAgain)) {
        r.searchedAt = std::max<int64_t>(Time::frameCount(), 1);
        for (const Ref<Button>& b : FindObjectsOfType<Button>(true))
            if (b->gameObject().name == name) {
                r.found = b;
                break;
            }
    }
    return Pressable(r.found);
}

bool IsUp(std::string_view panel) {
    auto root = Named(panel);
    return root && root->activeInHierarchy();
}

Ref<Button> PanelButton(const std::string& panel, const std::string& name) {
    auto root = Named(panel);
    if (!root || !root->activeInHierarchy()) return {};
    Transform* holder = name.empty() ? &root->transform() : FindChild(root->transform(), name);
    if (!holder) return {};
    return Pressable(holder->gameObject().GetComponent<Button>());
}

bool Finger::idle() { return Input::idle(); }

bool Finger::Press(glm::vec2 p) {
    if (down_) return false;
    // Over a control, letting go could press it; anything else under the finger only looks on
    const auto hits = EventSystem::RaycastAll(p);
    if (!hits.empty() && hits.front().gameObject)
        for (const Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
            if (t->gameObject().GetComponent<Selectable>()) return false;
    Input::InjectPress(kFingerId, p);
    down_ = true;
    position_ = p;
    return true;
}

bool Finger::MoveBy(float dx) {
    if (!down_) return false;
    const float x = position_.x + dx;
    if (x < kEdgeMargin || x > static_cast<float>(Screen::width()) - kEdgeMargin) return false;
    position_.x = x;
    Input::InjectMove(kFingerId, position_);
    return true;
}

void Finger::Release() {
    if (!down_) return;
    Input::InjectRelease(kFingerId, position_);
    down_ = false;
}

bool Finger::Tap(const Button& button) {
    if (down_ || !Input::idle()) return false;
    if (!button.isActiveAndEnabled() || !button.IsInteractable()) return false;
    auto rect = button.GetComponent<RectTransform>();
    if (!rect) return false;
    const Rect r = rect->screenRect();
    const glm::vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float dx = Random::Range(-kTapSpread, kTapSpread);
    const float dy = Random::Range(-kTapSpread, kTapSpread);
    glm::vec2 p = centre + glm::vec2(dx * r.width, dy * r.height);
    // Something may lie over part of the button (a badge, a label that takes touches): then its middle
    if (!IsOnTop(button.gameObject(), p)) p = centre;
    if (!IsOnTop(button.gameObject(), p)) return false;
    Input::InjectTap(kFingerId, p);
    position_ = p;
    return true;
}

void Finger::Reset() {
    down_ = false;
    position_ = glm::vec2(0.0f);
}

} // namespace velmoro::bot
