#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class BoxCollider;
class BulletController;
class GameObject;
class PistoletBonus;

// The three explosions a bullet leaves.
struct BulletTriggerLinks {
    Template blowforBullet;  // most things
    Template wallBlow;       // a brick piece
    Template blowPlayer;     // the player's tank

    void Require(LinkCheck& check) const {
        check("blowforBullet", blowforBullet);
        check("wallBlow", wallBlow);
        check("blowPlayer", blowPlayer);
    }
};

// Decides what a bullet does on a contact. The bullet only ends itself, leaves an explosion and takes
// boats and the pistol level away; the other side of a contact is that object's own business.
class BulletTrigger : public Linked<Component, BulletTriggerLinks> {
public:
    // The player tank's pistol state; none counts as the pistol off. The tank can go while its
    // bullets are still about, so the bullet holds a reference that reads as none then.
    Ref<PistoletBonus> playerPistolUp;

    // Finds the player's pistol state.
    void Awake() override;
    void OnTriggerEnter(BoxCollider& other) override;
    void OnTriggerStay(BoxCollider& other) override;

    // Ends the bullet when the frame is over, so one step can still reach two wall pieces.
    Routine Lock();

private:
    static bool IsBoat(GameObject& other);
    BulletController* bullet() const;
    void Blow(const Template& blow);
    void Deactivate();
    bool PistolOn() const;
};

}  // namespace mirello
