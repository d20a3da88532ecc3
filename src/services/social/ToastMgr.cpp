#include "services/social/ToastMgr.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ValueAnimation.hpp"

namespace mirello {

namespace {
// Over every menu and the full-screen views, under the ad network's adverts.
constexpr int kOwnCanvasOrder = 950;
}  // namespace

// A scene without the social canvas (the ads test screen, or a manager made on first use) still
// shows its toasts: the manager hangs a canvas of its own on its object.
void ToastMgr::BuildOwnCanvas() {
    GameObject* root = gameObject();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = kOwnCanvasOrder;
    if (!root->GetComponent<RectTransform>()) root->AddComponent<RectTransform>()->Stretch();
    GameObject* toast = GameObject::Create("Toast", root);
    toast->AddComponent<RectTransform>()->Place({0.5f, 1}, {700, 60}, {0, -110});
    toast->AddComponent<Image>("")->color = {0.05f, 0.05f, 0.07f, 0.85f};
    canvasGroup = toast->AddComponent<CanvasGroup>();
    canvasGroup->blocksRaycasts = false;
    GameObject* label = GameObject::Create("Toast Text", toast);
    label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {680, 52});
    toastText = label->AddComponent<Text>("", 24);
    toastText->shrinkToFit = true;
    toast->SetActive(false);
}

void ToastMgr::Show(const std::string& mess, std::function<void()> callBack) {
    if (!canvasGroup || !toastText) BuildOwnCanvas();
    GameObject* toast = canvasGroup->gameObject();
    toast->SetActive(true);
    toastText->text = mess;
    canvasGroup->alpha = 0;
    ValueAnimations::StopAll();
    ValueAnimations::Fade(canvasGroup, 1, 1.0f);
    Ref<GameObject> shown = toast;
    ValueAnimations::Fade(canvasGroup, 0, 1.0f).SetDelay(3.0f).SetOnComplete([shown, callBack = std::move(callBack)] {
        if (GameObject* t = shown.get()) t->SetActive(false);
        if (callBack) callBack();
    });
}

}  // namespace mirello
