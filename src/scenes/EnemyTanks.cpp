#include "scenes/EnemyTanks.hpp"

#include <string>

#include "game/bonuses/BonusesSpawn.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/enemies/Rosters.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/LevelData.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/Tags.hpp"
#include "game/state/TankLayout.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "scenes/Bullets.hpp"

namespace mirello {
namespace {
constexpr Vec3 kCentre{32, 0, 0};
constexpr Vec2 kTankBox{60, 60};
// The picture faces down when unturned, so the muzzle sits below its centre.
constexpr Vec3 kMuzzle{0, -30, 0};
constexpr Vec2 kBoatBox{128, 128};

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

void AddSwitchedLook(GameObject& o, const std::string& parameter, const std::string& animation) {
    auto* look = o.AddComponent<Animator>();
    look->AddBool(parameter);
    look->AddState(Animator::State::Named(parameter).If(parameter).Play(animation).Visible(true));
    look->AddState(Animator::State::Named("Hidden").Visible(false));
}

// "BonusSpawn" flashes the carrier red, "PistoletikOn" shows the sidearm, "isMoving" runs the treads.
void AddEnemyLook(GameObject& root, GameObject& picture, const std::string& art) {
    auto* look = root.AddComponent<Animator>();
    look->target = &picture;
    look->AddBool("BonusSpawn");
    look->AddBool("isMoving");
    look->AddBool("PistoletikOn");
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
        root.AddComponent<ScoreDestroy>();
    });
}

Template EnemyTemplate(const Kind& kind) {
    return Template(kind.name, [kind](GameObject& root) {
        const std::string art = kind.art;
        root.SetTag(tags::kEnemy);
        auto* body = root.AddComponent<BoxCollider>();
        body->size = kTankBox;
        body->offset = kCentre.xy();
        body->moving = true;

        GameObject* picture = root.CreateChild("AISprite");
        picture->transform().SetLocalPosition(kCentre);
        picture->AddComponent<SpriteRenderer>(art + "_down_0")->sortingOrder = 10;
        picture->AddComponent<SpriteAnimator>(art + "_down")->SetEnabled(false);
        GameObject* gun = picture->CreateChild("Gun");
        gun->transform().SetLocalPosition(kMuzzle);

        // The boat's trigger; the boat bonus switches it on.
        GameObject* boat = root.CreateChild("Korablik");
        auto* hull = boat->AddComponent<BoxCollider>();
        hull->size = kBoatBox;
        hull->offset = kCentre.xy();
        hull->moving = true;
        hull->SetEnabled(false);

        GameObject* boatPicture = root.CreateChild("KBS");
        boatPicture->transform().SetLocalPosition(kCentre);
        auto* boatLook = boatPicture->AddComponent<SpriteRenderer>("boat_down");
        boatLook->sortingOrder = 9;
        boatLook->SetEnabled(false);

        GameObject* twinkle = root.CreateChild("Release");
        twinkle->transform().SetLocalPosition(kCentre);
        auto* twinkleLook = twinkle->AddComponent<SpriteRenderer>("spawn_0");
        twinkleLook->sortingOrder = 11;
        twinkleLook->SetEnabled(false);
        twinkle->AddComponent<SpriteAnimator>("spawn")->SetEnabled(false);
        AddSwitchedLook(*twinkle, "Release", "spawn");
        twinkle->AddComponent<ReleaseManager>()->Player = &root;

        // Unused places, kept so the shield stays where the game looks for it.
        for (int k = root.childCount(); k < tank::kEnemyShield; ++k) root.CreateChild("Spare " + std::to_string(k));

        GameObject* shield = root.CreateChild("Shield");
        shield->transform().SetLocalPosition(kCentre);
        auto* shieldLook = shield->AddComponent<SpriteRenderer>("shield_0");
        shieldLook->sortingOrder = 11;
        shieldLook->SetEnabled(false);
        shield->AddComponent<SpriteAnimator>("shield")->SetEnabled(false);
        AddSwitchedLook(*shield, "shieldActive", "shield");

        AddEnemyLook(root, *picture, art);
        root.AddComponent<BonusesSpawn>();
        auto* trigger = root.AddComponent<AITrigger>();
        trigger->tankLevel = kind.tankLevel;
        trigger->health = kind.health;
        trigger->blow = EnemyBlowTemplate();
        trigger->Score = ScorePopupTemplate();
        auto* movement = root.AddComponent<AIMovement>();
        movement->gun = &gun->transform();
        movement->bulletTemplate = BulletTemplate();
        movement->asdf = WeightLabelTemplate();
    });
}
}  // namespace

const std::array<Template, 4>& EnemyTankTemplates() {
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
    for (const auto& roster : EnemyRosters()) {
        auto* level = holder.AddComponent<LevelData>();
        // A kind the game does not know leaves the roster short; the spawner says so.
        for (int kind : roster)
            if (kind >= 0 && kind < static_cast<int>(kinds.size()))
                level->tankTemplates.push_back(&kinds[static_cast<size_t>(kind)]);
        spawner.levels.push_back(level);
    }
}

}  // namespace mirello
