#pragma once
#include <functional>

namespace mirello {

class AudioSource;
class GameLevelProgress;
class GameObject;
class GameOver;
class RectTransform;
class ScreenScore;
class Text;

// The screens around a level in the "Game" scene: the start screen with its curtains, the
// extra-life offer, the score screen, the game-over and high-score screens with their block
// captions, the rising game-over caption and the loading overlay. All but the start screen and
// the rising caption are built inactive.
struct LevelScreens {
    GameObject* StartLevel = nullptr;
    Text* levelLabel = nullptr;
    GameObject* newcomerHint = nullptr;  // under the level number
    RectTransform* Upper = nullptr;
    RectTransform* Bottom = nullptr;
    AudioSource* GameStartSound = nullptr;
    GameObject* adsMenu = nullptr;
    GameObject* scoreScreen = nullptr;
    ScreenScore* score = nullptr;
    GameObject* gameOverScreen = nullptr;
    GameOver* gameOver = nullptr;
    GameObject* highScore = nullptr;
    GameObject* gameOverSprite = nullptr;
    GameObject* Loading = nullptr;
};

// `progress` answers the offer's buttons; `sidePanel` hides under the score; the score and
// game-over screens ask `showFull` for an interstitial as they load on.
LevelScreens BuildLevelScreens(GameLevelProgress* progress, GameObject* sidePanel,
                               const std::function<void()>& showFull);

}  // namespace mirello
