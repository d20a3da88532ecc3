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
    // Hangs the routing of Input's pointer events (the mouse as pointer 0, touches by their ids)
    // into the engine's frame start, behind every hook already there, once per engine.
    static void Install(Engine& engine);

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
