#include "scenes/EnemyTanks.hpp"

#include <string>

#include "base/Tags.hpp"
#include "game/bonuses/BonusesSpawn.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/enemies/Rosters.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/LevelData.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/OwnLevel.hpp"
#include "game/state/TankLayout.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "scenes/Bonuses.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/TankParts.hpp"

namespace mirello {
namespace {
using tank_parts::kCentre;
// The picture faces down when unturned, so the muzzle sits below its centre.
constexpr Vec3 kMuzzle{0, -30, 0};

struct Kind {
    const char* name;
    const char* art;
    int tankLevel;
    int health;
};
// Hits to kill: one for the light and the fast tank, three for the heavy, four for the armoured.
constexpr Kind kKinds[] = {
    {"EnemyLight", "enemy_light", 1, 1},
    {"EnemyFast", "enemy_fast", 2, 1},
    {"EnemyHeavy", "enemy_heavy", 3, 3},
    {"EnemyArmoured", "enemy_armoured", 4, 4},
};

// "BonusSpawn" flashes the carrier red, "PistoletikOn" shows the sidearm, "isMoving" runs the treads.
void AddEnemyLook(GameObject& root, GameObject& picture, const std::string& art) {
    auto* look = root.AddComponent<Animator>();
    look->target = &picture;
    look->AddBool("BonusSpawn");
    look->AddBool("isMoving");
    look->AddBool("PistoletikOn");
    // The conditions overlap: a moving tank with its sidearm out meets Armed moving, Armed, Moving
    // and the unconditional Still. The list therefore runs from the carrier flash and the narrower
    // cases down to Still, and a new state needs its place chosen with that in mind.
    look->AddState(Animator::State::Named("Carrier").If("BonusSpawn").Play(art + "_carrier_down"));
    look->AddState(Animator::State::Named("Armed moving").If("PistoletikOn").If("isMoving").Play(art + "_armed_down"));
    look->AddState(Animator::State::Named("Armed").If("PistoletikOn").Still(art + "_armed_down_0"));
    look->AddState(Animator::State::Named("Moving").If("isMoving").Play(art + "_down"));
    look->AddState(Animator::State::Named("Still").Still(art + "_down_0"));
}

Template EnemyBlowTemplate() {
    return Template("EnemyBlow", [](GameObject& root) {
        root.SetTag(tags::kBlow);
        root.AddComponent<SpriteRenderer>()->sortingOrder = 20;
        root.AddComponent<SpriteAnimator>("blast_tank", false);
        root.AddComponent<BlowDestroyer>();
    });
}

// A label inside a canvas, as the score popup and the debug labels are written to.
GameObject* AddLabel(GameObject& root, float size, int order) {
    // The text sits one level below the canvas and starts empty. The inner object is returned, not
    // the canvas, so that a caller can move the text itself.
    GameObject* canvas = root.CreateChild("Canvas");
    GameObject* text = canvas->CreateChild("Text");
    auto* mesh = text->AddComponent<TextMesh>("", size);
    mesh->sortingOrder = order;
    return text;
}

Template ScorePopupTemplate() {
    return Template("Score", [](GameObject& root) {
        GameObject* text = AddLabel(root, 20, 40);
        text->transform().SetLocalPosition(kCentre);
        // On the root rather than the text, so the component belongs to the whole popup.
        root.AddComponent<ScoreDestroy>();
    });
}

Template EnemyTemplate(const Kind& kind) {
    return Template(kind.name, [kind](GameObject& root) {
        const std::string art = kind.art;
        root.SetTag(tags::kEnemy);
        tank_parts::AddBody(root);
        GameObject* picture = tank_parts::AddPicture(root, "AISprite", art + "_down_0", art + "_down", kMuzzle);
        GameObject* gun = picture->GetChild(0);
        auto* boat = tank_parts::AddBoatCollider(root, "Korablik")->AddComponent<KorablikBonus>();
        boat->Wire({.KBS = tank_parts::AddBoatPicture(root, "boat_down")->GetComponent<SpriteRenderer>()});
        GameObject* twinkle = tank_parts::AddSwitchedLook(root, "Release", "Release", "spawn");
        twinkle->AddComponent<ReleaseManager>()->Wire({.Player = &root});
        // Unused places, kept so the shield stays where the game looks for it.
        tank_parts::FillTo(root, tank::kEnemyShield);
        tank_parts::AddSwitchedLook(root, "Shield", "shieldActive", "shield");

        AddEnemyLook(root, *picture, art);
        root.AddComponent<BonusesSpawn>()->Wire({.bonuses = BonusTemplates()});
        root.AddComponent<EnemyPistoletBonus>();
        auto* trigger = root.AddComponent<AITrigger>();
        trigger->tankLevel = kind.tankLevel;
        trigger->health = kind.health;
        trigger->Wire({.blow = EnemyBlowTemplate(), .Score = ScorePopupTemplate()});
        root.AddComponent<AIMovement>()->Wire(
            {.asdf = WeightLabelTemplate(), .gun = &gun->transform(), .bulletTemplate = BulletTemplate()});
    });
}
}  // namespace

const std::array<Template, 4>& EnemyTankTemplates() {
    // Built once, on the first call, and never moved, which keeps the pointers stored by
    // FillRosters valid.
    static const std::array<Template, 4> templates{EnemyTemplate(kKinds[0]), EnemyTemplate(kKinds[1]),
                                                   EnemyTemplate(kKinds[2]), EnemyTemplate(kKinds[3])};
    return templates;
}

Template WeightLabelTemplate() {
    return Template("Weight", [](GameObject& root) { AddLabel(root, 10, 45); });
}

void FillRosters(GameObject& holder, SpawnManager& spawner) {
    const auto& kinds = EnemyTankTemplates();
    spawner.levels.clear();
    for (const auto& shipped : EnemyRosters()) {
        // An own level brings its roster, whatever level number the flow gives it.
        const auto& roster = OwnLevel::active ? OwnLevel::roster : shipped;
        auto* level = holder.AddComponent<LevelData>();
        // A kind the game does not know leaves the roster short; the spawner says so.
        for (int kind : roster)
            if (kind >= 0 && kind < static_cast<int>(kinds.size()))
                level->tankTemplates.push_back(&kinds[static_cast<size_t>(kind)]);
        spawner.levels.push_back(level);
    }
}

}  // namespace mirello
