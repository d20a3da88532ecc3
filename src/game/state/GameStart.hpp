#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

class AudioSource;
class Button;
class GameObject;
class RectTransform;
class Selectable;
class Text;

// The screens and controls every load of the game scene chooses among.
struct GameStartLinks {
    GameObject* StartLevel = nullptr;
    GameObject* menuWordUI = nullptr;
    GameObject* menuBackground = nullptr;
    GameObject* menuChangeLevel = nullptr;
    GameObject* ButtonsForPeople = nullptr;
    Button* menuButton = nullptr;
    Button* pauseButton = nullptr;
    Selectable* Fire = nullptr;
    Selectable* FireTILLENDOFTIMES = nullptr;
    Text* currLevel = nullptr;
    // Shown on the start screen of a world's first level only.
    GameObject* newcomerHint = nullptr;
    GameObject* Scripts = nullptr;
    AudioSource* GameStartSound = nullptr;
    RectTransform* Upper = nullptr;
    RectTransform* Bottom = nullptr;
    // The level's later screens, only to tell which one shows.
    GameObject* adsMenu = nullptr;
    GameObject* ScreenScore = nullptr;
    GameObject* GameOverScreen = nullptr;
    GameObject* HighScore = nullptr;
    GameObject* Loading = nullptr;

    void Require(LinkCheck& check) const {
        check("StartLevel", StartLevel);
        check("menuWordUI", menuWordUI);
        check("menuBackground", menuBackground);
        check("menuChangeLevel", menuChangeLevel);
        check("ButtonsForPeople", ButtonsForPeople);
        check("menuButton", menuButton);
        check("pauseButton", pauseButton);
        check("Fire", Fire);
        check("FireTILLENDOFTIMES", FireTILLENDOFTIMES);
        check("currLevel", currLevel);
        check("newcomerHint", newcomerHint);
        check("Scripts", Scripts);
        check("GameStartSound", GameStartSound);
        check("Upper", Upper);
        check("Bottom", Bottom);
        check("adsMenu", adsMenu);
        check("ScreenScore", ScreenScore);
        check("GameOverScreen", GameOverScreen);
        check("HighScore", HighScore);
        check("Loading", Loading);
    }
};

// Every load of the game scene passes through here: it shows the world choice, the level choice
// or the level's start screen, from the game state, and two seconds after the load it lets the
// level's gameplay objects run.
class GameStart : public Linked<Component, GameStartLinks> {
public:
    float sY = 0;
    bool y = false;  // the bars are closing
    bool s = false;  // the bars hold still

    static constexpr float kBarWidth = 5.75f;
    static constexpr float kBarSpeed = 7;
    static constexpr float kStartDelay = 2;

    // The world choice's buttons: the world's digit.
    void OnPressSelectWord(const std::string& word);

    void Start() override;
    void FixedUpdate() override;
    Routine StartScreen();
    Routine WaitNDStartLevel();

    // What the player sees now: "worldChoice", "levelChoice", "levelStart", "playing", "offer",
    // "score", "gameOver", "hiScore" or "loading"; empty outside the game scene.
    static std::string Showing();
    // The running screens' own fields: the curtains, the tally, the captions' blocks.
    static Json DumpScreens();
};

}  // namespace mirello
