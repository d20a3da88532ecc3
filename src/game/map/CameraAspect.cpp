#include "game/map/CameraAspect.hpp"

#include <cstdio>

#include "game/map/CameraAspectTable.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {

void CameraAspect::Awake() {
    float aspect = InitializeMenu::Aspect();
    if (textA) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", aspect);
        textA->text = text;
    }
    if (camera)
        if (auto size = OrthographicSizeForAspect(aspect)) camera->orthographicSize = *size;
}

}  // namespace mirello
