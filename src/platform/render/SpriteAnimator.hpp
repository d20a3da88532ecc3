#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace mirello {

class SpriteAtlas;
class SpriteRenderer;
struct SpriteAnimation;

// Plays an atlas animation on the SpriteRenderer of its object, in scaled time unless told
// otherwise; the first frame shows as soon as it plays.
class SpriteAnimator : public Component {
public:
    SpriteAnimator() = default;
    explicit SpriteAnimator(std::string name, bool loop = true) : animation(std::move(name)), loop(loop) {}

    std::string animation;
    bool loop = true;
    float speed = 1;
    bool useUnscaledTime = false;

    void Play(std::string name, bool looping = true);
    // A one-shot animation has shown its last frame for its full duration.
    bool finished() const { return finished_; }
    int frameIndex() const { return frame_; }
    float time() const { return time_; }

    void OnEnable() override;
    void Update() override;

private:
    std::string playing_;
    float time_ = 0;
    int frame_ = 0;
    bool finished_ = false;
    // Looked up by name once per animation and atlas, not every frame.
    const SpriteAnimation* clip_ = nullptr;
    const SpriteAtlas* clipAtlas_ = nullptr;
    uint64_t clipAtlasId_ = 0;
    bool clipResolved_ = false;
    Ref<SpriteRenderer> renderer_;

    void Apply();
    const SpriteAnimation* Clip();
    SpriteRenderer* Renderer();
};

}  // namespace mirello
