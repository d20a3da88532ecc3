#pragma once
#include <vector>

namespace mirello {

class Camera;
class GameObject;
class GameStart;
class Pause;
class Selectable;

// The world choice's carousel of five cartridges (under menuWordUI) and the cartridge drop that
// opens the level choice (started from under menuChangeLevel): the cartridge camera, the shelf in
// the world above the field, and the labels of the chosen world.
// Pressing a cartridge chooses its world through gameStart.
void BuildCartridges(GameObject* menuWordUI, GameObject* menuChangeLevel, Pause* scriptPause, Camera* mainCam,
                     GameStart* gameStart);

// The world choice's controls around the carousel, in the keys' rows: the sound switch above it;
// the more-games row, then the quit button and Share below it.
struct WorldChoiceControls {
    Selectable* sound = nullptr;
    std::vector<Selectable*> moreGames;
    Selectable* quit = nullptr;
    Selectable* construction = nullptr;
    Selectable* share = nullptr;
};
void ConnectCarouselKeys(GameObject* menuWordUI, const WorldChoiceControls& controls);

}  // namespace mirello
