/*
 * Builds the objects that show the publisher's other games: one catalogue manager, a full-screen
 * view of the featured game and a row of icon buttons in the start menu. The manager is reached
 * through MoregameManager::Instance, so asking for it again returns the one that exists. It starts
 * with a catalogue put together from the shipped list and takes the full-screen view as a
 * template. The row's widgets are given no game here; a click on a button goes straight to the
 * item on the same object.
 */
#include "scenes/MoreGames.hpp"
#include "scenes/ButtonPlate.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/services/PublisherGames.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "services/moregames/MoreGameFullManager.hpp"
#include "services/moregames/MoregameItemUi.hpp"
#include "services/moregames/MoregameManager.hpp"
#include "ui/menus/InitializeMenu.hpp"

namespace mirello {
namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};

GameObject* Box(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, at);
    return o;
}

// An empty caption makes no label at all, which is how the icon row gets bare buttons. The caption
// takes no pointer hits, so a press on the letters reaches the button's plate under them.
Button* MakeButton(GameObject* o, const std::string& caption, float size) {
    auto* button = AddButtonPlate(o);
    if (!caption.empty()) {
        GameObject* label = GameObject::Create("Caption", o);
        label->AddComponent<RectTransform>()->Stretch();
        auto* t = label->AddComponent<Text>(caption, size);
        t->raycastTarget = false;
    }
    return button;
}

// The featured game full screen: its picture, a download button and a close button, over a shade
// that keeps pointers off the game.
void BuildFullView(GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = 900;  // over the menus, under the ad network's own adverts
    root.AddComponent<RectTransform>()->Stretch();
    root.AddComponent<Image>()->color = {0.02f, 0.03f, 0.05f, 0.92f};
    auto* view = root.AddComponent<MoreGameFullManager>();
    GameObject* picture = Box(&root, "MoregameFullPicture", kCentre, {560, 560}, {0, 40});
    auto* image = picture->AddComponent<Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    view->Wire({.Img = image});
    // The handlers keep a bare pointer to the view. It sits on the root and the buttons are the
    // root's children, so they belong to the same tree.
    MakeButton(Box(&root, "MoregameDownload", {0.5f, 0}, {280, 64}, {0, 60}), "DOWNLOAD", 30)
        ->onClick.Subscribe([view] { view->ButtonDownloadClick(); });
    MakeButton(Box(&root, "MoregameClose", {1, 1}, {64, 64}, {-60, -60}), "X", 30)->onClick.Subscribe([view] {
        view->ButtonCloseClick();
    });
}
}  // namespace

MoregameInfors BuiltInMoregames() {
    const std::string featured = ServiceConfig::Text("moregames/featured");
    MoregameInfors catalogue;
    for (const PublisherGame& g : PublisherGames::All()) {
        MoregameInfor game;
        game.GameName = g.name;
        game.GameLink = g.package;
        // An empty icon stays an empty link; the bare prefix would pass for a link to a sprite
        // without a name.
        game.IconLink = g.icon.empty() ? "" : kSpriteLinkPrefix + g.icon;
        // With the setting empty no game is featured, not even one whose package is empty too.
        game.Feature = !featured.empty() && g.package == featured;
        // The featured game uses its atlas icon as the full-screen picture as well.
        if (game.Feature) game.FullLink = game.IconLink;
        catalogue.Moregames.push_back(std::move(game));
    }
    return catalogue;
}

MoregameManager* BuildMoregameManager() {
    if (MoregameManager* existing = MoregameManager::Instance.get()) return existing;
    GameObject* object = GameObject::Create("MoregameManager");
    auto* manager = object->AddComponent<MoregameManager>();
    // If another manager is the instance even after the component is added, that one is returned
    // and none of the settings below are applied to the new one.
    if (MoregameManager::Instance.get() != manager) return MoregameManager::Instance.get();
    manager->SetBuiltIn(BuiltInMoregames());
    manager->AndroidSheetId = ServiceConfig::Text("moregames/AndroidSheetId");
    manager->IOSSheetId = ServiceConfig::Text("moregames/IOSSheetId");
    manager->AndroidGridId = ServiceConfig::Text("moregames/AndroidGridId");
    manager->IOSGridId = ServiceConfig::Text("moregames/IOSGridId", "0");
    manager->MoregameFullPrefab = Template("MoregameFull", BuildFullView);
    return manager;
}

std::vector<MoregameItemUi*> BuildMoregameRow(GameObject* parent, int count) {
    // At the bottom of the start menu, just above the banner.
    constexpr float kSide = 64, kGap = 20;
    // Gaps lie between the items and not at the ends: three items make a row 3 * 64 + 2 * 20 = 232
    // units wide.
    GameObject* row = Box(parent, "More Games", {0.5f, 0}, {count * kSide + (count - 1) * kGap, kSide}, {0, 68});
    std::vector<MoregameItemUi*> items;
    for (int i = 0; i < count; ++i) {
        // Offsets run from the row's left edge, half a side plus 84 for each step: 32, 116 and 200
        // for three items.
        GameObject* o = Box(row, "MoregameItem" + std::to_string(i + 1), {0, 0.5f}, {kSide, kSide},
                            {kSide / 2 + i * (kSide + kGap), 0});
        Button* button = MakeButton(o, "", 0);
        auto* item = o->AddComponent<MoregameItemUi>();
        auto* group = o->AddComponent<CanvasGroup>();
        // A 52-unit icon centred on the 64-unit plate leaves a rim of 6 units on each side.
        GameObject* icon = Box(o, "Icon", kCentre, {kSide - 12, kSide - 12});
        auto* picture = icon->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        item->Wire({.IconView = picture, .group = group});
        icon->SetActive(false);  // until a picture comes
        button->onClick.Subscribe([item] { item->OnClick(); });
        items.push_back(item);
    }
    // Under the start menu's quit question, whose shade keeps pointers off what it covers.
    if (auto* menu = parent->GetComponent<InitializeMenu>(); menu && menu->ExitFromGame)
        row->transform().SetSiblingIndex(menu->ExitFromGame->transform().GetSiblingIndex());
    return items;
}

}  // namespace mirello
