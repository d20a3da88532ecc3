/*
 * Moves a highlight over a world's 35 levels and its world button, and dresses each level button
 * as open or closed. The cursor writes MenuNavigate::currLevelSelected and the buttons read it
 * every frame, so neither holds a pointer to the other. Open and won both come from the stored
 * settings, where winning a level opens the next.
 */
#include "ui/menus/LevelChooser.hpp"

#include <charconv>
#include <string>

#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
constexpr int32_t kWorldButton = 36;

// The whole name must be a number: "12" gives 12, while "12a", an empty name or one too large for
// 32 bits gives 0.
int32_t NumberOf(const std::string& name) {
    int32_t n = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), n);
    return error == std::errc() && end == name.data() + name.size() ? n : 0;
}

bool Pressed(const char* key, const char* pad) {
    if (!Input::GetKeyDown(key) && !Input::GetKeyDown(pad)) return false;
    Input::UseKeyDown(key);
    Input::UseKeyDown(pad);
    return true;
}
}  // namespace

bool LevelWon(int32_t level) { return Settings::GetInt(GameLevelProgress::LevelPassedKey(level)) == 1; }
bool LevelOpen(int32_t level) { return level == 1 || LevelWon(level - 1); }

// --- LevelCursor

void LevelCursor::Start() { MenuNavigate::currLevelSelected = 1; }

// Select comes after the moves, so an arrow and Return in the same frame choose the place just
// moved to.
void LevelCursor::Update() {
    if (!Input::anyKeyDown()) return;
    if (Pressed("Left", "GamepadLeft")) leftBtn_Clicked();
    if (Pressed("Right", "GamepadRight")) rightBtn_Clicked();
    if (Pressed("Up", "GamepadUp")) upBtn_Clicked();
    if (Pressed("Down", "GamepadDown")) downBtn_Clicked();
    if (Pressed("Return", "GamepadA") && menu) menu->ChooseBtn_forPeople();
}

void LevelCursor::leftBtn_Clicked() {
    int32_t& n = MenuNavigate::currLevelSelected;
    if (n == 1)
        n = kWorldButton;
    else if (n == 2)
        n = 1;
    else if (LevelOpen(n - 1))
        n = n - 1;
}

void LevelCursor::rightBtn_Clicked() {
    int32_t& n = MenuNavigate::currLevelSelected;
    if (n == kWorldButton)
        n = 1;
    else if (LevelWon(n))
        n = n + 1;  // from 35 this is the world button
}

void LevelCursor::upBtn_Clicked() {
    int32_t& n = MenuNavigate::currLevelSelected;
    if (n >= 1 && n <= 7)
        n = kWorldButton;
    else if (n == 8)
        n = 1;
    else if (LevelOpen(n - 7))
        n = n - 7;
}

// The levels stand in rows of seven. From 3 the step goes to 10 if level 9 is won, otherwise the
// highlight stays.
void LevelCursor::downBtn_Clicked() {
    int32_t& n = MenuNavigate::currLevelSelected;
    if (n >= 29 && n <= 35)
        n = kWorldButton;
    else if (n == kWorldButton)
        n = 1;
    else if (LevelOpen(n + 7))
        n = n + 7;
}

// --- ButtonEnabler

void ButtonEnabler::Start() {
    number_ = NumberOf(gameObject()->name);
    // These two return before any look is switched, and their text stays null.
    if (number_ == 1 || number_ == kWorldButton) return;
    text = gameObject()->GetChild(2);
    const bool open = LevelOpen(number_);
    if (open)
        if (auto* button = gameObject()->GetComponent<Button>()) button->interactable = true;
    if (enabled) enabled->SetActive(open);
    if (text) text->SetActive(open);
    if (disabled) disabled->SetActive(!open);
}

Text* ButtonEnabler::Label() const {
    // The number's place among the children differs: second on level 1, first on the world button,
    // third on the rest.
    const int index = number_ == 1 ? 1 : number_ == kWorldButton ? 0 : 2;
    GameObject* label = gameObject()->GetChild(index);
    return label ? label->GetComponent<Text>() : nullptr;
}

void ButtonEnabler::Update() {
    const bool lit = MenuNavigate::currLevelSelected == number_;
    if (Text* label = Label()) label->color = lit ? Color{1, 0.15f, 0.1f, 1} : Color{1, 1, 1, 1};
    highlight->SetActive(lit);
}

}  // namespace mirello
