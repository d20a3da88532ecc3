/*
 * Handles a tank touching a bonus: the first player or enemy tank to reach it takes it, and the
 * effect depends on which side that was. Boat, pistol and destroy effects on the taker or its foe
 * are applied directly, then SendEvent either announces the type to listeners or, for the helmet
 * and the time stop, starts a routine on the bonus itself. Who took it must be recorded before
 * SendEvent, since listeners and routines read it. The taken bonus is moved off the field rather
 * than destroyed.
 */
#include "game/bonuses/BonusesTrigger.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/bonuses/ShieldActivate.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
constexpr float kEnemyTimeStop = 5.6f;
constexpr float kPlayerTimeStop = 10;

// A missing child or component is passed over quietly, here and in the two helpers below.
void EnableCollider(GameObject& tank, int child) {
    if (GameObject* o = tank.GetChild(child))
        if (auto* c = o->GetComponent<BoxCollider>()) c->SetEnabled(true);
}

void ShowSprite(GameObject& tank, int child, bool shown) {
    if (GameObject* o = tank.GetChild(child))
        if (auto* look = o->GetComponent<SpriteRenderer>()) look->SetEnabled(shown);
}

KorablikBonus* Boat(GameObject& tank, int child) {
    GameObject* o = tank.GetChild(child);
    return o ? o->GetComponent<KorablikBonus>() : nullptr;
}
}  // namespace

// Has an answer only while SendEvent is raising the event; at any other time nothing is being
// announced and it returns false.
bool BonusesTrigger::PickedByPlayer() {
    BonusesTrigger* bonus = announcing_.get();
    return bonus && bonus->playerPicked;
}

// Keeps a source that is already set; if the holder is not found, pick-ups are simply silent.
void BonusesTrigger::Start() {
    if (SoundBonusPickUP) return;
    if (GameObject* holder = GameObject::Find("Sound - BonusPickUp"))
        SoundBonusPickUP = holder->GetComponent<AudioSource>();
}

void BonusesTrigger::OnTriggerEnter(BoxCollider& otherCollider) {
    // Two tanks reaching it in the same step: the first takes it.
    if (taken_) return;
    GameObject& other = *otherCollider.gameObject();
    if (other.CompareTag(tags::kPlayer))
        PickUpByPlayer(other);
    else if (other.CompareTag(tags::kEnemy))
        PickUpByEnemy(other);
}

// Sets the taker first, then applies the effect. ShowPoints has to run before the move to
// kTakenPosition, because it puts the popup where the bonus stands.
void BonusesTrigger::PickUpByPlayer(GameObject& tank) {
    taken_ = true;
    playerPicked = true;
    player = &tank;
    if (type == Types::Bonus_Korablik) {
        Settings::SetInt(keys::kKorablik, 1);
        if (KorablikBonus* boat = Boat(tank, tank::kPlayerBoatCollider)) boat->korablikOn = true;
        ShowSprite(tank, tank::kPlayerBoatPicture, true);
        EnableCollider(tank, tank::kPlayerBoatCollider);
    }
    GameLevelProgress::AddScore(kPoints);
    SendEvent();
    ShowPoints();
    transform().SetPosition(kTakenPosition);
    PlayPickUpSound();
}

// An enemy earns no score and no popup. With playerPicked false, the life and upgrade handlers
// ignore the event, so those two bonuses are just used up.
void BonusesTrigger::PickUpByEnemy(GameObject& tank) {
    taken_ = true;
    playerPicked = false;
    if (type == Types::Bonus_Korablik) {
        if (auto* m = tank.GetComponent<AIMovement>()) m->invul = true;
        if (KorablikBonus* boat = Boat(tank, tank::kEnemyBoatCollider)) boat->korablikEnemyOn = true;
        EnableCollider(tank, tank::kEnemyBoatCollider);
        ShowSprite(tank, tank::kEnemyBoatPicture, true);
    }
    // In enemy hands this one turns on the player, whose tank dies at once, before the event goes
    // out.
    if (type == Types::Bonus_DestroyAI)
        if (GameObject* target = GameObject::FindWithTag(tags::kPlayer))
            if (auto* trigger = target->GetComponent<PlayerTrigger>()) trigger->Death();
    if (type == Types::Bonus_Pistol) {
        player = &tank;
        EnemyPistoletBonus::Arm(tank);
    }
    // Despite its name, player holds whichever tank took the bonus; WaitShieldStop reads it to
    // know whom to shield.
    if (type == Types::Bonus_Kaska) player = &tank;
    SendEvent();
    transform().SetPosition(kTakenPosition);
    PlayPickUpSound();
}

void BonusesTrigger::ShowPoints() {
    const Vec3 at = transform().position();
    GameObject* popup = Score.Instantiate(at, 0);
    if (!popup) return;
    if (auto* label = popup->GetComponentInChildren<TextMesh>(true)) {
        label->gameObject()->transform().SetPosition({at.x, at.y, 0});
        label->text = std::to_string(kPoints);
    }
}

void BonusesTrigger::PlayPickUpSound() {
    if (AudioSource* sound = SoundBonusPickUP.get()) sound->Play();
}

void BonusesTrigger::SendEvent() {
    if (OnBonusPickedUp.count() > 0 && type != Types::Bonus_Kaska && type != Types::Bonus_TimeStop) {
        // Handlers that take a bonus of their own in turn (none does today) would announce theirs.
        Ref<BonusesTrigger> outer = announcing_;
        // Listeners get only the type, so this is how PickedByPlayer finds the bonus behind it. A
        // life taken by the player sets it, LifeUP sees playerPicked and adds the life, and the
        // former value comes back after the raise.
        announcing_ = this;
        OnBonusPickedUp.Raise(type);
        announcing_ = outer;
    }
    if (type == Types::Bonus_TimeStop) StartRoutine("WaitTimeStop", WaitTimeStop());
    if (type == Types::Bonus_Kaska) StartRoutine("WaitShieldStop", WaitShieldStop());
}

// Gives the shield to the tank that took the bonus, or does nothing if that tank is already gone.
// The two sides differ: the player's shield runs itself through ShieldActivate, while the enemy's
// is an animation flag plus a separate routine for being invulnerable.
Routine BonusesTrigger::WaitShieldStop() {
    if (GameObject* tank = player.get()) {
        if (playerPicked) {
            if (GameObject* shield = tank->GetChild(tank::kPlayerShield))
                if (auto* s = shield->GetComponent<ShieldActivate>()) s->Shield(Types::Bonus_Kaska, true);
        } else {
            if (GameObject* shield = tank->GetChild(tank::kEnemyShield))
                if (auto* look = shield->GetComponent<Animator>()) look->SetBool("shieldActive", true);
            // Runs here, on the bonus: the enemy's five seconds go on whatever the enemy does.
            if (auto* m = tank->GetComponent<AIMovement>()) StartRoutine("InvulEnemy", m->InvulEnemy());
        }
    }
    co_await WaitForSeconds{1};
}

// Taken by the player, it holds the shared timeStop flag for ten seconds; taken by an enemy, it
// leaves that flag alone and freezes the player's controller for 5.6.
Routine BonusesTrigger::WaitTimeStop() {
    if (playerPicked) {
        if (GameLevelProgress::timeStop && !GameLevelProgress::RandomPermission) {
            // A time stop is running: it ends here without its closing step, and this one starts afresh.
            for (const Ref<GameObject>& ref : BonusesManager::bonusSpawned) {
                // Without this the older routine would clear the flags on its own schedule: with
                // stops taken at 0 and 6 seconds, time would start again at 10 instead of 16. This
                // bonus is skipped so that it does not stop its own routine.
                GameObject* o = ref.get();
                auto* other = o ? o->GetComponent<BonusesTrigger>() : nullptr;
                if (!other || other == this || other->type != Types::Bonus_TimeStop) continue;
                other->StopAllRoutines();
                o->SetActive(false);
            }
        }
        GameLevelProgress::timeStop = true;
        GameLevelProgress::RandomPermission = false;
        Log::Debug("1st");
        co_await WaitForSeconds{kPlayerTimeStop};
        Log::Debug("2st");
        GameLevelProgress::timeStop = false;
        GameLevelProgress::RandomPermission = true;
        gameObject()->SetActive(false);
        co_return;
    }
    GameObject* tank = GameObject::FindWithTag(tags::kPlayer);
    // Held as a Ref across the wait, because the tank may be gone by the time the freeze ends; it
    // is looked up again before use.
    Ref<GameObject> frozen = tank;
    if (auto* controller = tank ? tank->GetComponent<PlayerController>() : nullptr) controller->freezePlayer = true;
    StartRoutine("BlinkPlayer", BlinkPlayer());
    co_await WaitForSeconds{kEnemyTimeStop};
    if (GameObject* t = frozen.get()) {
        // The last blink leaves the picture hidden, so it has to be shown again here.
        ShowSprite(*t, tank::kPicture, true);
        if (auto* controller = t->GetComponent<PlayerController>()) controller->freezePlayer = false;
    }
    gameObject()->SetActive(false);
}

// Switches the picture every half second from 0.5 to 5.0 seconds, ending on hidden. The two false
// values in a row keep it hidden for a full second, from 2.5 to 3.5. kEnemyTimeStop must stay
// above 5.0, or the last switch would come after WaitTimeStop has shown the tank again.
Routine BonusesTrigger::BlinkPlayer() {
    static constexpr bool kShown[] = {false, true, false, true, false, false, true, false, true, false};
    Ref<GameObject> tank = GameObject::FindWithTag(tags::kPlayer);
    co_await WaitForSeconds{0.5f};
    for (bool shown : kShown) {
        if (GameObject* t = tank.get()) ShowSprite(*t, tank::kPicture, shown);
        co_await WaitForSeconds{0.5f};
    }
}

Json BonusesTrigger::DumpBonus() const {
    const Vec3 p = transform().position();
    return {{"id", gameObject()->slot()},
            {"type", static_cast<int32_t>(type)},
            {"playerPicked", playerPicked},
            {"position", {p.x, p.y, p.z}},
            {"active", gameObject()->activeSelf()}};
}

// Drops every listener of the shared event, so BonusesManager hears pick-ups again only after its
// OnEnable has run once more.
void BonusesTrigger::ResetToInitial() {
    OnBonusPickedUp.Clear();
    announcing_.reset();
}

}  // namespace mirello
