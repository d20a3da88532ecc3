/*
 * Shows a text by queuing two fades on one canvas group and runs the caller's callback once the
 * second has ended.
 */
#include "services/social/ToastMgr.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ValueAnimation.hpp"

namespace mirello {

void ToastMgr::Show(const std::string& mess, std::function<void()> callBack) {
    if (!canvasGroup || !toastText) {
        // A toast made on first use has nothing to show its text on.
        Log::Warning("toast without a label: " + mess);
        if (callBack) callBack();
        return;
    }
    GameObject* toast = canvasGroup->gameObject();
    toast->SetActive(true);
    toastText->text = mess;
    canvasGroup->alpha = 0;
    // Without this an earlier toast's pending fade-out would hide the new one too soon.
    ValueAnimations::StopAll();
    ValueAnimations::Fade(canvasGroup, 1, 1.0f);
    Ref<GameObject> shown = toast;
    // The delay counts from now: 1 s of fading in plus 2 s of standing still.
    ValueAnimations::Fade(canvasGroup, 0, 1.0f).SetDelay(3.0f).SetOnComplete([shown, callBack = std::move(callBack)] {
        if (GameObject* t = shown.get()) t->SetActive(false);
        if (callBack) callBack();
    });
}

}  // namespace mirello
