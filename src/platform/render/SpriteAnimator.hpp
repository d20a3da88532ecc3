#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace mirello {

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

    void Apply();
};

}  // namespace mirello
