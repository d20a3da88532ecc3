#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class AudioSource;
class BoxCollider;
class GameObject;

// The points that float up where a bonus is taken.
struct BonusesTriggerLinks {
    Template Score;  // the floating "500"

    void Require(LinkCheck& check) const { check("Score", Score); }
};

// A bonus lying on the field: the first tank to touch it takes it, and the kind and the taker decide
// what happens. Taken, it is moved out of play and stays active while its own routines run.
class BonusesTrigger : public Linked<Component, BonusesTriggerLinks> {
public:
    enum class Types : int32_t {
        Base_Defense = 0,
        Bonus_DestroyAI = 1,
        Bonus_Kaska = 2,
        Bonus_Life = 3,
        Bonus_TimeStop = 4,
        Bonus_UpTank = 5,
        Bonus_Pistol = 6,
        Bonus_Korablik = 7,
    };
    static constexpr int kKinds = 8;

    using BonusDelegate = Event<Types>;

    Types type = Types::Base_Defense;
    Ref<AudioSource> SoundBonusPickUP;
    bool playerPicked = false;
    Ref<GameObject> player;

    // Raised at every pickup but the shield's and the time stop's, with the kind taken.
    static inline BonusDelegate OnBonusPickedUp;

    // Where a taken bonus waits while its routines run.
    static constexpr Vec3 kTakenPosition{3500, 3500, 0};
    static constexpr int32_t kPoints = 500;  // for the player's pick-up

    // Whether the bonus being announced was taken by the player; the event carries only the kind,
    // so its handlers ask here while it is raised.
    static bool PickedByPlayer();

    // The pickup sound, when the template gave none: the scene's "Sound - BonusPickUp".
    void Start() override;
    void OnTriggerEnter(BoxCollider& other) override;

    void SendEvent();
    Routine WaitShieldStop();
    Routine WaitTimeStop();
    Routine BlinkPlayer();

    // One bonus as the state dump shows it.
    Json DumpBonus() const;

    static void ResetToInitial();

private:
    bool taken_ = false;
    // The bonus whose event is being raised.
    static inline Ref<BonusesTrigger> announcing_;

    void PickUpByPlayer(GameObject& tank);
    void PickUpByEnemy(GameObject& tank);
    void ShowPoints();
    void PlayPickUpSound();
};

}  // namespace mirello
