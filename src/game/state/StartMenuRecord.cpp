/*
 * Keeps the start menu's values for the run; the aspect is read from the screen once and then held
 * until ResetToInitial empties it.
 */
#include "game/state/StartMenuRecord.hpp"

#include "platform/render/Screen.hpp"

namespace mirello {

float StartMenuRecord::Aspect() {
    if (!aspect_) aspect_ = Screen::aspect();
    return *aspect_;
}

// Called before the first Aspect, this value is used and the screen is not asked.
void StartMenuRecord::SetAspect(float aspect) { aspect_ = aspect; }

void StartMenuRecord::ResetToInitial() {
    currScore = 0;
    fstLogged = false;
    aspect_.reset();
}

Json StartMenuRecord::Dump() {
    return {{"currScore", currScore}, {"fstLogged", fstLogged}, {"Aspect", aspect_ ? Json(*aspect_) : Json()}};
}

}  // namespace mirello
