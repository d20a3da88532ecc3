/*
 * Creates the ads object and copies service settings into it, and separately builds a canvas of
 * buttons for trying the ads operations by hand. A setting missing from the "api" section leaves
 * its field as constructed, and an empty bundle id is then filled with the package id. On the test
 * screen the root carries a TestAPI component that holds the status text, and most buttons forward
 * their click to it. The remaining two work on a hook component and on the quit panel.
 */
#include "scenes/AdsScenes.hpp"

#include <string>
#include <utility>

#include "platform/core/GameObject.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "services/ads/API.hpp"
#include "services/ads/Placements.hpp"
#include "services/startup/Consent.hpp"

namespace mirello {

API* BuildAdsFacade() {
    GameObject* object = GameObject::Create("API");
    object->AddComponent<KeepOnSceneLoad>();
    auto* api = object->AddComponent<API>();
    const Json s = ServiceConfig::At("api");
    // Copies a setting only when its key is present and holds a string. The checks run left to
    // right, so the key is read only once it is known to exist, and a value of another type is
    // ignored.
    auto text = [&](const char* key, std::string& into) {
        if (s.is_object() && s.contains(key) && s[key].is_string()) into = s[key].get<std::string>();
    };
    auto flag = [&](const char* key, bool& into) {
        if (s.is_object() && s.contains(key) && s[key].is_boolean()) into = s[key].get<bool>();
    };
    text("Prefix", api->Prefix);
    flag("IsEnableDebug", api->IsEnableDebug);
    flag("IsUseRemoteData", api->IsUseRemoteData);
    flag("IsTest", api->IsTest);
    text("AndroidSheetId", api->AndroidSheetId);
    text("IOSSheetId", api->IOSSheetId);
    text("AndroidGridId", api->AndroidGridId);
    text("IOSGridId", api->IOSGridId);
    // A quoted number or a fraction such as 2.5 fails the integer test and leaves rowIndex as it
    // was.
    if (s.is_object() && s.contains("rowIndex") && s["rowIndex"].is_number_integer())
        api->rowIndex = s["rowIndex"].get<int>();
    // Here the whole record is replaced, and only the key's presence is tested: FromJson receives
    // whatever value stands under it.
    if (s.is_object() && s.contains("AndroidApiInfor")) api->AndroidApiInfor = ApiInfor::FromJson(s["AndroidApiInfor"]);
    if (s.is_object() && s.contains("IosApiInfor")) api->IosApiInfor = ApiInfor::FromJson(s["IosApiInfor"]);
    // The built-in records open the game's own page unless they name another.
    for (ApiInfor* infor : {&api->AndroidApiInfor, &api->IosApiInfor})
        if (infor->BundleId.empty()) infor->BundleId = ServiceConfig::PackageId();
    return api;
}

namespace {
// Lays the buttons out in two columns, filled left to right and then downwards. Index 5 gives
// column 1 and row 2, so the button sits at x 200, y -160 from the anchor; rows 80 apart leave 20
// units between buttons 60 high.
GameObject* TestButton(GameObject* parent, const std::string& caption, int index, std::function<void()> action) {
    std::string name = "Test";  // no spaces, so a script can press it by name
    // Only spaces are dropped and case is kept, so "Go to game" becomes "TestGotogame".
    for (char c : caption)
        if (c != ' ') name += c;
    GameObject* b = GameObject::Create(name, parent);
    const int column = index % 2, row = index / 2;
    b->AddComponent<RectTransform>()->Place({0.5f, 0.85f}, {360, 60}, {column == 0 ? -200.0f : 200.0f, -80.0f * row});
    b->AddComponent<Image>()->color = {0.3f, 0.34f, 0.4f, 1};
    b->AddComponent<Button>()->onClick.Subscribe(std::move(action));
    GameObject* label = GameObject::Create("Caption", b);
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>(caption, 26);
    return b;
}
}  // namespace

void BuildTestApiScene() {
    GameObject* root = GameObject::Create("Test API Screen");
    root->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Image>()->color = {0.08f, 0.09f, 0.12f, 1};

    GameObject* status = GameObject::Create("Status", root);
    status->AddComponent<RectTransform>()->Place({0.5f, 0.06f}, {1000, 48});
    auto* label = status->AddComponent<Text>("Ads test screen", 28);
    auto* test = root->AddComponent<TestAPI>();
    test->Wire({.TxtStatus = label});

    // The small banner view that the quit panel hides while it is open.
    GameObject* small = GameObject::Create("Small Banner View", root);
    small->AddComponent<RectTransform>()->Place({0.5f, 0.17f}, {320, 36});
    small->AddComponent<Image>()->color = {0.2f, 0.24f, 0.3f, 1};
    GameObject* smallText = GameObject::Create("Caption", small);
    smallText->AddComponent<RectTransform>()->Stretch();
    smallText->AddComponent<Text>("small banner view", 18);

    GameObject* panel = GameObject::Create("Quit Panel", root);
    panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {520, 200});
    panel->AddComponent<Image>()->color = {0.14f, 0.16f, 0.2f, 0.95f};
    GameObject* question = GameObject::Create("Caption", panel);
    question->AddComponent<RectTransform>()->Stretch();
    question->AddComponent<Text>("Quit? (the small banner view hides)", 24);
    panel->AddComponent<BannerOnExit>()->Wire({.bannerViewSmall = small});
    // The panel starts hidden, after its children and links are in place; the last button of the
    // grid brings it up.
    panel->SetActive(false);

    // Counts grid places, so the order of the calls below is the order on screen, and a button
    // inserted in the middle moves the later ones along.
    int i = 0;
    TestButton(root, "Show banner", i++, [test] { test->ShowBanner(); });
    TestButton(root, "Hide banner", i++, [test] { test->HideBanner(); });
    TestButton(root, "Show full", i++, [test] { test->ShowFull(); });
    TestButton(root, "Show reward", i++, [test] { test->ShowReward(); });
    TestButton(root, "Go to game", i++, [test] { test->GotoGame(); });
    TestButton(root, "Go to store", i++, [test] { test->GotoStore(); });
    TestButton(root, "More games", i++, [test] { test->ShowFullMore(); });
    // The hook has to sit on the button's own object, which exists only after TestButton returns.
    // The button is therefore made with an empty action, and the real handler is subscribed
    // afterwards.
    GameObject* fromCode = TestButton(root, "Full from code", i++, [] {});
    auto* hook = fromCode->AddComponent<ShowInterstitialFromCode>();
    fromCode->GetComponent<Button>()->onClick.Subscribe([hook] { hook->Go(); });
    // The state is read at the moment of the click, so each press flips the panel.
    TestButton(root, "Quit panel", i++, [panel] { panel->SetActive(!panel->activeSelf()); });
}

}  // namespace mirello
