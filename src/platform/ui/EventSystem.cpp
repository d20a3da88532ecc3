#include "platform/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/EngineServices.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/EventSystemState.hpp"
#include "platform/ui/FocusRows.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/ModalPanel.hpp"
#include "platform/ui/Pressable.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Slider.hpp"

namespace mirello {
namespace {
using Press = EventSystemState::Press;
EventSystemState& S() { return EngineServices::Current().eventSystem(); }

// A switched-off handler does not count, so the search in HandlerAbove goes on to the parent.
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
    // The targets are gathered first because a handler may add or remove components, which would
    // upset a loop over the live list. Whether each is enabled is asked just before its call.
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
    // Taken out before the handlers run: IsPressing is already false inside them, and a handler
    // that dispatches the same id cannot release this press twice.
    presses.erase(it);
    p.data.delta = at - p.last;
    p.data.position = at;
    GameObject* pressed = p.press.get();
    p.data.pointerPress = pressed;
    if (!pressed) return;
    Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
    // Looked up after the up handlers, so whatever they showed or hid counts. The click needs the
    // nearest click handler above the graphic under the pointer to be the pressed object: pressing
    // a button's label and releasing on its background still clicks.
    Graphic* over = EventSystem::Raycast(at);
    if (over && HandlerAbove<PointerClickHandler>(over->gameObject()) == pressed)
        Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(p.data); });
}

void RouteFrame() {
    // A copy: a handler may queue pointers of its own (a script, a test).
    auto events = Input::pointerEvents();
    for (const auto& e : events) EventSystem::Dispatch(e.pointerId, e.position, e.phase);
    EventSystem::RouteKeys();
}

bool Within(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

Vec2 Centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// What the keys can reach now: interactable controls drawn on screen whose centre no other
// raycast target covers (a dialog's backdrop hides what lies under it).
struct Reachable {
    // Collected once at construction, so the answers hold only until the UI changes; RouteKeys
    // builds a second one after a press.
    std::vector<UiNode> nodes = CollectUi(false);

    bool Uncovered(const Selectable* s, Rect* where) const {
        const auto* rect = s->gameObject()->GetComponent<RectTransform>();
        if (!rect) return false;
        Rect r = rect->ScreenRect();
        if (r.width <= 0 || r.height <= 0) return false;
        Vec2 c = Centre(r);
        // Walked from the end, as in Raycast, so the topmost target at the centre decides alone.
        // It must be the control's own graphic or one below it in the tree; a control with no
        // raycast target at its centre cannot be reached.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
            if (!it->space.ScreenRect().Contains(c)) continue;
            if (!Within(it->graphic->gameObject(), s->gameObject())) return false;
            if (where) *where = r;
            return true;
        }
        return false;
    }
    bool Takes(const Selectable* s, Rect* where = nullptr) const {
        return s && s->navigation == Selectable::Navigation::Automatic && s->IsInteractable() && Uncovered(s, where);
    }
    std::vector<std::pair<Selectable*, Rect>> All() const {
        std::vector<std::pair<Selectable*, Rect>> out;
        for (const UiNode& n : nodes) {
            auto* s = n.graphic->gameObject()->GetComponent<Selectable>();
            Rect r;
            if (!s || !Takes(s, &r)) continue;
            // An object may appear in several nodes; it is listed once.
            bool seen = false;
            for (auto& [o, _] : out) seen = seen || o == s;
            if (!seen) out.emplace_back(s, r);
        }
        return out;
    }
    Selectable* First() const {
        Selectable* best = nullptr;
        Rect bestRect;
        bool bestFirst = false;
        for (auto& [s, r] : All()) {
            // Marked first wins; then the top row, then the left.
            bool better = !best || (s->selectFirst && !bestFirst) ||
                          (s->selectFirst == bestFirst &&
                           (r.y < bestRect.y - 1 || (std::abs(r.y - bestRect.y) <= 1 && r.x < bestRect.x)));
            if (better) {
                best = s;
                bestRect = r;
                bestFirst = s->selectFirst;
            }
        }
        return best;
    }
    // The nearest control whose centre lies that way, closeness to the line counting most.
    Selectable* Next(Selectable* from, Vec2 direction) const {
        Rect fromRect;
        if (!Takes(from, &fromRect)) return nullptr;
        Vec2 c = Centre(fromRect);
        Selectable* best = nullptr;
        float bestScore = 0;
        for (auto& [s, r] : All()) {
            if (s == from) continue;
            Vec2 v = Centre(r) - c;
            float length = std::sqrt(v.x * v.x + v.y * v.y);
            float along = v.x * direction.x + v.y * direction.y;
            // Drops controls behind or almost square to the direction, and one with the same
            // centre, which would divide by zero below.
            if (length <= 0 || along <= 0.01f * length) continue;
            // This is the cosine of the angle divided by the distance. Going right, a control at
            // offset (100, 0) scores 0.01 and one at (60, 60) scores 60/7200, about 0.0083, so the
            // straight one wins though it is farther away.
            float score = along / (length * length);
            if (score > bestScore) {
                best = s;
                bestScore = score;
            }
        }
        return best;
    }
};

bool Down(std::string_view a, std::string_view b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); }
void Use(std::string_view a, std::string_view b) {
    Input::UseKeyDown(a);
    Input::UseKeyDown(b);
}
}  // namespace

void EventSystem::Install(Engine& engine) {
    auto& s = engine.services().eventSystem();
    if (!s.installed.expired()) return;
    auto token = std::make_shared<int>(0);
    s.installed = token;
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
        S().selected = nullptr;
        S().column.reset();
        if (!hit) return;
        GameObject* target = hit->gameObject();
        GameObject* press = HandlerAbove<PointerDownHandler>(target);
        if (!press) press = HandlerAbove<PointerClickHandler>(target);
        if (press)
            if (auto* control = press->GetComponent<Selectable>();
                control && control->navigation == Selectable::Navigation::Automatic && control->IsInteractable())
                S().selected = control;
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
    std::vector<UiNode> nodes = CollectUi(false);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (it->space.ScreenRect().Contains(screen)) return it->graphic;
    }
    return nullptr;
}

bool EventSystem::IsPressing(int pointerId) { return S().presses.count(pointerId) > 0; }

void EventSystem::Reset() {
    S().presses.clear();
    S().selected = nullptr;
    S().beneath = nullptr;
    S().column.reset();
}

Selectable* EventSystem::selected() { return S().selected.get(); }
void EventSystem::SetSelected(Selectable* selectable) {
    S().selected = selectable;
    S().column.reset();
}

namespace {
// The top-most panel that holds the keys, by drawing order: the one whose graphic lies over the others.
ModalPanel* TopPanel(const Reachable& ui) {
    std::vector<ModalPanel*> showing = ModalPanel::Showing();
    if (showing.size() <= 1) return showing.empty() ? nullptr : showing.front();
    for (auto it = ui.nodes.rbegin(); it != ui.nodes.rend(); ++it)
        for (ModalPanel* panel : showing)
            if (Within(it->graphic->gameObject(), panel->gameObject())) return panel;
    return showing.back();
}

Selectable* FirstWithin(const Reachable& ui, const GameObject* panel) {
    Selectable* first = nullptr;
    for (auto& [s, r] : ui.All()) {
        if (!Within(s->gameObject(), panel)) continue;
        if (!first || (s->selectFirst && !first->selectFirst)) first = s;
    }
    return first;
}

bool InRow(const std::vector<Selectable*>& row, const Selectable* s) {
    return std::find(row.begin(), row.end(), s) != row.end();
}

// A screen of rows has the keys while some control of it can be seen and reached; members keep
// the focus while they slide, and every interactable one counts.
struct Rows {
    std::vector<std::vector<Selectable*>> rows;

    explicit Rows(const FocusRows& screen) {
        if (!screen.rows) return;
        for (auto& row : screen.rows()) {
            std::vector<Selectable*> kept;
            for (Selectable* s : row)
                if (s && s->IsInteractable()) kept.push_back(s);
            rows.push_back(std::move(kept));
        }
    }
    bool Has(const Selectable* s) const {
        for (auto& row : rows)
            if (InRow(row, s)) return true;
        return false;
    }
    bool AnyReachable(const Reachable& ui) const {
        for (auto& row : rows)
            for (Selectable* s : row)
                if (ui.Uncovered(s, nullptr)) return true;
        return false;
    }
    static float CentreX(const Selectable* s) {
        const auto* rect = s->gameObject()->GetComponent<RectTransform>();
        return rect ? Centre(rect->ScreenRect()).x : 0;
    }
    // `column`: the x the focus keeps to over a run of Up and Down moves, so that going up and
    // back down returns to the same control; none before the run's first move.
    Selectable* Move(const FocusRows& screen, Selectable* from, Vec2 direction, std::optional<float>& column) const {
        size_t r = 0;
        while (r < rows.size() && !InRow(rows[r], from)) ++r;
        if (r == rows.size()) return from;
        if (direction.x == 0) {
            if (!column) column = CentreX(from);
            // The nearest control across of the next row that has any.
            const int dr = direction.y > 0 ? 1 : -1;
            for (auto next = static_cast<std::ptrdiff_t>(r) + dr;
                 next >= 0 && next < static_cast<std::ptrdiff_t>(rows.size()); next += dr) {
                const auto& row = rows[static_cast<size_t>(next)];
                Selectable* best = nullptr;
                const float x = *column;
                for (Selectable* s : row)
                    if (!best || std::abs(CentreX(s) - x) < std::abs(CentreX(best) - x)) best = s;
                if (best) return best;
            }
            return from;
        }
        column.reset();
        const int side = direction.x > 0 ? 1 : -1;
        Selectable* to = nullptr;
        if (screen.step && screen.step(from, side, &to)) return to ? to : from;
        const auto& row = rows[r];
        const auto at = std::find(row.begin(), row.end(), from) - row.begin();
        const auto next = at + side;
        return next >= 0 && next < static_cast<std::ptrdiff_t>(row.size()) ? row[static_cast<size_t>(next)] : from;
    }
};

// This frame's keys for the focus: an arrow (keyboard or d-pad) and Return (or gamepad A).
struct FocusKeys {
    struct Move {
        const char *key, *pad;
        Vec2 direction;  // on the screen, y down
    };
    const Move* move = nullptr;
    bool submit = false;

    static FocusKeys Read() {
        static constexpr Move kMoves[] = {{"Up", "GamepadUp", {0, -1}},
                                          {"Down", "GamepadDown", {0, 1}},
                                          {"Left", "GamepadLeft", {-1, 0}},
                                          {"Right", "GamepadRight", {1, 0}}};
        FocusKeys keys;
        for (const Move& k : kMoves)
            if (Down(k.key, k.pad)) keys.move = &k;
        keys.submit = Down("Return", "GamepadA");
        return keys;
    }
};

// A panel on top has every key: none reaches what lies under it, now or once it closes.
void RouteToPanel(EventSystemState& s, ModalPanel& panel, const Reachable& ui, Selectable* focus,
                  const FocusKeys& keys) {
    GameObject* area = panel.gameObject();
    auto inside = [&](Selectable* c) { return c && Within(c->gameObject(), area) && ui.Takes(c); };
    if (focus && !Within(focus->gameObject(), area)) s.beneath = focus;
    if (!inside(focus)) focus = FirstWithin(ui, area);
    const bool back = Input::GetKeyDown("Escape") || Input::GetKeyDown("GamepadB") || Input::GetKeyDown("GamepadBack");
    Pressable* pressed = nullptr;
    if (back) {
        pressed = dynamic_cast<Pressable*>(panel.cancel.get());
    } else if (keys.move && focus) {
        if (Selectable* next = ui.Next(focus, keys.move->direction); inside(next)) focus = next;
    } else if (keys.submit && focus) {
        pressed = dynamic_cast<Pressable*>(focus);
    }
    s.selected = focus;
    Input::HoldPressedUntilReleased();
    Input::ResetInputAxes();
    if (!pressed) return;
    pressed->Press();
    // The answer may have closed the panel: the keys go back to where they were under it.
    Reachable after;
    if (!after.Takes(s.selected.get())) {
        Selectable* under = s.beneath.get();
        s.selected = after.Takes(under) ? under : nullptr;
    }
}

// A screen of rows, while it can be seen; false when it does not take the keys.
bool RouteToRows(EventSystemState& s, FocusRows& screen, const Reachable& ui, Selectable* focus,
                 const FocusKeys& keys) {
    Rows rows(screen);
    // A focus outside the rows that can still be reached keeps the keys (a control over them).
    const bool takes = rows.AnyReachable(ui) && (!focus || rows.Has(focus) || !ui.Takes(focus));
    if (!takes) return false;
    if (!rows.Has(focus)) {
        Selectable* back = s.beneath.get();
        focus = rows.Has(back) ? back : screen.start ? screen.start() : nullptr;
        if (!rows.Has(focus)) focus = nullptr;
    }
    s.beneath = nullptr;
    if (keys.move) {
        Use(keys.move->key, keys.move->pad);
        if (focus) focus = rows.Move(screen, focus, keys.move->direction, s.column);
    }
    s.selected = focus;
    if (keys.submit && focus) {
        Use("Return", "GamepadA");
        if (auto* pressable = dynamic_cast<Pressable*>(focus)) pressable->Press();
    }
    return true;
}

// Any other screen: the arrows go to the nearest control that way, a focused slider takes Left
// and Right as its value.
void RouteToControls(EventSystemState& s, const Reachable& ui, Selectable* focus, const FocusKeys& keys) {
    if (!s.selected && !keys.move) return;
    if (focus && !ui.Takes(focus)) focus = nullptr;
    if (const FocusKeys::Move* move = keys.move) {
        const bool vertical = move->direction.x == 0;
        if (!focus) {
            // Left, Right and Return with nothing in focus stay the screen's own (the level cursor).
            if (vertical) focus = ui.First();
            if (focus) Use(move->key, move->pad);
        } else if (auto* slider = dynamic_cast<Slider*>(focus); slider && !vertical) {
            float step = (slider->maxValue - slider->minValue) / 10;
            bool rising = (move->direction.x > 0) == (slider->direction != Slider::Direction::RightToLeft);
            slider->SetValue(slider->value() + (rising ? step : -step));
            Use(move->key, move->pad);
        } else {
            Selectable* next = ui.Next(focus, move->direction);
            if (next || vertical) focus = next;
            Use(move->key, move->pad);
        }
    }
    s.selected = focus;
    if (keys.submit && focus) {
        Use("Return", "GamepadA");
        if (auto* pressable = dynamic_cast<Pressable*>(focus)) pressable->Press();
        // The press may have closed the panel or opened another: the keys follow into it.
        Reachable after;
        if (!after.Takes(s.selected.get())) s.selected = after.First();
    }
}
}  // namespace

void EventSystem::Navigate(Vec2 direction) {
    FocusRows* screen = FocusRows::Showing();
    if (!screen || !ModalPanel::Showing().empty()) return;
    Reachable ui;
    Rows rows(*screen);
    if (!rows.AnyReachable(ui)) return;
    Selectable* focus = S().selected.get();
    if (!rows.Has(focus)) {
        S().selected = screen->start ? screen->start() : nullptr;
        return;
    }
    S().selected = rows.Move(*screen, focus, direction, S().column);
}

void EventSystem::RouteKeys() {
    // Under a full-screen advert the keys are the advert's, and the focus waits where it was.
    if (Input::captured()) return;
    auto& s = S();
    FocusRows* screen = FocusRows::Showing();
    const bool panels = !ModalPanel::Showing().empty();
    // Nothing to look at: the common frame of play costs no walk over the UI.
    if (!s.selected && !Input::anyKeyDown() && !screen && !panels) return;
    const FocusKeys keys = FocusKeys::Read();
    if (!s.selected && !keys.move && !screen && !panels) return;
    Reachable ui;
    Selectable* focus = s.selected.get();
    if (ModalPanel* panel = panels ? TopPanel(ui) : nullptr) return RouteToPanel(s, *panel, ui, focus, keys);
    if (screen && RouteToRows(s, *screen, ui, focus, keys)) return;
    RouteToControls(s, ui, focus, keys);
}

}  // namespace mirello
