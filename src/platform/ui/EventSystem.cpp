#include "platform/ui/EventSystem.hpp"

#include <map>
#include <memory>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Graphic.hpp"

namespace mirello {
namespace {
struct Press {
    Ref<GameObject> press;
    Ref<GameObject> drag;
    PointerEventData data;
    Vec2 last;
};

struct State {
    std::map<int, Press> presses;
    // Alive while the hooks of the engine they were hung into are.
    std::weak_ptr<int> installed;
    const Engine* engine = nullptr;
};

State& S() {
    static State s;
    return s;
}

template <class H>
bool Handles(const GameObject* o) {
    for (auto& c : o->components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

template <class H>
GameObject* HandlerAbove(GameObject* o) {
    for (; o; o = o->parent())
        if (o->activeInHierarchy() && Handles<H>(o)) return o;
    return nullptr;
}

// Every handler on the object hears it, in component order; a handler may switch off another.
template <class H, class F>
void Execute(GameObject* o, F&& call) {
    if (!o || !o->activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components())
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
}

void Release(int id, Vec2 at) {
    auto& presses = S().presses;
    auto it = presses.find(id);
    if (it == presses.end()) return;
    Press p = it->second;
    presses.erase(it);
    p.data.delta = at - p.last;
    p.data.position = at;
    GameObject* pressed = p.press.get();
    p.data.pointerPress = pressed;
    if (!pressed) return;
    Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
    Graphic* over = EventSystem::Raycast(at);
    if (over && HandlerAbove<PointerClickHandler>(over->gameObject()) == pressed)
        Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(p.data); });
}

void RouteFrame() {
    // A copy: a handler may queue pointers of its own (a script, a test).
    auto events = Input::pointerEvents();
    for (const auto& e : events) EventSystem::Dispatch(e.pointerId, e.position, e.phase);
}
}  // namespace

void EventSystem::Install(Engine& engine) {
    auto& s = S();
    if (s.engine == &engine && !s.installed.expired()) return;
    auto token = std::make_shared<int>(0);
    s.installed = token;
    s.engine = &engine;
    s.presses.clear();
    // Behind the hooks already there. Where input takes its events in a later hook, they reach
    // the UI one frame late, yet still exactly once.
    engine.frameStartHooks.push_back([token] { RouteFrame(); });
}

void EventSystem::Dispatch(int id, Vec2 at, int phase) {
    auto& presses = S().presses;
    if (phase == 0) {
        // A down with no up before it (a lost release) ends the old press first.
        Release(id, at);
        Graphic* hit = Raycast(at);
        if (!hit) return;
        GameObject* target = hit->gameObject();
        GameObject* press = HandlerAbove<PointerDownHandler>(target);
        if (!press) press = HandlerAbove<PointerClickHandler>(target);
        GameObject* drag = HandlerAbove<DragHandler>(target);
        if (!press && !drag) return;
        Press p;
        p.press = press;
        p.drag = drag;
        p.data = {id, at, {}, at, press};
        p.last = at;
        presses[id] = p;
        if (press) {
            PointerEventData data = p.data;
            Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
        }
    } else if (phase == 1) {
        auto it = presses.find(id);
        if (it == presses.end()) return;
        Press& p = it->second;
        if (at == p.last) return;
        p.data.delta = at - p.last;
        p.data.position = at;
        p.last = at;
        PointerEventData data = p.data;
        if (GameObject* drag = p.drag.get()) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
    } else if (phase == 2) {
        Release(id, at);
    }
}

Graphic* EventSystem::Raycast(Vec2 screen) {
    std::vector<UiNode> nodes = CollectUi();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (it->space.ScreenRect().Contains(screen)) return it->graphic;
    }
    return nullptr;
}

bool EventSystem::IsPressing(int pointerId) { return S().presses.count(pointerId) > 0; }

void EventSystem::Reset() { S().presses.clear(); }

}  // namespace mirello
