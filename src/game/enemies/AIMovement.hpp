#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/map/Grid.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class AITrigger;
class Animator;
class AudioSource;
class GameObject;
class SpriteRenderer;
class Transform;

// The enemy's muzzle, its bullet and the debug label of its weight maps.
struct AIMovementLinks {
    Template asdf;
    Transform* gun = nullptr;
    Template bulletTemplate;

    void Require(LinkCheck& check) const {
        check("asdf", asdf);
        check("gun", gun);
        check("bulletTemplate", bulletTemplate);
    }
};

// An enemy tank's driving and gun: straight random runs, pursuit of the player or the base over a
// weight map flooded from the target, one bullet fired after random pauses, its tint by health.
// The picture (first child) faces down at 0°, right at 90°, up at 180° and left at 270°.
class AIMovement : public Linked<Component, AIMovementLinks> {
public:
    enum class states { random = 0, targetPlayer = 1, targetBase = 2 };

    // Drives 4 × this world units per second.
    float speedAI = 32;
    Ref<GameObject> player;
    int32_t tX = 0, tY = 0;
    int32_t startPosX = 0, startPosY = 0;
    Transform* AISprite = nullptr;
    int32_t changeState = 0;
    states AIState = states::random;
    // Shows every weight map as labels; the developer's aid, also switched on by --debug-ai.
    bool check = false;

    Ref<GameObject> bulletInUse;
    SpriteRenderer* thisColor = nullptr;
    bool invul = false;
    std::string forRandom;
    int32_t randomCounter = 4;
    float randFloat = 0;
    bool permissionFire = true;

    // Every bullet of the level, the enemies' and the player's, for the battlefield sweep.
    static inline std::vector<Ref<GameObject>> bullets;
    // The debug labels of the last weight map.
    static inline std::vector<Ref<GameObject>> sadasd;
    static inline Ref<AudioSource> SMove;
    // A pursuit step has the shared engine sound running.
    static inline bool moving = false;
    // --debug-ai: every enemy shows its weight maps.
    static inline bool debugAI = false;

    static void ResetToInitial();
    static Json Dump();

    void Awake() override;
    void Start() override;

    void randomInt();
    void RandomMovement();
    void ChangeColor();
    void InitializeBullet();
    void Fire();
    void StatesStart();
    // The state dump's view of one enemy.
    Json DumpTank() const;

    Routine waitTillStart();
    Routine WaitNDFire();
    Routine InvulEnemy();
    Routine MoveRandom(Vec3 Move, int32_t lastPosX, int32_t lastPosY);
    Routine WaitTillChange(Vec3 Move, int32_t lastPosX, int32_t lastPosY);
    Routine WaitTillRandomMove();
    Routine TargetPlayer();
    Routine TargetBase();
    Routine SetWeight(int32_t startX, int32_t startY, int32_t targetX, int32_t targetY);
    Routine MoveAI(Grid weightMap, int32_t myPosX, int32_t myPosY);

    // The tint for a health; none leaves the picture as it is.
    static bool TintFor(int32_t health, Color& out);

private:
    AITrigger* trigger_ = nullptr;
    Animator* look_ = nullptr;

    void Turn(float degrees);
    void TakeCells();
    // One frame of driving toward a point, never past it.
    void DriveStep(Vec3 target);
    float PictureAngle() const;
    void ShowLabels(const Grid& weights);
    void StartPursuit(int32_t targetX, int32_t targetY);
};

}  // namespace mirello
