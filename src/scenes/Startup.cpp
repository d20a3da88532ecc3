/*
 * Builds the two screens that come before the game: the consent panel, and the splash picture
 * shown while the game waits. Both start from CanvasRoot, which fixes the 1280 by 720 reference
 * size that the offsets are written for, and then hang emblem, labels and buttons on it through
 * the shared helpers. The consent scene also creates the start-up objects, and it tells the ads
 * facade to wait for the player's answer. The code here only creates objects and wires them; what
 * happens next is up to the components it attaches.
 */
#include "scenes/Startup.hpp"

#include <string>

#include "localisation/SplashLoad.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/AdsScenes.hpp"
#include "scenes/SceneText.hpp"
#include "services/ads/API.hpp"
#include "services/startup/Consent.hpp"
#include "services/startup/Splash.hpp"

namespace mirello {
namespace {
// Serves both as the screens' backdrop and as the caption colour on the sand buttons, so a change
// here alters both.
constexpr Color kNight{0.05f, 0.06f, 0.1f, 1};
constexpr Color kPanel{0.34f, 0.4f, 0.56f, 1};
constexpr Color kInk{0.96f, 0.97f, 0.98f, 1};
constexpr Color kSand{0.94f, 0.78f, 0.25f, 1};
constexpr Color kLink{0.55f, 0.78f, 1, 1};

GameObject* CanvasRoot(const std::string& name) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    root->AddComponent<RectTransform>()->Stretch();
    auto* backdrop = root->AddComponent<Image>("");
    backdrop->color = kNight;
    return root;
}

// A label whose text is the language table's entry `name`, centred on `centre` from the parent's
// top centre.
Text* Label(GameObject* parent, const std::string& objectName, const std::string& name, Vec2 centre, Vec2 size,
            float fontSize, Color colour) {
    GameObject* o = GameObject::Create(objectName, parent);
    // The anchor is the parent's top edge, so offsets go down as negative numbers. On the 430-high
    // consent panel the 130-high text centred at -160 covers -95 to -225, which clears the title
    // (-24 to -80) and the link (-238 to -286).
    o->AddComponent<RectTransform>()->Place({0.5f, 1}, size, centre);
    auto* label = o->AddComponent<Text>("", fontSize);
    label->color = colour;
    label->shrinkToFit = true;
    LocaliseLabel(label, name);
    return label;
}

Image* Emblem(GameObject* parent, Vec2 centre, float scale) {
    GameObject* o = GameObject::Create("Emblem", parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 1}, {96 * scale, 72 * scale}, centre);
    auto* image = o->AddComponent<Image>("splash_emblem");
    image->preserveAspect = true;
    // The emblem is decoration and must not take the pointer from what lies under it.
    image->raycastTarget = false;
    return image;
}

// The game's name in the atlas's pixel letters: part of the picture, the same in every language.
void Title(GameObject* parent, Vec2 centre, float pixel) {
    static const char kName[] = "mirello";
    GameObject* row = GameObject::Create("Title", parent);
    // Each letter is 5 pixels wide with a gap of 1, and the last letter has no gap after it. The 7
    // letters at pixel 8 step by 48 and make a row of 7 * 48 - 8 = 328.
    const float step = 6 * pixel, width = (sizeof kName - 1) * step - pixel;
    row->AddComponent<RectTransform>()->Place({0.5f, 1}, {width, 7 * pixel}, centre);
    // sizeof counts the terminating zero, so the loop stops one short of it.
    for (size_t i = 0; i + 1 < sizeof kName; ++i) {
        GameObject* letter = GameObject::Create(std::string("Letter ") + kName[i], row);
        // The left-middle pivot makes i * step the letter's left edge: at pixel 8 the last one
        // runs from 288 to 328, the row's full width.
        letter->AddComponent<RectTransform>()->Place({0, 0.5f}, {5 * pixel, 7 * pixel}, {i * step, 0}, {0, 0.5f});
        auto* image = letter->AddComponent<Image>(std::string("font_") + kName[i]);
        image->color = kSand;
        image->raycastTarget = false;
    }
}

// Anchored to the parent's bottom edge, unlike the labels, so a positive offset moves the button
// up.
Button* PanelButton(GameObject* parent, const std::string& objectName, const std::string& text, Vec2 centre,
                    Vec2 size) {
    GameObject* o = GameObject::Create(objectName, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 0}, size, centre);
    auto* image = o->AddComponent<Image>("button");
    image->type = ImageType::Sliced;
    image->border = {4, 4, 4, 4};
    image->borderScale = 4;
    image->color = kSand;
    auto* button = o->AddComponent<Button>();
    button->transition = Selectable::Transition::SpriteSwap;
    button->targetGraphic = image;
    button->pressedSprite = "button_pressed";
    button->disabledSprite = "button_disabled";
    GameObject* caption = GameObject::Create("Caption", o);
    // The caption is inset by 12 at each side and 6 above and below, so a 300 by 80 button leaves
    // it 276 by 68, and longer translations shrink to fit.
    caption->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {size.x - 24, size.y - 12});
    auto* label = caption->AddComponent<Text>("", 32);
    label->color = kNight;
    label->shrinkToFit = true;
    // The caption lies over the button's image and leaves the pointer to it.
    label->raycastTarget = false;
    LocaliseLabel(label, text);
    return button;
}
}  // namespace

API* BuildStartupObjects() {
    GameObject::Create("Splash Load")->AddComponent<SplashLoad>();
    return BuildAdsFacade();
}

// The facade's flag is set while the scene is being built, because API::Start reads it to decide
// whether to begin at once.
void BuildConsentScene() {
    // Nothing is asked of the ad network or sent anywhere before the player accepts.
    BuildStartupObjects()->waitsForConsent = true;
    GameObject* root = CanvasRoot("Consent Screen");

    // Holds all that the consent screen shows above the backdrop, so that it can be switched as
    // one object.
    GameObject* pp = GameObject::Create("PP", root);
    pp->AddComponent<RectTransform>()->Stretch();
    Emblem(pp, {0, -92}, 2);
    GameObject* panel = GameObject::Create("Consent Panel", pp);
    panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {880, 430}, {0, -92});
    auto* frame = panel->AddComponent<Image>("panel");
    frame->type = ImageType::Sliced;
    frame->border = {8, 8, 8, 8};
    frame->borderScale = 2;
    frame->color = kPanel;

    Label(panel, "Consent Title", "PrivacyTitle", {0, -52}, {800, 56}, 40, kSand);
    Label(panel, "Consent Text", "PrivacyText", {0, -160}, {800, 130}, 26, kInk);

    GameObject* link = GameObject::Create("PrivacyPolicyLink", panel);
    link->AddComponent<RectTransform>()->Place({0.5f, 1}, {520, 48}, {0, -262});
    // A fully transparent image gives the link an area to press, since its caption takes no
    // pointer input.
    auto* linkArea = link->AddComponent<Image>("");
    linkArea->color = {0, 0, 0, 0};
    auto* linkButton = link->AddComponent<Button>();
    linkButton->targetGraphic = linkArea;
    auto* opener = link->AddComponent<OpenURLPPScript>();
    // The opener sits on the same object as the button, so the captured pointer lasts as long as
    // the button that calls it.
    linkButton->onClick.Subscribe([opener] { opener->OpenURL(); });
    GameObject* linkCaption = GameObject::Create("Caption", link);
    linkCaption->AddComponent<RectTransform>()->Stretch();
    auto* linkLabel = linkCaption->AddComponent<Text>("", 28);
    linkLabel->color = kLink;
    linkLabel->shrinkToFit = true;
    linkLabel->raycastTarget = false;
    LocaliseLabel(linkLabel, "PrivacyLink");

    Button* accept = PanelButton(panel, "AcceptButton", "Accept", {0, 70}, {300, 80});
    auto* okay = accept->gameObject()->AddComponent<LoadGameAfterPP>();
    okay->Wire({.ppB = accept});
    accept->onClick.Subscribe([okay] { okay->Okay(); });

    // Kept outside PP: a check placed on the panel would be switched off together with it.
    GameObject* check = GameObject::Create("Privacy Policy Check", root);
    check->AddComponent<isPrivacyPolicyAccepted>()->Wire({.PP = pp});
}

void BuildSplashScene() {
    GameObject* root = CanvasRoot("Splash Screen");
    GameObject* picture = GameObject::Create("Splash Picture", root);
    picture->AddComponent<RectTransform>()->Stretch();
    picture->AddComponent<splashScene>();
    Emblem(picture, {0, -250}, 4);
    Title(picture, {0, -520}, 8);
    Label(picture, "Loading Label", "Loading", {0, -640}, {600, 48}, 30, kInk);

    // The controllers have objects of their own, apart from the picture, so they do not depend on
    // its being active.
    GameObject::Create("splControl")->AddComponent<splControl>();
    GameObject::Create("Splash Controller")->AddComponent<SplashController>();
}

}  // namespace mirello
