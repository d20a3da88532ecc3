#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;

// A small animation state machine: named bool and integer parameters, and states chosen by them.
// The first state whose conditions all hold decides what the target's picture (a sprite, or a UI
// image for stills) shows: a looping or one-shot atlas animation or a still sprite, and whether it
// shows at all. The look changes only when the
// chosen state does, so a parameter set every frame never restarts an animation.
class Animator : public Component {
public:
    struct Condition {
        std::string parameter;
        int equals = 1;  // a bool parameter reads 1 when true
    };
    struct State {
        std::string name;
        std::vector<Condition> when;
        std::string animation;  // played on the target's SpriteAnimator, from its first frame
        bool loop = true;
        std::string sprite;  // the still picture when there is no animation
        // Shows or hides the target's picture; unset leaves its visibility to other code.
        std::optional<bool> visible;

        static State Named(std::string name) {
            State s;
            s.name = std::move(name);
            return s;
        }
        State& If(std::string parameter, int equals = 1) {
            when.push_back({std::move(parameter), equals});
            return *this;
        }
        State& Play(std::string clip, bool looping = true) {
            animation = std::move(clip);
            loop = looping;
            return *this;
        }
        State& Still(std::string name) {
            sprite = std::move(name);
            return *this;
        }
        State& Visible(bool shown) {
            visible = shown;
            return *this;
        }
    };

    // Whose SpriteRenderer and SpriteAnimator the states drive; the animator's own object if unset.
    Ref<GameObject> target;

    Animator& AddBool(std::string name, bool initial = false);
    Animator& AddInteger(std::string name, int initial = 0);
    Animator& AddState(State state);

    // Setting a parameter the animator lacks is logged once and otherwise ignored.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }

    // The chosen state's name; empty while no state holds.
    const std::string& currentState() const { return current_; }

    void OnEnable() override;

    // Parameters and state, for the state dump.
    Json Dump() const;

private:
    struct Parameter {
        std::string name;
        bool isBool = true;
        int value = 0;
    };
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::string current_;
    bool warnedMissing_ = false;

    const Parameter* Find(std::string_view name) const;
    void Set(std::string_view name, int value, bool isBool);
    const State* Choose() const;
    void Refresh(bool force);
};

}  // namespace mirello
