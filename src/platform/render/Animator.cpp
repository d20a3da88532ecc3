/*
 * Holds an ordered list of states and a set of named values, and puts the look of the first
 * matching state on the target's components. The builders and any real value change end in
 * Refresh, which asks Choose for a state and touches the components only if its name differs from
 * current_. While the component is off, values and states are stored but nothing is applied.
 * OnEnable then forces a full apply, even if the same state is chosen again.
 */
#include "platform/render/Animator.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"

namespace mirello {

Animator& Animator::AddBool(std::string name, bool initial) {
    parameters_.push_back({std::move(name), true, initial ? 1 : 0});
    Refresh(false);
    return *this;
}

Animator& Animator::AddInteger(std::string name, int initial) {
    parameters_.push_back({std::move(name), false, initial});
    Refresh(false);
    return *this;
}

Animator& Animator::AddState(State state) {
    states_.push_back(std::move(state));
    Refresh(false);
    return *this;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
    return it == parameters_.end() ? nullptr : &*it;
}

// Both setters come through here with the type they expect. A name that exists with the other type
// counts as missing, so SetInteger on a bool parameter changes nothing. One warning flag serves
// the whole animator, so a second wrong name stays silent.
void Animator::Set(std::string_view name, int value, bool isBool) {
    auto* p = const_cast<Parameter*>(Find(name));
    if (!p || p->isBool != isBool) {
        if (!warnedMissing_) {
            Log::Warning("Animator on " + (gameObject() ? gameObject()->name : std::string("?")) + " has no " +
                         (isBool ? "bool" : "integer") + " parameter " + std::string(name));
            warnedMissing_ = true;
        }
        return;
    }
    // An equal value stops here, before the states are searched again.
    if (p->value == value) return;
    p->value = value;
    Refresh(false);
}

void Animator::SetBool(std::string_view name, bool value) { Set(name, value ? 1 : 0, true); }
void Animator::SetInteger(std::string_view name, int value) { Set(name, value, false); }

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->isBool && p->value != 0;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && !p->isBool ? p->value : 0;
}

// List order is priority. A state with no conditions holds at once, so it works as a fallback when
// added last and hides the states added after it. A condition on an unknown parameter reads 0 and
// therefore holds when it asks for 0.
const Animator::State* Animator::Choose() const {
    for (const State& s : states_) {
        bool holds = std::all_of(s.when.begin(), s.when.end(), [&](const Condition& c) {
            const Parameter* p = Find(c.parameter);
            return (p ? p->value : 0) == c.equals;
        });
        if (holds) return &s;
    }
    return nullptr;
}

void Animator::OnEnable() { Refresh(true); }

void Animator::Refresh(bool force) {
    // Builders add parameters and states before the object is created; the look follows once it is
    // enabled, and catches up with whatever changed while it was off.
    if (!IsActiveAndEnabled()) return;
    const State* state = Choose();
    const std::string& name = state ? state->name : std::string();
    // States are told apart by name alone: moving between two states of the same name applies
    // nothing.
    if (!force && name == current_) return;
    current_ = name;
    // With no state chosen the last look stays on the target, but current_ is already empty, so
    // the same state is applied afresh when it holds again.
    if (!state) return;
    GameObject* look = target ? target.get() : gameObject();
    if (!look) return;
    auto* picture = look->GetComponent<SpriteRenderer>();
    auto* player = look->GetComponent<SpriteAnimator>();
    if (picture && state->visible) picture->SetEnabled(*state->visible);
    // An unset optional is not equal to false, so only a state that asks to be hidden ends here.
    if (state->visible == false) {
        if (player) player->SetEnabled(false);
        if (auto* image = look->GetComponent<Image>()) image->SetEnabled(false);
        return;
    }
    if (!state->animation.empty() && player) {
        player->SetEnabled(true);
        player->Play(state->animation, state->loop);
        return;
    }
    // Reached by a state without a clip, and also by one with a clip when the target has no
    // SpriteAnimator; its still sprite is then used.
    if (player) player->SetEnabled(false);
    if (picture && !state->sprite.empty()) picture->sprite = state->sprite;
    // A UI picture (a button's look) takes the still sprite the same way.
    if (auto* image = look->GetComponent<Image>()) {
        if (state->visible) image->SetEnabled(*state->visible);
        if (!state->sprite.empty()) image->sprite = state->sprite;
    }
}

Json Animator::Dump() const {
    Json parameters = Json::object();
    for (const Parameter& p : parameters_) {
        if (p.isBool)
            parameters[p.name] = p.value != 0;
        else
            parameters[p.name] = p.value;
    }
    return {{"state", current_}, {"parameters", parameters}};
}

}  // namespace mirello
