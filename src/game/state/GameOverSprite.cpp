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
    // Out of sight until the game is lost: a tall window's view reaches below the field, where
    // the caption waits.
    if (auto* look = gameObject()->GetComponent<SpriteRenderer>()) look->SetEnabled(lost);
    if (!lost) return;
    Transform& t = gameObject()->transform();
    Vec3 p = t.position();
    // It may pass the end by one frame's rise, and stops there.
    if (!(p.x == EndPos.x && p.y == EndPos.y && p.z == EndPos.z) && EndPos.y > p.y) {
        p.y += kSpeed * Time::deltaTime();
        t.SetPosition(p);
    }
}

}  // namespace mirello
