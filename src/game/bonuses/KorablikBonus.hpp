#pragma once
#include "game/bonuses/BonusesTrigger.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

class BoxCollider;
class GameObject;
class SpriteRenderer;

// The boat's picture.
struct KorablikBonusLinks {
    SpriteRenderer* KBS = nullptr;

    void Require(LinkCheck& check) const { check("KBS", KBS); }
};

// A tank's boat, on its boat trigger: it opens the water under it while the boat is on.
class KorablikBonus : public Linked<Component, KorablikBonusLinks> {
public:
    // The player's boat (set on every boat part when the player takes one).
    bool korablikOn = false;
    // This enemy's own boat.
    bool korablikEnemyOn = false;

    void OnEnable() override;
    void OnTriggerEnter(BoxCollider& other) override;
    void OnTriggerExit(BoxCollider& other) override;

    void Korablik(BonusesTrigger::Types type);

    // Every water cell of the scene back to water (a boat is gone).
    static void CloseAllWater();
    // The water cells of one water object to `code`.
    static void WriteWater(GameObject& water, int32_t code);
};

}  // namespace mirello
