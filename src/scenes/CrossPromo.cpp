/*
 * Builds the promotion windows and their entry points on the start menu. The windows, two app
 * lists for the two screen shapes and one push message, live on a canvas of their own and start
 * hidden, while the coin and the campaign component are put under the start menu. Each list has
 * its own pair of feeds and builds its app panels from a template. Components are created first
 * and then joined through Wire, and the buttons call them through captured pointers. The caller
 * gets the coin's object back.
 */
#include "scenes/CrossPromo.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Template.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ModalPanel.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/SceneText.hpp"
#include "services/crosspromo/AppsTable.hpp"
#include "services/crosspromo/BannerPanel.hpp"
#include "services/crosspromo/BannerXMLDownloader.hpp"
#include "services/crosspromo/ButtonsBar.hpp"
#include "services/crosspromo/Coin.hpp"
#include "services/crosspromo/CoinSpin.hpp"
#include "services/crosspromo/CrossLinks.hpp"
#include "services/crosspromo/CrossLinksAppPanel.hpp"
#include "services/crosspromo/CrossLinksXMLDownloader.hpp"
#include "services/crosspromo/CrosslinksContainer.hpp"
#include "services/crosspromo/CrosspromoCanvas.hpp"
#include "services/crosspromo/HorizontalLayoutHack.hpp"
#include "services/crosspromo/Initialise.hpp"
#include "services/crosspromo/LoadingAnimation.hpp"
#include "services/crosspromo/PushCampaigns.hpp"
#include "services/crosspromo/PushCampaignsXMLDownloader.hpp"
#include "services/crosspromo/PushPanel.hpp"
#include "services/crosspromo/RingDots.hpp"

namespace mirello {
using namespace Crosspromo;

namespace {
constexpr Color kDim{0, 0, 0, 0.78f};
constexpr Color kPlaceholder{0.30f, 0.33f, 0.38f, 1};
constexpr Color kGold{0.94f, 0.78f, 0.25f, 1};

// The position is measured from the anchor to the pivot. Tables and texts pass {0, 1} for both, so
// their coordinates run from the parent's top left corner and y is negative going down; buttons
// and icons keep the centre as pivot.
GameObject* Node(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at = {},
                 Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, at, pivot);
    return o;
}

// Makes an object stretched over its parent, used for the list's backdrop so that it covers the
// screen whatever its size.
GameObject* Filling(GameObject* parent, const std::string& name) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Image* Frame(GameObject* o) {
    auto* image = o->AddComponent<Image>("panel");
    image->type = ImageType::Sliced;
    image->border = {8, 8, 8, 8};
    image->borderScale = 3;
    return image;
}

// The label takes no pointer, so a press on a caption or an app's name reaches the button under
// it. Text that is too long shrinks to fit the box.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, TextAnchor alignment,
            Vec2 anchor, Vec2 box, Vec2 at = {}, Vec2 pivot = {0.5f, 0.5f}) {
    auto* label = Node(parent, name, anchor, box, at, pivot)->AddComponent<Text>(text, size);
    label->alignment = alignment;
    label->raycastTarget = false;
    label->shrinkToFit = true;
    return label;
}

// A button with a caption; the caption's object is returned through `caption` when asked.
Button* CaptionButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 size,
                      Vec2 at, float fontSize, GameObject** caption = nullptr) {
    GameObject* o = Node(parent, name, anchor, size, at);
    auto* image = o->AddComponent<Image>("button");
    image->type = ImageType::Sliced;
    image->border = {4, 4, 4, 4};
    image->borderScale = 4;
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = image;
    // The caption is the first and only child made here, and AppList relies on that when it
    // fetches it with GetChild(0). A child added before it would be localised in its place.
    Text* label = Label(o, "Caption", text, fontSize, TextAnchor::MiddleCenter, {0.5f, 0.5f}, size);
    label->color = {0.1f, 0.1f, 0.12f, 1};
    if (caption) *caption = label->gameObject();
    return button;
}

// One promoted app: icon, name and text on a panel that opens its store page when tapped.
Template AppPanelTemplate() {
    // The function fills in a bare root each time a panel is made from the template, so it
    // captures nothing and takes everything it needs from that root. The icon covers 20 to 170
    // from the left edge and the texts start at 190, leaving 20 on either side of the picture.
    return Template("AppPanel", [](GameObject& root) {
        root.AddComponent<RectTransform>()->Place({0, 1}, {500, 190}, {}, {0, 1});
        Frame(&root);
        auto* panel = root.AddComponent<CrossLinksAppPanel>();
        auto* button = root.AddComponent<Button>();
        // The press goes to the panel's own component, so each copy opens the link of the app it
        // holds.
        button->onClick.Subscribe([panel] { panel->OpenLink(); });
        GameObject* icon = Node(&root, "AppIcon", {0, 0.5f}, {150, 150}, {95, 0});
        auto* picture = icon->AddComponent<Image>("");
        picture->color = kPlaceholder;
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        GameObject* name =
            Label(&root, "AppName", "", 40, TextAnchor::MiddleLeft, {0, 1}, {300, 60}, {190, -24}, {0, 1})
                ->gameObject();
        Text* promo =
            Label(&root, "AppPromoText", "", 26, TextAnchor::UpperLeft, {0, 1}, {300, 90}, {190, -88}, {0, 1});
        promo->color = {0.85f, 0.87f, 0.9f, 1};
        // Comes last because the three parts must exist before they can be handed over. The name
        // and the promo text are passed as objects, not as Text components.
        panel->Wire({.AppIcon = icon, .AppName = name, .AppPromoText = promo->gameObject()});
    });
}

// The measurements in which the two lists differ. Banner and tables are placed from the frame's
// top left corner, so their y values are negative; noticeAt is measured from the frame's centre.
struct ListLayout {
    Vec2 frame;
    Vec2 bannerAt, bannerSize;
    Vec2 sideAt, sideSize;
    int sideColumns;
    Vec2 commonAt, commonSize;
    int commonColumns;
    Vec2 sideCell, commonCell;
    Vec2 noticeAt;
};

// One app list. The landscape one puts two apps beside the banner (its side table) and the rest
// below; the portrait one lists them all under the banner.
CrossLinks* AppList(GameObject* canvas, const std::string& name, const ListLayout& l) {
    // The feeds hang on the canvas beside the panel and not under it, so switching the panel off
    // at the end leaves their object active.
    GameObject* feeds = GameObject::Create(name + " Feeds", canvas);
    auto* linksFeed = feeds->AddComponent<CrossLinksXMLDownloader>();
    auto* bannerFeed = feeds->AddComponent<BannerXMLDownloader>();

    GameObject* panel = Filling(canvas, name);
    auto* dim = panel->AddComponent<Image>("");
    dim->color = kDim;  // also keeps taps off the menu below
    GameObject* frame = Node(panel, "Frame", {0.5f, 0.5f}, l.frame);
    Frame(frame);

    // The list component sits on the panel itself, so the object returned through it is the one
    // that is shown and hidden.
    auto* list = panel->AddComponent<CrossLinks>();
    CrossLinksLinks links;
    links.crossLinksXMLDownloader = linksFeed;
    links.bannerXMLDownloader = bannerFeed;
    // Handed over as a template because the number of apps is not known while the scene is built.
    links.AppPanel = AppPanelTemplate();

    GameObject* banner = Node(frame, "Banner", {0, 1}, l.bannerSize, l.bannerAt, {0, 1});
    banner->AddComponent<Image>("")->color = kPlaceholder;
    auto* bannerPanel = banner->AddComponent<BannerPanel>();
    banner->AddComponent<Button>()->onClick.Subscribe([bannerPanel] { bannerPanel->OpenLink(); });
    links.bannerPanel = bannerPanel;

    GameObject* side = Node(frame, "SideAppsTable", {0, 1}, l.sideSize, l.sideAt, {0, 1});
    auto* sideTable = side->AddComponent<AppsTable>();
    sideTable->columns = l.sideColumns;
    sideTable->cellSize = l.sideCell;
    GameObject* common = Node(frame, "CommonAppsTable", {0, 1}, l.commonSize, l.commonAt, {0, 1});
    auto* commonTable = common->AddComponent<AppsTable>();
    commonTable->columns = l.commonColumns;
    commonTable->cellSize = l.commonCell;
    commonTable->spacing = {30, 20};
    // The same table is passed as both AppsContainer and Apps; the side table goes in separately
    // as BannerApps.
    links.AppsContainer = common;
    links.Apps = common;
    links.BannerApps = side;
    panel->AddComponent<HorizontalLayoutHack>()->Wire({.CommonAppsTable = common, .SideAppsTable = side});

    // Centred in the frame at 160 by 160, enough for the outer ring: a radius of 64 and half a dot
    // of 8 reach 72 from the centre.
    GameObject* loading = Node(frame, "LoadingAnimation", {0.5f, 0.5f}, {160, 160});
    auto* spinner = loading->AddComponent<LoadingAnimation>();
    auto ring = [&](const std::string& ringName, float radius, int dots, float dotSize, Color colour) {
        GameObject* r = Node(loading, ringName, {0.5f, 0.5f}, {0, 0});
        r->AddComponent<RingDots>()->radius = radius;
        // Every dot is created at the ring's centre; the radius for spreading them is given to
        // RingDots above.
        for (int i = 0; i < dots; ++i) {
            auto* dot = Node(r, "Dot", {0.5f, 0.5f}, {dotSize, dotSize})->AddComponent<Image>("");
            // Opacity climbs around the ring to give it a tail: with 12 dots the first has 0.35,
            // the seventh 0.675 and the last about 0.95 of the colour's alpha. The multiplication
            // by 0.65f has to come first, since i / dots in whole numbers would be 0 for every
            // dot.
            dot->color = {colour.r, colour.g, colour.b, colour.a * (0.35f + 0.65f * i / dots)};
            dot->raycastTarget = false;
        }
        return r;
    };
    GameObject* outer = ring("OuterCircle", 64, 12, 16, kGold);
    spinner->Wire({.OuterCircle = outer, .InnerCircle = ring("InnerCircle", 32, 8, 12, {1, 1, 1, 1})});
    links.LoadingAnimation = loading;

    // The box is 120 narrower than the frame, so the notice keeps 60 free at each side in both
    // layouts.
    Text* notice = Label(frame, "NoConnection", "No connection.\nThe games list will come back when you are online.",
                         44, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {l.frame.x - 120, 240}, l.noticeAt);
    LocaliseLabel(notice, "NoConnection");
    links.NoConnection = notice->gameObject();
    // Hidden to begin with; the list receives the object through its links and can show it.
    links.NoConnection->SetActive(false);
    list->Wire(links);

    // Centred 12 in from the frame's corner with a half width of 42, so it sticks out 30 past the
    // frame on both sides. The list's name goes in front so that the buttons of the two lists do
    // not share a name.
    Button* close = CaptionButton(frame, name + "Close", "X", {1, 1}, {84, 84}, {-12, -12}, 44);
    close->onClick.Subscribe([list] { list->ClosePanel(); });
    // Cancelling the modal panel is tied to the same button, so both ways out lead to ClosePanel.
    panel->AddComponent<ModalPanel>()->cancel = close;
    GameObject* bar = Node(frame, "ButtonsBar", {1, 0}, {560, 100}, {-310, 70});
    auto* buttons = bar->AddComponent<ButtonsBar>();
    // Each button is anchored to its own end of the bar: of the 560 available, Twitter takes 0 to
    // 260 and Facebook 300 to 560, with 40 between them.
    Button* twitter = CaptionButton(bar, name + "Twitter", "Twitter", {0, 0.5f}, {260, 84}, {130, 0}, 32);
    twitter->onClick.Subscribe([list] { list->pushTwitterButton(); });
    LocaliseLabel(twitter->gameObject()->GetChild(0)->GetComponent<Text>(), "Twitter");
    Button* facebook = CaptionButton(bar, name + "Facebook", "Facebook", {1, 0.5f}, {260, 84}, {-130, 0}, 32);
    facebook->onClick.Subscribe([list] { list->pushFacebookButton(); });
    LocaliseLabel(facebook->gameObject()->GetChild(0)->GetComponent<Text>(), "Facebook");
    buttons->Wire({.twitterButton = twitter->gameObject(), .facebookButton = facebook->gameObject()});

    // Switched off after everything inside is built and wired, so the list starts closed and does
    // not cover the menu.
    panel->SetActive(false);
    return list;
}

// The full-screen message of one push campaign, hidden until a campaign shows.
PushPanel* PushMessage(GameObject* canvas) {
    // A fixed size in the middle of the canvas, with no dimming sheet behind it as the lists have.
    // The icon covers 80 to 400 from the left and the texts begin at 440.
    GameObject* panel = Node(canvas, "PushPanel", {0.5f, 0.5f}, {1240, 760});
    Frame(panel);
    auto* push = panel->AddComponent<PushPanel>();
    GameObject* icon = Node(panel, "AppIcon", {0, 0.5f}, {320, 320}, {240, 40});
    auto* picture = icon->AddComponent<Image>("");
    picture->color = kPlaceholder;
    picture->preserveAspect = true;
    GameObject* name =
        Label(panel, "AppName", "", 72, TextAnchor::MiddleLeft, {0, 1}, {780, 110}, {440, -90}, {0, 1})->gameObject();
    Text* promo = Label(panel, "AppPromoText", "", 38, TextAnchor::UpperLeft, {0, 1}, {740, 300}, {440, -220}, {0, 1});
    promo->color = {0.85f, 0.87f, 0.9f, 1};
    // Filled in by CaptionButton in the next statement and needed by Wire after it, because the
    // button's wording belongs to the campaign and is empty here.
    GameObject* caption = nullptr;
    CaptionButton(panel, "PushButton", "", {1, 0}, {440, 120}, {-280, 110}, 48, &caption)->onClick.Subscribe([push] {
        push->OpenLink();
    });
    push->Wire({.AppIcon = icon, .AppName = name, .AppPromoText = promo->gameObject(), .ButtonText = caption});
    // Set further in than on the lists: 56 from the corner with a half width of 42 leaves 14
    // inside the edge.
    Button* close = CaptionButton(panel, "PushClose", "X", {1, 1}, {84, 84}, {-56, -56}, 44);
    close->onClick.Subscribe([push] { push->CloseWindow(); });
    panel->AddComponent<ModalPanel>()->cancel = close;
    panel->SetActive(false);
    return push;
}
}  // namespace

GameObject* BuildCrossPromo(GameObject* startMenu) {
    // The client's settings come first: every panel reads them.
    auto* settings = GameObject::Create("Crosspromo")->AddComponent<Initialise>();
    settings->crossPromoEnabled = true;
    // Both platforms use the one package id from the service configuration.
    settings->androidBundleId = ServiceConfig::PackageId();
    settings->iosBundleId = ServiceConfig::PackageId();
    settings->facebookLink = "https://social.example.org/mirello";
    settings->twitterLink = "https://news.example.org/mirello";

    GameObject* root = GameObject::Create("Crosspromo Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    // Draws this canvas over those with a lower order, so the windows come out on top of the menu.
    canvas->sortingOrder = 40;
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<CrosspromoCanvas>();

    // Holds both lists, which are built in full here whatever the screen's shape. The landscape
    // widths add up to the frame: three cells of 520 with two gaps of 30 make the table's 1620,
    // and with 50 at each side that is 1720. In portrait the side table has no height and starts
    // where the common one does, so it takes no room above it. The banner keeps the same
    // proportions in both, 1000 by 420 and 900 by 378.
    auto* lists = root->AddComponent<CrosslinksContainer>();
    CrosslinksContainerLinks both;
    // Landscape: the banner with two apps beside it, three to a row below (1920 x 1080 reference).
    both.CrossLinksHorizontal = AppList(root, "CrossLinksHorizontal",
                                        {.frame = {1720, 980},
                                         .bannerAt = {50, -50},
                                         .bannerSize = {1000, 420},
                                         .sideAt = {1080, -50},
                                         .sideSize = {590, 420},
                                         .sideColumns = 1,
                                         .commonAt = {50, -500},
                                         .commonSize = {1620, 400},
                                         .commonColumns = 3,
                                         .sideCell = {590, 200},
                                         .commonCell = {520, 200},
                                         .noticeAt = {0, -140}})
                                    ->gameObject();
    // Portrait: the banner on top and one app to a row (1080 x 1920 reference).
    both.CrossLinksVertical = AppList(root, "CrossLinksVertical",
                                      {.frame = {1000, 1820},
                                       .bannerAt = {50, -50},
                                       .bannerSize = {900, 378},
                                       .sideAt = {50, -460},
                                       .sideSize = {900, 0},
                                       .sideColumns = 1,
                                       .commonAt = {50, -460},
                                       .commonSize = {900, 1200},
                                       .commonColumns = 1,
                                       .sideCell = {900, 200},
                                       .commonCell = {900, 200},
                                       .noticeAt = {0, -100}})
                                  ->gameObject();

    // Takes the panels' objects, which are already switched off at this point.
    lists->Wire(both);

    GameObject* pushFeed = GameObject::Create("Push Feed", root);
    auto* pushDownloader = pushFeed->AddComponent<PushCampaignsXMLDownloader>();
    PushPanel* push = PushMessage(root);

    // Anchored to the menu's bottom right corner: 96 in with a half width of 56 leaves 40 free to
    // each edge. It belongs to the menu, so it is shown and hidden with it, unlike the windows it
    // opens.
    GameObject* coinObject = Node(startMenu, "MenuCoin", {1, 0}, {112, 112}, {-96, 96});
    coinObject->AddComponent<Image>("promo_coin")->preserveAspect = true;
    auto* spin = coinObject->AddComponent<CoinSpin>();
    auto* coin = coinObject->AddComponent<Coin>();
    // The coin gets its spin through the links, so the CoinSpin has to be added before this call.
    coin->Wire({.animation = spin});
    auto* coinButton = coinObject->AddComponent<Button>();
    coinButton->onClick.Subscribe([coin] { coin->OpenCrosslinksPanel(); });

    // Lives under the start menu while its feed and its panel are on the promotion canvas, so all
    // three are joined here, after both have been built. The panel is passed twice, as the script
    // and as its object.
    auto* campaigns = GameObject::Create("PushCampaigns", startMenu)->AddComponent<PushCampaigns>();
    campaigns->Wire(
        {.pushCampaignsXMLDownloader = pushDownloader, .pushPanelScript = push, .pushPanel = push->gameObject()});
    // Returned so that the caller can place or connect the coin among the menu's other controls.
    return coinObject;
}

}  // namespace mirello
