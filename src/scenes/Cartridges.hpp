#pragma once

namespace mirello {

class Camera;
class GameObject;
class GameStart;
class Pause;

// The world choice's carousel of five cartridges (under menuWordUI) and the cartridge drop that
// opens the level choice (started from under menuChangeLevel): the cartridge camera, the shelf in
// the world above the field, and the labels of the chosen world.
// Pressing a cartridge chooses its world through gameStart.
void BuildCartridges(GameObject* menuWordUI, GameObject* menuChangeLevel, Pause* scriptPause, Camera* mainCam,
                     GameStart* gameStart);

}  // namespace mirello
