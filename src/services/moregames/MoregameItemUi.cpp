#include "services/moregames/MoregameItemUi.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {

void MoregameItemUi::Start() {
    _isInited = true;
    Load();
}

void MoregameItemUi::OnEnable() {
    // A row made outside a scene build enables its items before the builder wires them.
    if (IconView) IconView->gameObject()->SetActive(false);
    // OnEnable can run before Start; the flag leaves that first request to Start, so one
    // appearance does not take two games.
    if (_isInited) Load();
}

// Before the configuration answers, the manager hands out a built-in game and swaps it when the
// fetched catalogue comes.
void MoregameItemUi::Load() {
    if (!MoregameManager::Instance || IsLoading) return;
    MoregameManager::Instance->GetGame(*this);
}

void MoregameItemUi::Replace() {
    IconView->gameObject()->SetActive(false);
    IsLoading = false;
    if (MoregameManager* m = MoregameManager::Instance.get()) m->GetGame(*this);
}

void MoregameItemUi::ShowGame() {
    group->alpha = Infor ? 1.0f : 0.0f;
    group->interactable = group->blocksRaycasts = Infor.has_value();
}

void MoregameItemUi::ApplyPicture(const MoregamePicture& picture) {
    IsLoading = false;
    IconView->texture = picture.texture;
    IconView->sprite = picture.sprite;
    IconView->gameObject()->SetActive(true);
    if (UseNativeSize) IconView->SetNativeSize();
    Analytics::LogEvent("MorgameAPI", "Show", Infor ? Infor->GameName : "");
}

void MoregameItemUi::OnClick() {
    if (!Infor) return;
    if (MoregameManager* m = MoregameManager::Instance.get()) m->OnClick(*this);
    Analytics::LogEvent("MorgameAPI", "Click", Infor->GameName);
}

}  // namespace mirello
