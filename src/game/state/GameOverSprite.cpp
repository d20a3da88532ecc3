/*
 * Slides a caption up to a fixed height once playerLifes is 0 or -1, from the place where Start
 * has moved it.
 */
#include "game/state/GameOverSprite.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"

namespace mirello {

void GameOverSprite::Start() {
    Transform& t = gameObject()->transform();
    Vec3 p = t.position();
    p.x += kShiftRight;
    t.SetPosition(p);
    EndPos = {p.x, p.y + kRise, 0};
}

void GameOverSprite::Update() {
    if (GameLevelProgress::playerLifes != 0 && GameLevelProgress::playerLifes != -1) return;
    Transform& t = gameObject()->transform();
    Vec3 p = t.position();
    // It may pass the end by one frame's rise, and stops there.
    if (!(p.x == EndPos.x && p.y == EndPos.y && p.z == EndPos.z) && EndPos.y > p.y) {
        // At 60 frames a second this is about 4.3 units a frame; a time scale of 0 holds the
        // caption still.
        p.y += kSpeed * Time::deltaTime();
        t.SetPosition(p);
    }
}

}  // namespace mirello
