/*
 * On Awake, records its object in Main and sets the canvas to 1920x1080 on a wide screen,
 * otherwise 1080x1920, which includes a square one.
 */
#include "services/crosspromo/CrosspromoCanvas.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"
#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

void CrosspromoCanvas::Awake() {
    Main::CrosspromoCanvas = gameObject();
    if (auto* canvas = gameObject()->GetComponent<Canvas>())
        canvas->referenceResolution = Screen::width() > Screen::height() ? Vec2{1920, 1080} : Vec2{1080, 1920};
}

}  // namespace mirello::Crosspromo
