#include "scenes/Social.hpp"

#include <string>

#include "localisation/SystemLanguage.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ModalPanel.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/SceneText.hpp"
#include "screentext/MenuLocalisation.hpp"
#include "services/social/LeaderBoardMgr.hpp"
#include "services/social/NativeShareMgr.hpp"
#include "services/social/OrvaneAnalytics.hpp"
#include "services/social/RateMessage.hpp"
#include "services/social/RateMessageControl.hpp"
#include "services/social/ToastMgr.hpp"

namespace mirello {
namespace {
constexpr Color kPanel{0.10f, 0.12f, 0.17f, 0.96f};
constexpr Color kButton{0.86f, 0.55f, 0.16f, 1};
// Captions on the orange buttons: dark ink reads at over 4.5:1 there, white does not.
constexpr Color kButtonInk{0.086f, 0.094f, 0.118f, 1};

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Vec2 anchor, Vec2 box,
            Vec2 at = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, box, at);
    auto* label = o->AddComponent<Text>(text, size);
    label->shrinkToFit = true;
    return label;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 at, Text** label) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {220, 72}, at);
    o->AddComponent<Image>("")->color = kButton;
    auto* button = o->AddComponent<Button>();
    *label = Label(o, "Text", caption, 32, {0.5f, 0.5f}, {200, 60});
    (*label)->color = kButtonInk;
    return button;
}

void BuildRatePrompt(GameObject* root, SocialObjects& out) {
    GameObject* panel = GameObject::Create("Rate Message", root);
    panel->AddComponent<RectTransform>()->Stretch();
    panel->AddComponent<Image>("")->color = {0, 0, 0, 0.55f};  // dims and blocks what lies behind
    GameObject* box = GameObject::Create("Rate Box", panel);
    box->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {640, 300});
    box->AddComponent<Image>("")->color = kPanel;
    // The prompt's texts are fixed ones chosen by the system language, as the start menu's text
    // binding chooses them; the panel stands outside that menu, so it takes them here.
    const MenuLocalisation::RateTexts texts = MenuLocalisation::RateTextsFor(SystemLanguage::Get());
    out.RateMenu = Label(box, "RateMenu", texts.question, 34, {0.5f, 0.5f}, {580, 130}, {0, 60});
    Button* yes = out.yesButton = TextButton(box, "YesBtn", texts.yes, {-140, -80}, &out.YesBtn);
    Button* no = out.noButton = TextButton(box, "NoBtn", texts.no, {140, -80}, &out.NoBtn);
    no->selectFirst = true;  // the keys land on the safe answer
    auto* message = panel->AddComponent<RateMessage>();
    message->Wire({.RateMessageObject = panel});
    yes->onClick.Subscribe([message] { message->PushYesButton(); });
    no->onClick.Subscribe([message] { message->PushNoButton(); });
    panel->AddComponent<ModalPanel>()->cancel = no;
    panel->SetActive(false);
    out.rateMessage = message;

    // Its own object, so the prompt counts the run on the first load of the scene whatever
    // screen that load shows.
    auto* control = GameObject::Create("Rate Message Control", root)->AddComponent<RateMessageControl>();
    control->Wire({.RateMessage = panel});
    out.rateControl = control;
}

void BuildToast(GameObject* root) {
    auto* toasts = root->AddComponent<ToastMgr>();
    GameObject* toast = GameObject::Create("Toast", root);
    toast->AddComponent<RectTransform>()->Place({0.5f, 1}, {700, 60}, {0, -110});
    toast->AddComponent<Image>("")->color = kPanel;  // all but opaque: no brick shows through under the text
    auto* group = toast->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    toasts->Wire({.toastText = Label(toast, "Toast Text", "", 24, {0.5f, 0.5f}, {680, 52}), .canvasGroup = group});
    toast->SetActive(false);
}

// The button stands on a canvas of its own: over the menus' backdrop, which the world and level
// choices show it on, and under the curtains, the offer and the prompts, which cover it; the menus'
// modal panels shade it themselves. It is sized and placed as the battle controls are, from the
// same corner.
Button* BuildShareButton(GameObject* root) {
    GameObject* layer = GameObject::Create("Share Layer");
    auto* canvas = layer->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->fitInside = true;
    canvas->sortingOrder = 25;  // over the menus (20), under the start screen (30)
    layer->AddComponent<RectTransform>()->Stretch();
    GameObject* o = GameObject::Create("ShareButton", layer);
    o->AddComponent<RectTransform>()->Place({1, 1}, {160, 48}, {-105, -135});  // under the pause and menu buttons
    o->AddComponent<Image>("")->color = kButton;
    auto* button = o->AddComponent<Button>();
    button->navigation = Selectable::Navigation::None;  // the arrow keys belong to the screens under it
    Text* caption = Label(o, "Text", "Share", 26, {0.5f, 0.5f}, {110, 40});
    caption->color = kButtonInk;
    LocaliseLabel(caption, "Share");
    auto* share = root->AddComponent<NativeShareMgr>();
    button->onClick.Subscribe([share] { share->ShareScreenShot(); });
    return button;
}

// One usage report a run: the first load makes the reporter, which outlives the later loads.
void EnsureUsageReport() {
    if (FindObjectOfType<OrvaneAnalytics>()) return;
    GameObject* o = GameObject::Create("Orvane Analytics");
    DontDestroyOnLoad(o);
    o->AddComponent<OrvaneAnalytics>();
    o->AddComponent<LeaderBoardMgr>();
}
}  // namespace

SocialObjects BuildSocial() {
    SocialObjects out;
    GameObject* root = GameObject::Create("Social");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = 40;  // over the menus
    canvas->fitInside = true;
    root->AddComponent<RectTransform>()->Stretch();
    out.root = root;
    BuildToast(root);
    out.shareButton = BuildShareButton(root);
    BuildRatePrompt(root, out);
    EnsureUsageReport();
    return out;
}

}  // namespace mirello
