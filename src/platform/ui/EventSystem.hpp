#pragma once
#include "platform/core/Math.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace mirello {

class Engine;
class Graphic;
class Selectable;

// Routes pointers and keys to the UI. Each press goes to the top-most raycast target under it (the
// highest canvas, then the latest in tree order) and from there up to the first object that
// handles it; that object keeps hearing the pointer's drags and its release wherever they happen.
// Inactive objects, disabled components, graphics that are no raycast targets and branches under a
// group that does not block raycasts are passed over. Presses and focus are the running engine's
// (EngineServices).
class EventSystem {
public:
    // Hangs the routing of Input's pointer events (the mouse as pointer 0, touches by their ids)
    // into the engine's frame start, behind every hook already there, once per engine.
    static void Install(Engine& engine);

    // Routes one pointer event at once.
    static void Dispatch(int pointerId, Vec2 screen, int phase);

    // The top-most raycast target under a screen point; null when none is.
    static Graphic* Raycast(Vec2 screen);
    // Whether a pointer has a press that some control took and not yet released.
    static bool IsPressing(int pointerId);
    // Forgets every press and the focus without telling anyone.
    static void Reset();

    // Keys: one control at a time has the focus, drawn with a frame around it. Up or Down (arrow
    // keys, d-pad) with nothing in focus takes the first control of the screen (one marked
    // selectFirst, else the top-left one); with a focus every arrow moves it to the nearest
    // control that way (a focused slider takes Left and Right as its value), and Up or Down with
    // nothing further that way hands the keys back to the screen. Return or gamepad A presses the
    // focused control. Keys the focus answers are used up for the frame. A press of a pointer on
    // a control moves the focus there, elsewhere clears it. Only controls that are interactable,
    // navigable and uncovered at their centre take the focus; one that stops being so loses it,
    // and after a key press the focus moves on into whatever the press opened.
    static Selectable* selected();
    static void SetSelected(Selectable* selectable);
    // Routes this frame's keys at once (the frame start does it after the pointers). A panel that
    // holds the keys (ModalPanel) takes them all; a screen of rows (FocusRows) orders its own.
    static void RouteKeys();
    // A move of the focus over a screen of rows as an arrow key makes it, for the screen's other
    // keys (letters, a stick); nothing while a panel holds the keys.
    static void Navigate(Vec2 direction);
};

}  // namespace mirello
