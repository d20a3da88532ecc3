/*
 * Writes a block caption on the cleared field, settles the record and leads back to a fresh load
 * of the game scene. Start reads the caption's grid and CreateMap places it, then picks the way
 * out: a new record goes through showScore first, anything else straight to WaitAndLoadMenu. The
 * score has to stay in place until WaitAndLoadMenu has passed it on.
 */
#include "game/state/GameOver.hpp"

#include "base/StoredKeys.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/OwnLevel.hpp"
#include "game/state/ScreenScore.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
using G = GameLevelProgress;
}

// With a shift of 64, cell (2, 3) lands at x = 96 + 64 + xOffset and y = 64; a cell without an
// entry leaves a gap.
void PlaceCaption(const Loader& loader, const Grid& map, float shiftX, Vec3* spawnPosition,
                  std::vector<Ref<GameObject>>* placed) {
    for (int i = 0; i < map.rows(); ++i)
        for (int j = 0; j < map.columns(); ++j) {
            const BlockEntry* entry = loader.GetSpawnableObjectByMapId(map.At(i, j));
            if (!entry) continue;
            *spawnPosition = {kCellSize * j + shiftX + entry->xOffset, kCellSize * i, 0};
            if (GameObject* block = entry->prefab.Instantiate(*spawnPosition)) placed->emplace_back(block);
        }
}

void GameOver::Start() {
    ScreenScore->SetActive(false);
    // The captions are written on a cleared field: a tank that outlived its base goes with the rest.
    if (PlayerTrigger* tank = G::playerObject.get()) tank->gameObject()->SetActive(false);
    if (loader) map = loader->GetLevelMap(kGameOverCaption);
    mapWidth = map.columns();
    mapHeight = map.rows();
    StartRoutine("CreateMap", CreateMap());
}

Routine GameOver::CreateMap() {
    PlaceCaption(*loader, map, kCaptionShift, &spawnPosition, &GameOverLoader);
    co_await NextFrame{};
    gameOver->Play();
    // Compared before gameHiScore is overwritten below, since the same score would no longer beat
    // itself.
    if (G::IsNewRecord(G::score) && !OwnLevel::active) {
        G::HiScore = G::score;
        G::gameHiScore = G::score;
        Settings::SetInt(keys::kHiScore, G::gameHiScore);
        StartRoutine("showScore", showScore());
    } else {
        StartRoutine("WaitAndLoadMenu", WaitAndLoadMenu());
    }
}

Routine GameOver::showScore() {
    if (GameObject* engine = GameObject::Find("Sound - PlayerMove"))
        if (auto* source = engine->GetComponent<AudioSource>()) source->Stop();
    co_await WaitForSeconds{5};
    for (auto& block : GameOverLoader)
        if (block) Destroy(block.get());
    GameOverLoader.clear();
    HighScore->SetActive(true);
    SoundHighScore->Play();
    StartRoutine("WaitAndLoadMenu", WaitAndLoadMenu());
}

Routine GameOver::WaitAndLoadMenu() {
    if (OwnLevel::active) {
        // An own level's loss goes back to the editor without an advert, and its score is no record.
        co_await WaitForSeconds{3};
        OwnLevel::End();
        co_return;
    }
    // HiScore shows this copy, so it is made before the score is cleared and before the first
    // wait.
    StartMenuRecord::currScore = G::score;
    G::score = 0;
    // From here to the scene load the waits add up to 3 + 1 + 0.5 = 4.5 seconds.
    co_await WaitForSeconds{3};
    G::gameOverState = false;
    Loading->SetActive(true);
    co_await WaitForSeconds{1};
    AskForInterstitial(showFull);
    co_await WaitForSeconds{0.5f};
    SceneManager::LoadScene("Game");
}

}  // namespace mirello
