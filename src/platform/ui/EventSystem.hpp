#pragma once
#include "platform/core/Math.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace mirello {

class Engine;
class Graphic;

// Routes pointers to the UI. Each press goes to the top-most raycast target under it (the
// highest canvas, then the latest in tree order) and from there up to the first object that
// handles it; that object keeps hearing the pointer's drags and its release wherever they happen.
// Inactive objects, disabled components, graphics that are no raycast targets and branches under a
// group that does not block raycasts are passed over.
class EventSystem {
  public:
    // Hangs the routing into the engine's frame start, behind every hook already there (input
    // takes the frame's events first), once per engine.
    static void Install(Engine& engine);

    // Pointers other than the mouse (touches, by their own ids), routed at the next frame after
    // the mouse's events. Phase 0 down, 1 move, 2 up, as for Input::QueuePointer.
    static void QueuePointer(int pointerId, Vec2 screen, int phase);
    // Routes one pointer event at once.
    static void Dispatch(int pointerId, Vec2 screen, int phase);

    // The top-most raycast target under a screen point; null when none is.
    static Graphic* Raycast(Vec2 screen);
    // Whether a pointer has a press that some control took and not yet released.
    static bool IsPressing(int pointerId);
    // Forgets every press without telling anyone.
    static void Reset();
};

}  // namespace mirello
