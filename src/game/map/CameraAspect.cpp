#include "game/map/CameraAspect.hpp"

#include <cstdio>

#include "game/map/CameraAspectTable.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/StoredKeys.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/RectTransform.hpp"
#include "ui/menus/MenuNavigate.hpp"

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

    // Stand-in for the cross-promotion start-up, which stores the standard layout on a first
    // start: without it the layout (standard) and the pressed looks (big, for anything but "00")
    // would disagree.
    if (!Settings::HasKey(keys::kButtons)) Settings::SetString(keys::kButtons, "00");
    if (Settings::GetString(keys::kButtons) != "01") return;
    if (bigButtons) bigButtons->bigButtons();
    if (gameStart2) {
        if (auto* rect = gameStart2->GetComponent<RectTransform>())
            rect->anchoredPosition = rect->anchoredPosition + Vec2{70, 0};
        else
            gameStart2->transform().Translate({70, 0, 0});
    }
}

}  // namespace mirello
