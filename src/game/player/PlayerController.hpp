#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/map/Grid.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Animator;
class AudioSource;
class GameObject;
class Joystick;
class KorablikBonus;
class PistoletBonus;
class Transform;
class WeaponController;

// Drives the player's tank over the level grid: one axis at a time, snapped to the cell lines on
// every turn, its 2 × 2 footprint marked as 4 every frame, escalators carrying it on.
class PlayerController : public Component {
public:
    GameObject* player = nullptr;
    Transform* playerSprite = nullptr;
    WeaponController* weapon = nullptr;
    bool invul = false;
    int32_t mapHeight = 26;
    int32_t mapWidth = 26;
    bool playing = false;
    bool escalator = false;
    Joystick* joystickController = nullptr;
    int32_t randomEscalator = 0;
    std::string direction;
    PistoletBonus* playerPistolUp = nullptr;
    KorablikBonus* playerKorablikUp = nullptr;
    bool freezePlayer = false;

    // One tank at a time. The tank covers columns playerX, playerX + 1 and rows playerY − 1, playerY.
    static inline int32_t playerX = 0;
    static inline int32_t playerY = 0;
    static inline bool permissionActions = true;
    static inline Grid weightMapPlayer;
    static inline Ref<AudioSource> playerMoveSound;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    void PlayerInputReaction(const std::string& inputButton);

    void MoveUP();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    void MoveUPForCode();
    void MoveDownForCode();
    void MoveLeftForCode();
    void MoveRightForCode();
    void MoveUPUnpress();
    void MoveDownUnpress();
    void MoveLeftUnpress();
    void MoveRightUnpress();

    void playSoundMove();
    void StopPlaySound();

    Routine CheckMovement();
    Routine MoveEscalator(Vec3 coordDirection);

    static void ResetToInitial();
    static Json Dump();

private:
    // On the tank itself: "isMoving" and "isLevel1" to "isLevel4" choose its look.
    Animator* animator_ = nullptr;
    // What the last rebuilt weights came from, and the weights themselves: a frame that left the
    // grid, the tank's cell and the weights as they were has nothing to rebuild.
    Grid weightsFrom_, weightsBuilt_;
    int32_t weightsX_ = -1, weightsY_ = -1, weightsRows_ = -1, weightsColumns_ = -1;

    void SetUp();
    void JoystickStep();
    void RefreshCell();
    void MarkFootprint(int32_t code);
    void Translate(Vec3 direction);
    void Turn(float degrees);
    int32_t Weight(int32_t row, int32_t column) const;
    void SetMoving(bool moving);
};

}  // namespace mirello
