/*
 * Builds the templates for the bonuses lying on the field and the two manager objects placed under
 * it. A kind number ties everything together: it picks the name and icon, becomes the trigger's
 * type and is the index in the array handed out. Each bonus also carries a template for the points
 * text.
 */
#include "scenes/Bonuses.hpp"

#include "base/Tags.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/bonuses/BonusesTrigger.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/terrain/BaseManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {
namespace {
// Index is the kind, as in kNames below and in BonusesTrigger::Types; reordering one means
// reordering all three.
constexpr const char* kIcons[BonusesTrigger::kKinds] = {
    "bonus_base_defense", "bonus_destroy_ai", "bonus_kaska",  "bonus_life",
    "bonus_time_stop",    "bonus_up_tank",    "bonus_pistol", "bonus_korablik",
};
constexpr const char* kNames[BonusesTrigger::kKinds] = {
    "Base_Defense",   "Bonus_DestroyAI", "Bonus_Kaska",  "Bonus_Life",
    "Bonus_TimeStop", "Bonus_UpTank",    "Bonus_Pistol", "Bonus_Korablik",
};
// A bonus stands on the bottom line of its cell, centred across it; the icon sits a little larger
// than the cell so that it reads next to the tanks.
constexpr Vec3 kIconCentre{0, 16, 0};
constexpr float kIconScale = 1.5f;
// Centred on the icon, the box reaches 22 units to either side and from 6 below the bonus's origin
// to 38 above it.
constexpr Vec2 kBox{44, 44};
// Over the tanks and the forest, under the points.
constexpr int kIconOrder = 55;

// The text is a fixed "500", drawn at 60 to stay above the icon's 55.
Template PointsTemplate() {
    return Template("Bonus Score", [](GameObject& root) {
        GameObject* text = root.CreateChild("Canvas")->CreateChild("Text");
        auto* mesh = text->AddComponent<TextMesh>("500", 20);
        mesh->sortingOrder = 60;
        root.AddComponent<ScoreDestroy>();
    });
}

// The kind must be a valid index into both tables, as it is used unchecked.
Template BonusTemplate(int kind) {
    return Template(kNames[kind], [kind](GameObject& root) {
        root.SetTag(tags::kBonus);
        auto* box = root.AddComponent<BoxCollider>();
        box->size = kBox;
        box->offset = kIconCentre.xy();
        GameObject* icon = root.CreateChild("Icon");
        icon->transform().SetLocalPosition(kIconCentre);
        icon->transform().SetLocalScale({kIconScale, kIconScale, 1});
        icon->AddComponent<SpriteRenderer>(kIcons[kind])->sortingOrder = kIconOrder;
        auto* trigger = root.AddComponent<BonusesTrigger>();
        trigger->type = static_cast<BonusesTrigger::Types>(kind);
        trigger->Wire({.Score = PointsTemplate()});
    });
}
}  // namespace

const std::array<Template, 8>& BonusTemplates() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::array<Template, 8> templates{BonusTemplate(0), BonusTemplate(1), BonusTemplate(2),
                                                   BonusTemplate(3), BonusTemplate(4), BonusTemplate(5),
                                                   BonusTemplate(6), BonusTemplate(7)};
    return templates;
}

void BuildBonusKeepers(GameObject* field) {
    GameObject::Create("Base Manager", field)->AddComponent<BaseManager>();
    GameObject::Create("Bonuses Manager", field)->AddComponent<BonusesManager>();
}

}  // namespace mirello
