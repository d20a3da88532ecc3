#include "game/state/GameOverSprite.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello {

void GameOverSprite::Start() {
    Transform& t = gameObject()->transform();
    Vec3 p = t.position();
    p.x += kShiftRight;
    t.SetPosition(p);
    EndPos = {p.x, p.y + kRise, 0};
}

void GameOverSprite::Update() {
    const bool lost = GameLevelProgress::playerLifes == 0 || GameLevelProgress::playerLifes == -1;
    Transform& t = gameObject()->transform();
    Vec3 p = t.position();
    // Out of sight until it rises: a tall window's view reaches below the field, where the caption
    // waits (also through the extra-life offer, which holds it there).
    if (auto* look = gameObject()->GetComponent<SpriteRenderer>())
        look->SetEnabled(lost && (GameLevelProgress::playerLifes == -1 || Time::timeScale() > 0));
    if (!lost) return;
    // It may pass the end by one frame's rise, and stops there.
    if (!(p.x == EndPos.x && p.y == EndPos.y && p.z == EndPos.z) && EndPos.y > p.y) {
        p.y += kSpeed * Time::deltaTime();
        t.SetPosition(p);
    }
}

}  // namespace mirello
