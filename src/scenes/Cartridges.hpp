#pragma once
#include <vector>

#include "ui/worlds/CartridgeKeys.hpp"

namespace mirello {

class Camera;
class GameObject;
class GameStart;
class Pause;
class Selectable;

// The world choice's carousel of five cartridges (under menuWordUI) and the cartridge drop that
// opens the level choice (started from under menuChangeLevel): the cartridge camera, the shelf in
// the world above the field, and the labels of the chosen world.
// Pressing a cartridge chooses its world through gameStart. Gives the carousel's keys, for
// ConnectCarouselKeys to complete once the controls around the carousel stand.
struct CarouselKeys {
    CartridgeKeys* keys = nullptr;
    CartridgeKeysLinks links;
};
CarouselKeys BuildCartridges(GameObject* menuWordUI, GameObject* menuChangeLevel, Pause* scriptPause, Camera* mainCam,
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
void ConnectCarouselKeys(CarouselKeys carousel, const WorldChoiceControls& controls);

}  // namespace mirello
