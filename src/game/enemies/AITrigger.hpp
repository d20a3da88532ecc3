#pragma once
#include <cstdint>
#include <vector>

#include "game/bonuses/BonusesTrigger.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class AIMovement;
class BoxCollider;
class GameObject;
class Transform;

// The enemy's explosion and its score popup.
struct AITriggerLinks {
    Template blow;
    Template Score;

    void Require(LinkCheck& check) const {
        check("blow", blow);
        check("Score", Score);
    }
};

// An enemy tank's footprint in the level grid, the player's hits, its bonus and its death.
class AITrigger : public Linked<Component, AITriggerLinks> {
public:
    int32_t thisX = 0, thisY = 0;
    // 1 to 4: the points (100 each), the kill counter, the speed and the bullet it gets.
    int32_t tankLevel = 1;
    int32_t health = 1;
    bool giveScore = true;
    bool bonus = false;
    Transform* AISprite = nullptr;
    bool dead = false;

    // Every explosion of the level, deaths and bullet impacts alike, for the battlefield sweep.
    // Each leaves the list as it goes, so the list holds the live ones only.
    static inline std::vector<Ref<GameObject>> blowList;
    static void ListBlow(GameObject* blow);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(BoxCollider& other) override;
    void OnTriggerStay(BoxCollider& other) override;

    // One hit of a player's bullet.
    void TriggerCode();
    // A bonus was picked up; the grenade taken by the player kills every enemy it may.
    void DieAI(BonusesTrigger::Types type, bool playerPicked);

    Routine Die();
    Routine AISpriteDisable();
    Routine ClearFromArray();
    Routine ClearAllMapFromAI();
    Routine RandMove();

private:
    AIMovement* movement() const;
    void PlayerBullet(GameObject& other);
    void WriteFootprint(int32_t anchor, int32_t body);
};

// On a listed explosion: takes it off AITrigger::blowList when it goes.
class ListedBlow : public Component {
public:
    void OnDestroy() override;
};

}  // namespace mirello
