/*
 * Picks an animation frame by elapsed time and writes it into the SpriteRenderer on the same
 * object. Play resets the clock and Update advances it; both end in Apply, which derives the frame
 * from the total time, so a slow tick skips frames instead of lagging.
 */
#include "platform/render/SpriteAnimator.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello {

void SpriteAnimator::Play(std::string name, bool looping) {
    animation = std::move(name);
    loop = looping;
    playing_ = animation;
    clipResolved_ = false;
    time_ = 0;
    frame_ = 0;
    finished_ = false;
    Apply();
}

void SpriteAnimator::OnEnable() {
    if (playing_ != animation) Play(animation, loop);
}

void SpriteAnimator::Update() {
    // Assigning a new name to `animation` restarts it, the way setting a clip does.
    if (playing_ != animation) Play(animation, loop);
    if (finished_) return;
    time_ += (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    Apply();
}

const SpriteAnimation* SpriteAnimator::Clip() {
    const SpriteAtlas* atlas = SpriteAtlas::Shared().get();
    // The atlas may be replaced (tests do); its id tells a new one at the same address.
    if (!clipResolved_ || atlas != clipAtlas_ || (atlas && atlas->id() != clipAtlasId_)) {
        // A name that is not found is cached as null too, and looked up again only after Play or
        // an atlas change.
        clip_ = atlas ? atlas->FindAnimation(playing_) : nullptr;
        clipAtlas_ = atlas;
        clipAtlasId_ = atlas ? atlas->id() : 0;
        clipResolved_ = true;
    }
    return clip_;
}

SpriteRenderer* SpriteAnimator::Renderer() {
    SpriteRenderer* sr = renderer_.get();
    if (!sr || sr->destroyRequested()) {
        sr = gameObject()->GetComponent<SpriteRenderer>();
        renderer_ = sr;
    }
    return sr;
}

void SpriteAnimator::Apply() {
    const SpriteAnimation* anim = Clip();
    if (!anim) return;
    int count = static_cast<int>(anim->frames.size());
    // The small addition lets a product just under a whole number, such as 2.99995, count as step
    // 3.
    long long step = static_cast<long long>(std::floor(time_ * anim->fps + 1e-4f));
    if (step < 0) step = 0;
    // With 5 frames, step 7 shows frame 2 when looping; otherwise frame 4 stays and Update stops
    // advancing until the next Play.
    if (loop) {
        frame_ = static_cast<int>(step % count);
    } else if (step >= count) {
        frame_ = count - 1;
        finished_ = true;
    } else {
        frame_ = static_cast<int>(step);
    }
    if (auto* sr = Renderer()) sr->sprite = anim->frames[frame_];
}

}  // namespace mirello
