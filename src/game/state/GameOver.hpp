#pragma once
#include <functional>
#include <vector>

#include "game/map/Grid.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class AudioSource;
class GameObject;
class Loader;

// Picture numbers of the two block captions (before the world offset).
inline constexpr int32_t kGameOverCaption = 999;
inline constexpr int32_t kHighScoreCaption = 1000;

// Places one copy of the loader's template for each coded cell of `map`, in one frame: cell (i, j)
// at x = 32 j + shiftX + the template's xOffset, y = 32 i.
void PlaceCaption(const Loader& loader, const Grid& map, float shiftX, Vec3* spawnPosition,
                  std::vector<Ref<GameObject>>* placed);

// After the score screen of a lost game (or a world's last level won with a record): the
// game-over caption in blocks, the record stored, then back to the level choice.
class GameOver : public Component {
public:
    std::vector<Ref<GameObject>> GameOverLoader;
    Loader* loader = nullptr;
    GameObject* ScreenScore = nullptr;
    GameObject* HighScore = nullptr;
    GameObject* Loading = nullptr;
    Grid map;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    Vec3 spawnPosition{};
    AudioSource* gameOver = nullptr;
    AudioSource* SoundHighScore = nullptr;
    // The ads facade's interstitial, given by the scene; empty (as in tests), no advert.
    std::function<void()> showFull;

    static constexpr float kCaptionShift = 64;

    void Start() override;
    Routine CreateMap();
    Routine showScore();
    Routine WaitAndLoadMenu();
};

}  // namespace mirello
