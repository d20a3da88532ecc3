#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// Settings for a whole branch of the UI: its alpha multiplies every graphic below it (groups
// nest by multiplying), and switching interactable or blocksRaycasts off does the same to every
// control and raycast target below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // What the active and enabled groups on an object and above it make of it.
    static float AlphaAt(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);

    ~CanvasGroup() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The groups that are active and enabled now: every control asks every frame, and the few
    // groups are quicker to go through than every component of every object above the control.
    static std::vector<CanvasGroup*>& Live();
    void Leave();
};

}  // namespace mirello
