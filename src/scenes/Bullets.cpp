#include "scenes/Bullets.hpp"

#include "base/Tags.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/BulletTrigger.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/resources/TemplateLibrary.hpp"

namespace mirello {
namespace {
// Two bullets closing at full speed come 25.6 units nearer per physics step; a box longer than half
// that never lets them slip through each other. Across, it bites both pieces beside a cell line and
// only one when it flies down a piece's middle.
constexpr Vec2 kBulletBox{14, 14};

Template Blast(const char* name, const char* animation) {
    return Template(name, [animation](GameObject& root) {
        root.SetTag(tags::kBlow);  // cleared away a second after it shows
        root.AddComponent<SpriteRenderer>()->sortingOrder = 20;
        root.AddComponent<SpriteAnimator>(animation, false);
    });
}
}  // namespace

Template BulletBlowTemplate() { return Blast("BulletBlow", "blast_bullet"); }
Template WallBlowTemplate() { return Blast("WallBlow", "blast_wall"); }
Template PlayerBlowTemplate() { return Blast("PlayerBlow", "blast_tank"); }

Template BulletTemplate() {
    return Template("Bullet", [](GameObject& root) {
        root.SetTag(tags::kBullet);
        auto* look = root.AddComponent<SpriteRenderer>("bullet_up");
        look->sortingOrder = 15;
        auto* box = root.AddComponent<BoxCollider>();
        box->size = kBulletBox;
        box->moving = true;
        root.AddComponent<BulletController>();
        auto* trigger = root.AddComponent<BulletTrigger>();
        trigger->Wire({.blowforBullet = BulletBlowTemplate(),
                       .wallBlow = WallBlowTemplate(),
                       .blowPlayer = PlayerBlowTemplate()});
    });
}

void RegisterBulletTemplate() { TemplateLibrary::Register("Bullet", BulletTemplate()); }

}  // namespace mirello
