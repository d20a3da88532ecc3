#include "game/map/CameraAspect.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/StoredKeys.hpp"
#include "game/map/CameraAspectTable.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {

void CameraAspect::Awake() {
    float aspect = StartMenuRecord::Aspect();
    if (textA) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", aspect);
        textA->text = text;
    }
    if (auto size = OrthographicSizeForAspect(aspect)) camera->orthographicSize = *size;
    chosenSize_ = camera->orthographicSize;
    Fit();

    // Stand-in for the cross-promotion start-up, which stores the standard layout on a first
    // start: without it the layout (standard) and the pressed looks (big, for anything but "00")
    // would disagree.
    if (!Settings::HasKey(keys::kButtons)) Settings::SetString(keys::kButtons, "00");
    if (Settings::GetString(keys::kButtons) != "01") return;
    bigButtons->bigButtons();
    if (auto* rect = gameStart2->GetComponent<RectTransform>())
        rect->anchoredPosition = rect->anchoredPosition + Vec2{70, 0};
    else
        gameStart2->transform().Translate({70, 0, 0});
}

void CameraAspect::LateUpdate() { Fit(); }

void CameraAspect::Fit() {
    if (chosenSize_ <= 0 || Screen::height() <= 0) return;
    // A standard banner's height at the screen's density, as the ad network sizes it.
    const float density = Screen::dpi() > 0 ? Screen::dpi() : 160.0f;
    const float bannerPixels = std::floor(BannerView::kHeightDp * density / 160.0f);
    const float band = std::clamp(bannerPixels / static_cast<float>(Screen::height()), 0.0f, 0.25f);
    camera->viewport = {0, band, 1, 1 - band};
    const float reach = std::max(kReachLeft, kReachRight + (bigButtons->BigButtonsOn() ? kBigLayoutShift : 0.0f));
    const float aspect = camera->aspect();
    camera->orthographicSize = aspect > 0 ? std::max(chosenSize_, reach / aspect) : chosenSize_;
}

}  // namespace mirello
