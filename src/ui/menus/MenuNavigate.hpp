#pragma once
#include <cstdint>
#include <string>

#include "game/state/InGameMenu.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

class Button;
class GameObject;
class Image;
class Joystick;
class Pause;
class Selectable;
class Text;
class Toggle;

// The in-game menu's panels, the battle controls it holds back and what the big layout shifts.
struct MenuNavigateLinks {
    // The panels under the backdrop; which of them are active is the menu's state.
    GameObject* menuBackground = nullptr;
    GameObject* menuUI = nullptr;
    GameObject* menuAreUSure = nullptr;  // leave?
    GameObject* menuPlayLevelAgain = nullptr;
    GameObject* menuChangeLevel = nullptr;
    GameObject* ButtonsForPeople = nullptr;
    GameObject* menuADS = nullptr;  // the extra-life offer
    GameObject* Loading = nullptr;  // the loading overlay
    // The start menu: while it shows, the back key is its own quit question.
    GameObject* menuWordUI = nullptr;
    Pause* scriptPause = nullptr;
    Joystick* scriptJoystick = nullptr;
    Toggle* soundToogle = nullptr;
    Button* MenuButton = nullptr;
    Button* PauseButton = nullptr;
    Button* Continue = nullptr;
    Selectable* Fire = nullptr;
    Selectable* FireTILLENDOFTIMES = nullptr;
    Image* PixoraScreen = nullptr;  // the frame around the screen
    GameObject* canvas = nullptr;
    GameObject* mainCameraLook = nullptr;
    GameObject* interfacePos = nullptr;
    GameObject* scoreScreen = nullptr;
    GameObject* gameOverScreen = nullptr;
    GameObject* gameoverSprite = nullptr;
    GameObject* pauseSprite = nullptr;
    GameObject* recordScreen = nullptr;
    GameObject* FireButton1 = nullptr;
    GameObject* FireButton2 = nullptr;
    Text* TextButtons = nullptr;

    void Require(LinkCheck& check) const {
        check("menuBackground", menuBackground);
        check("menuUI", menuUI);
        check("menuAreUSure", menuAreUSure);
        check("menuPlayLevelAgain", menuPlayLevelAgain);
        check("menuChangeLevel", menuChangeLevel);
        check("ButtonsForPeople", ButtonsForPeople);
        check("menuADS", menuADS);
        check("Loading", Loading);
        check("menuWordUI", menuWordUI);
        check("scriptPause", scriptPause);
        check("scriptJoystick", scriptJoystick);
        check("soundToogle", soundToogle);
        check("MenuButton", MenuButton);
        check("PauseButton", PauseButton);
        check("Continue", Continue);
        check("Fire", Fire);
        check("FireTILLENDOFTIMES", FireTILLENDOFTIMES);
        check("PixoraScreen", PixoraScreen);
        check("canvas", canvas);
        check("mainCameraLook", mainCameraLook);
        check("interfacePos", interfacePos);
        check("scoreScreen", scoreScreen);
        check("gameOverScreen", gameOverScreen);
        check("gameoverSprite", gameoverSprite);
        check("pauseSprite", pauseSprite);
        check("recordScreen", recordScreen);
        check("FireButton1", FireButton1);
        check("FireButton2", FireButton2);
        check("TextButtons", TextButtons);
    }
};

// The in-game menu of the battle screen with its confirmations and the level choice, the layout
// switch between the standard and the big buttons, the back key, and the level chooser's shared
// cursor. It also clears finished explosions and freezes the game when the app loses focus.
class MenuNavigate : public Linked<Component, MenuNavigateLinks>, public ButtonLayout, public LevelRestart {
public:
    // The big-button layout.
    bool bigButtOn = false;
    std::string PixoraScreenBig = "frame_big";
    std::string PixoraScreenStandart = "frame_normal";

    // The level chooser's cursor: 1..35, or 36 for its change-cartridge button.
    static inline int32_t currLevelSelected = 1;

    static constexpr float kBlowLifetime = 1.0f;

    enum class State { Closed, Menu, LeaveConfirmation, AgainConfirmation, LevelChoice };
    State state() const;
    // What shows, for the state dump: the menu's state, or the start menu and its question.
    std::string ShownPanel() const;

    void Start() override;
    // P and gamepad Start press the pause button.
    void Update() override;
    // Explosions go one second after they are first seen; the back key asks whether to leave.
    void LateUpdate() override;

    // Losing or regaining focus, going out of sight or coming back: the game never runs unseen.
    void OnApplicationFocus(bool) override { FocusChanged(); }
    void OnApplicationPause(bool) override { FocusChanged(); }
    void FocusChanged();

    void MenuClicked();
    void ButtonContinue();
    void PlayAgainThisLevel();
    void PlayAgainThisLevelYesButton() override;
    void closeGame();
    void AreUSureYes();
    void AreUSureNo();
    void ChangeLevel();
    void ChangeCartridge();
    void SoundToogle(bool isOn);
    void UpgradeADS();
    // The level chooser's select button.
    void ChooseBtn_forPeople();

    void bigButtons() override;
    bool BigButtonsOn() const override { return bigButtOn; }
    void MenuBtnClicked();
    void MenuBtnUnClicked();
    void SwitchBSMenuButton();
    // The layout switch's label in the language: "Big buttons: On" or "Off".
    static std::string LayoutLabel(bool on);

    static void ResetToInitial();
    static Json Dump();

private:
    // The menu (or the back key's question) froze the game, not the player's own pause.
    bool menuBeganPause_ = false;
    void SetControls(bool interactable);
    void ApplyLayout(float sign);
    static void Shift(GameObject* object, Vec2 by);
};

}  // namespace mirello
