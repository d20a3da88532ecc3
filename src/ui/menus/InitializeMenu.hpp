#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;
class Text;
class Toggle;

// The start menu's labels, switch and buttons, its quit question and the cross-promotion coin under it.
struct InitializeMenuLinks {
    GameObject* ExitFromGame = nullptr;  // the quit question
    GameObject* Exit = nullptr;
    GameObject* Construction = nullptr;  // opens the level editor
    GameObject* MenuCoin = nullptr;
    Toggle* soundToogle = nullptr;
    Text* PassedPercent = nullptr;
    Text* Hiscore = nullptr;

    void Require(LinkCheck& check) const {
        check("ExitFromGame", ExitFromGame);
        check("Exit", Exit);
        check("Construction", Construction);
        check("MenuCoin", MenuCoin);
        check("soundToogle", soundToogle);
        check("PassedPercent", PassedPercent);
        check("Hiscore", Hiscore);
    }
};

// The start menu: the stored record and the share of won levels, the sound switch and the quit
// question. Its record is the game's (StartMenuRecord), which the high-score screen shares.
class InitializeMenu : public Linked<Component, InitializeMenuLinks> {
public:
    // The stored record and won-level count into the game state, the first time in a run. A game
    // counts on from them and compares its score with them, however it was started.
    static void LoadStoredProgress();

    std::optional<std::string> passedlevels;  // the percentage before it is cut to four characters

    // Every level of every world.
    static constexpr int32_t kAllLevels = 175;
    // "0.57%" for one won level: the share in 32-bit float, seven significant digits, the given
    // decimal separator, cut to four characters.
    static std::string PercentText(int32_t passed, char decimalSeparator, std::string* uncut = nullptr);
    static std::string RecordText(int32_t record);

    void Start() override;
    // The back key asks whether to quit.
    void Update() override;

    void ButtonSureExit();
    void ButtonExitGame();
    void ButtonReturnToGame();
    void SoundToogle(bool isOn);
    // The button's object name is its world's digit.
    void ButtonWorld(GameObject* Button);
};

// The start menu's play button.
class MainMenu : public Component {
public:
    void PushPlay();
};

// The answers of a quit question.
class ExitScript : public Component {
public:
    void PushYes();
    void PushNo() {}
};

}  // namespace mirello
