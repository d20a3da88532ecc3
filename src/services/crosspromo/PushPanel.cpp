/*
 * Fills the push message, reports its showing and its tap, and animates its closing. The setters
 * put in the texts and start the picture's fetch; Start then reports the campaign id. The message
 * ends in one of two ways: OpenLink hides it at once, while CloseWindow or a back key runs Close,
 * which shrinks it over several frames and destroys it.
 */
#include "services/crosspromo/PushPanel.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "services/crosspromo/Coin.hpp"
#include "services/crosspromo/FeedRequest.hpp"
#include "services/crosspromo/Main.hpp"
#include "services/crosspromo/PanelParts.hpp"
#include "services/crosspromo/Reports.hpp"

namespace mirello::Crosspromo {

void PushPanel::SetAppName(const std::string& text) { SetLabel(AppName, text); }
void PushPanel::SetButtonText(const std::string& text) { SetLabel(ButtonText, text); }
void PushPanel::SetAppPromoText(const std::string& text) { SetLabel(AppPromoText, Wrapped(text, 34)); }

void PushPanel::SetAppIcon(const std::string& url) {
    if (Image* icon = AppIcon->GetComponent<Image>()) StartRoutine(FetchPicture(url, icon));
}

// Sends the id held at this moment, so SetPushCampaignId has to come first.
void PushPanel::Start() { Reports::ReportPushMessageShowed(PushCampaignId); }

void PushPanel::Update() {
    if (Input::GetKeyDown("Escape") || Input::GetKeyDown("GamepadBack")) StartRoutine(Close());
}

void PushPanel::OpenLink() {
    OpenStoreLink(ButtonURL);
    Reports::ReportPushMessageTransition(PushCampaignId);
    gameObject()->SetActive(false);
}

void PushPanel::CloseWindow() { StartRoutine(Close()); }

Routine PushPanel::Close() {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    Coin* coin = Main::PromoCoin.get();
    GameObject* canvas = Main::CrosspromoCanvas.get();
    auto* canvasRect = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
    // Flying needs the coin, the panel's rectangle and the canvas's; without one of them the panel
    // shrinks where it stands.
    if (coin && rect && canvasRect) {
        Vec2 target;
        RectTransform::ScreenPointToLocalPointInRectangle(canvasRect, Main::PromoCoinScreenPosition, &target);
        const Vec2 start = rect->anchoredPosition;
        const Vec2 difference = target - start;
        // Moves in a straight line, timed in frames and not seconds: from 0 to a target of 200,
        // factor 0.5 stands at 100. The scale loses 0.05 a step, so a panel at scale 1 is close to
        // 0 after about 20 frames.
        for (float factor = 0; factor <= 1; factor += 0.05f) {
            rect->anchoredPosition = start + difference * factor;
            Vec3 scale = transform().localScale();
            transform().SetLocalScale({scale.x - 0.05f, scale.y - 0.05f, scale.z});
            co_await NextFrame{};
        }
        // Looked up again because frames have passed since the first lookup and the coin may be
        // gone.
        if (Coin* still = Main::PromoCoin.get()) still->CurrentState = Coin::CoinState::QuickTurn;
    } else {
        for (float factor = 0; factor <= 1; factor += 0.05f) {
            Vec3 scale = transform().localScale();
            transform().SetLocalScale({scale.x - 0.05f, scale.y - 0.05f, scale.z});
            co_await NextFrame{};
        }
    }
    Destroy(gameObject());
}

}  // namespace mirello::Crosspromo
