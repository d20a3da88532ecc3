#include "platform/ui/ValueAnimation.hpp"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace mirello {
namespace {

struct Animation {
    uint64_t id = 0;
    Ref<Object> owner;
    double startedAt = 0;  // game time when it was made
    float delay = 0;
    float seconds = 0;
    std::function<float()> from;  // read when the value starts to move
    float to = 0;
    std::function<void(float)> set;
    std::function<void()> done;
    bool moving = false;
    float start = 0;
    bool over = false;  // finished or stopped: dropped after the pass
};

// Advances every animation once a frame. It lives on an object of its own that survives scene
// loads, so a fade that outlasts a load of its scene still ends (its owner being gone, silently).
class ValueAnimationRunner : public Component {
public:
    // A deque: a setter or completion may add animations while one of them runs.
    std::deque<Animation> animations;

    void Update() override { Advance(); }

    void Advance() {
        const double now = Time::timeAsDouble();
        // Animations made by a completion wait for the next pass.
        const size_t count = animations.size();
        for (size_t i = 0; i < count; ++i) {
            Animation& a = animations[i];
            if (a.over) continue;
            if (!a.owner.alive()) {
                a.over = true;
                continue;
            }
            const double elapsed = now - a.startedAt - a.delay;
            if (elapsed < 0) continue;
            if (!a.moving) {
                a.moving = true;
                a.start = a.from ? a.from() : 0;
            }
            const float progress = a.seconds > 0 ? static_cast<float>(std::min(1.0, elapsed / a.seconds)) : 1.0f;
            if (a.set) a.set(a.start + (a.to - a.start) * progress);
            // The setter may have stopped everything; nothing is erased before the pass ends.
            if (a.over || progress < 1) continue;
            a.over = true;
            if (auto done = std::move(a.done)) done();
        }
        std::erase_if(animations, [](const Animation& a) { return a.over; });
    }
};

Ref<ValueAnimationRunner> gRunner;
uint64_t gNextId = 1;

ValueAnimationRunner& Runner() {
    if (ValueAnimationRunner* r = gRunner.get()) return *r;
    GameObject* holder = GameObject::Create("Value Animations");
    DontDestroyOnLoad(holder);
    ValueAnimationRunner* r = holder->AddComponent<ValueAnimationRunner>();
    gRunner = r;
    return *r;
}

Animation* Find(uint64_t id) {
    ValueAnimationRunner* r = gRunner.get();
    if (!r || id == 0) return nullptr;
    for (Animation& a : r->animations)
        if (a.id == id && !a.over) return &a;
    return nullptr;
}

ValueAnimation Add(Animation a) {
    a.id = gNextId++;
    a.startedAt = Time::timeAsDouble();
    Runner().animations.push_back(std::move(a));
    return ValueAnimation(gNextId - 1);
}

}  // namespace

ValueAnimation& ValueAnimation::SetDelay(float seconds) {
    if (Animation* a = Find(id_)) a->delay = std::max(0.0f, seconds);
    return *this;
}

ValueAnimation& ValueAnimation::SetOnComplete(std::function<void()> done) {
    if (Animation* a = Find(id_)) a->done = std::move(done);
    return *this;
}

bool ValueAnimation::IsRunning() const { return Find(id_) != nullptr; }

void ValueAnimation::Stop() {
    if (Animation* a = Find(id_)) a->over = true;
}

ValueAnimation ValueAnimations::Value(const Object* owner, float from, float to, float seconds,
                                      std::function<void(float)> set) {
    Animation a;
    a.owner = const_cast<Object*>(owner);
    a.seconds = std::max(0.0f, seconds);
    a.from = [from] { return from; };
    a.to = to;
    a.set = std::move(set);
    return Add(std::move(a));
}

ValueAnimation ValueAnimations::Fade(CanvasGroup* group, float to, float seconds) {
    Animation a;
    a.owner = group;
    a.seconds = std::max(0.0f, seconds);
    Ref<CanvasGroup> target = group;
    a.from = [target] { return target ? target->alpha : 0.0f; };
    a.to = to;
    a.set = [target](float v) {
        if (CanvasGroup* g = target.get()) g->alpha = v;
    };
    return Add(std::move(a));
}

ValueAnimation ValueAnimations::DelayedCall(const Object* owner, float seconds, std::function<void()> done) {
    Animation a;
    a.owner = const_cast<Object*>(owner);
    a.delay = std::max(0.0f, seconds);
    a.done = std::move(done);
    return Add(std::move(a));
}

void ValueAnimations::StopAll() {
    if (ValueAnimationRunner* r = gRunner.get())
        for (Animation& a : r->animations) a.over = true;
}

int ValueAnimations::running() {
    ValueAnimationRunner* r = gRunner.get();
    if (!r) return 0;
    return static_cast<int>(
        std::count_if(r->animations.begin(), r->animations.end(), [](const Animation& a) { return !a.over; }));
}

}  // namespace mirello
