#pragma once
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

// The bot's one finger on the screen: everything it does goes through the touch input a player's
// finger makes (Input::Inject*), in screen pixels from the bottom-left. It reads the scene only to
// know where things are.
namespace velmoro::bot {

class Finger {
public:
    bool down() const { return down_; }
    glm::vec2 position() const { return position_; }

    // Puts the finger down at p for a drag; false (and no touch) when p lies on a button or another
    // control, which a later release could press
    bool Press(glm::vec2 p);
    // Slides the finger sideways by dx pixels; false when that would leave the screen
    bool MoveBy(float dx);
    void Release();

    // Taps a button as a player would: somewhere inside its middle (drawn from the game's generator), once the finger is up and no
    // earlier gesture is still playing out. False (nothing done) when the button is not on top
    // there, not interactable, or the finger is busy.
    bool Tap(const Button& button);
    // True once every injected event has reached the game
    static bool idle();

    void Reset();

private:
    bool down_ = false;
    glm::vec2 position_{0.0f};
};

// True when the top-most UI element under p is `target` or one of its children
bool IsOnTop(const GameObject& target, glm::vec2 p);
// The first descendant of `root` named `name` (active or not), depth first; null when none
Transform* FindChild(Transform& root, const std::string& name);
// The button named `name` in the loaded scenes, if it is active and interactable
Ref<Button> FindButton(const std::string& name);
// The button on `name` below the object `panel` (or on the panel itself when name is empty), if
// the panel is up and the button can be pressed
Ref<Button> PanelButton(const std::string& panel, const std::string& name = "");

// True while the object named `panel` is shown
bool IsUp(std::string_view panel);

// The look-ups above remember what they found by name (a search of every object, inactive ones
// too), so asking every few frames costs no search; a name found nowhere is searched for again
// a second later. A scene load must drop what they remember.
void ForgetNames();

} // namespace velmoro::bot
