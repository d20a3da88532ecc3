/*
 * Shows the score handed over in StartMenuRecord and lays out the record caption with the same
 * PlaceCaption that GameOver uses.
 */
#include "game/state/HiScore.hpp"

#include <string>

#include "game/map/Loader.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameOver.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

// 3:2 (1.5) gives 0, 16:9 (about 1.78) gives -16, and 4:3 (about 1.33) falls through to 50.
float HiScore::Shift(float aspect) {
    if (aspect > 1.45f && aspect < 1.55f) return 0;
    if (aspect > 1.7f && aspect < 1.85f) return -16;
    return 50;
}

void HiScore::Start() {
    if (loader) map = loader->GetLevelMap(kHighScoreCaption);
    mapWidth = map.columns();
    mapHeight = map.rows();
    Score->text = std::to_string(StartMenuRecord::currScore);
    StartRoutine("CreateMap", CreateMap());
}

Routine HiScore::CreateMap() {
    PlaceCaption(*loader, map, Shift(StartMenuRecord::Aspect()), &spawnPosition, &GameOverLoader);
    co_await NextFrame{};
}

}  // namespace mirello
