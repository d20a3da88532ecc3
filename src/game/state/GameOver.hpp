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

// The caption's block reader, the screens around it and its two jingles.
struct GameOverLinks {
    Loader* loader = nullptr;
    GameObject* ScreenScore = nullptr;
    GameObject* HighScore = nullptr;
    GameObject* Loading = nullptr;
    AudioSource* gameOver = nullptr;
    AudioSource* SoundHighScore = nullptr;
    // The ads facade's interstitial, given by the scene so the game need not know the facade.
    std::function<void()> showFull;

    void Require(LinkCheck& check) const {
        check("loader", loader);
        check("ScreenScore", ScreenScore);
        check("HighScore", HighScore);
        check("Loading", Loading);
        check("gameOver", gameOver);
        check("SoundHighScore", SoundHighScore);
        check("showFull", showFull);
    }
};

// After the score screen of a lost game (or a world's last level won with a record): the
// game-over caption in blocks, the record stored, then back to the level choice.
class GameOver : public Linked<Component, GameOverLinks> {
public:
    std::vector<Ref<GameObject>> GameOverLoader;
    Grid map;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    Vec3 spawnPosition{};

    static constexpr float kCaptionShift = 64;

    void Start() override;
    Routine CreateMap();
    Routine showScore();
    Routine WaitAndLoadMenu();
};

}  // namespace mirello
