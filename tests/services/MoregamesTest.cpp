/*
 * Drives the catalogue of promoted games from its start to its taps: a manager with a built-in
 * list, the ads facade whose fetch may replace that list, and a row of widgets that are handed
 * games. Tests usually build the row first, start the catalogue, run frames until it reports
 * itself loaded, and then read what the widgets hold, which links were opened and which analytics
 * events were recorded. Pictures and configurations come from a local HTTP server where a test
 * needs them. Several starts can follow one another in one test, with StopCatalogue between them;
 * the stored settings carry over, while the manager's static state does not.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LocalHttpServer.hpp"
#include "PngChunks.hpp"
#include "platform/core/Random.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/MoreGames.hpp"
#include "services/AdsHarness.hpp"
#include "services/moregames/MoreGameFullManager.hpp"
#include "services/moregames/MoregameItemUi.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {
namespace {

using testing::LocalHttpServer;

// Opened links are compared with this prefix plus the package, so a tap on Game("A") must open the
// address ending in "id=com.example.a".
const std::string kPage = "https://store.test/store/apps/details?id=";

// Makes a catalogue entry whose package follows from its name, so tests can name a game and know
// its link: "B" becomes "com.example.b". Only the case is changed; a space in the name stays in
// the package.
MoregameInfor Game(const std::string& name, const std::string& icon = "", const std::string& full = "",
                   bool feature = false) {
    std::string package = "com.example.";
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char first.
    for (char c : name) package += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The record's order is not the parameters' order: the package goes third, between the icon
    // and the full picture.
    return {name, icon, package, full, feature};
}

MoregameInfors Catalogue(std::vector<MoregameInfor> games) { return MoregameInfors{std::move(games)}; }

// Encodes a picture of a single colour, so reading back one pixel is enough to tell what became of
// its colour and alpha.
std::string Png(int width, int height, Color32 colour) {
    std::vector<Color32> pixels(static_cast<size_t>(width * height), colour);
    return *Picture::FromPixels(width, height, std::move(pixels)).EncodePng();
}

// The catalogue as the game makes it: its manager first, then the ads facade, whose start registers
// the catalogue's default and whose fetch completion loads it.
class Moregames : public testing::AdsTest {
protected:
    // Belongs to its game object and is destroyed through it. It is null before the first start
    // and after StopCatalogue.
    MoregameManager* manager = nullptr;
    // Row creates this when it is null and otherwise adds to it. A test that wants a fresh row
    // sets it to null first.
    GameObject* canvas = nullptr;

    // The manager's static state and the stored settings are cleared before and after each test,
    // because a stored "FirstOpen" would turn a test's first start into a later one.
    Moregames() {
        MoregameManager::ResetToInitial();
        Settings::DeleteAll();
    }
    ~Moregames() override {
        // A test's hook may capture that test's locals by reference, and those are gone by now, so
        // it must not stay installed.
        OsBridge::SetInstalledHook({});
        MoregameManager::ResetToInitial();
        Settings::DeleteAll();
    }

    // Starts the manager with this built-in catalogue and the facade with a fetch; true once the
    // catalogue has loaded.
    bool StartCatalogue(const MoregameInfors& builtIn) {
        manager = BuildMoregameManager();
        // The built-in list has to be set before StartApi, since the facade's start registers it
        // as the default.
        manager->SetBuiltIn(builtIn);
        StartApi(AllAds(), true);
        return FramesUntil([] { return MoregameManager::IsMoregameLoaded; });
    }
    // The next start of the game: a new manager and facade, a new configuration service.
    void StopCatalogue() {
        StopApi();
        // There may be no manager yet: the test with the hanging fetch calls this before its first
        // start.
        if (manager) Destroy(manager->gameObject());
        manager = nullptr;
        // Runs a frame for the queued destruction before the static state is reset. The settings
        // are deliberately not cleared here, so the next start counts as a later one.
        Frames(1);
        MoregameManager::ResetToInitial();
        LocalAdNetwork::SetFeatured(std::nullopt);
        UseRemote("");
    }
    // A catalogue the remote configuration serves.
    static std::string ConfigAnswer(const MoregameInfors& c) {
        // The catalogue is dumped to text first and that text is the value of the key, so the
        // answer is JSON holding a string of JSON, not a nested object.
        return Json{{"moregameInfor_android", c.ToJson().dump()}}.dump();
    }

    // Can be called before the manager exists; the widgets then get their games once the catalogue
    // starts.
    std::vector<MoregameItemUi*> Row(int count) {
        if (!canvas) {
            canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>()->Stretch();
        }
        return BuildMoregameRow(canvas, count);
    }
    // Lists the game names recorded under one step ("Show", "Click" and so on), in recorded order.
    // It reads the list in memory, which grows across starts until ClearRecent.
    static std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> out;
        for (const Json& e : Analytics::Recent())
            if (e["event"] == "MorgameAPI" && e["name"] == name) out.push_back(e["value"]);
        return out;
    }
    static std::string GameOf(const MoregameItemUi* item) { return item->Infor ? item->Infor->GameName : "<none>"; }
    static bool IconShows(const MoregameItemUi* item) { return item->IconView->gameObject()->activeSelf(); }
    // Both conditions must hold: fully transparent and not taking input. The object itself being
    // active or not plays no part.
    static bool Hidden(const MoregameItemUi* item) {
        return item->group->alpha == 0 && !CanvasGroup::InteractableAt(item->gameObject());
    }
    // Frames until these widgets hold their games and no picture is on its way.
    bool DownloadsDone(const std::vector<MoregameItemUi*>& items = {}) {
        // A widget that never gets a game keeps this waiting, so pass only widgets that are
        // expected to hold one. With no widgets given, only the manager's own downloads count.
        return FramesUntil([&] {
            for (auto* item : items)
                if (!item->Infor || item->IsLoading) return false;
            return manager->pendingDownloads() == 0;
        });
    }
};

TEST_F(Moregames, InstalledGamesAreLeftOutAndWidgetsWithoutAGameHide) {
    std::vector<std::string> asked;
    OsBridge::SetInstalledHook([&](std::string_view package) {
        asked.emplace_back(package);
        // Everything but B is reported as installed.
        return package != "com.example.b";
    });
    MoregameInfors c = Catalogue({Game("A", "sprite:promo_mole_miner"), Game("B", "sprite:promo_sky_courier"),
                                  Game("C", "sprite:promo_puddle_hop", "", true)});
    c.Moregames[0].GameLink = kPage + "com.example.a";  // a full store link is asked by its package
    // Two widgets for one remaining game, so the same game has to be handed out twice.
    auto items = Row(2);
    ASSERT_TRUE(StartCatalogue(c));
    Frames(2);
    // Each game is asked about once, in catalogue order, the featured one included, and A's full
    // link has been cut down to its package.
    EXPECT_EQ(asked, (std::vector<std::string>{"com.example.a", "com.example.b", "com.example.c"}));
    // C carries the flag but is installed, and B, the only game left, has neither the flag nor a
    // full picture to stand in for it.
    EXPECT_FALSE(manager->featureItem) << "the featured game is installed";
    EXPECT_EQ(GameOf(items[0]), "B");
    EXPECT_TRUE(IconShows(items[0]));
    EXPECT_FALSE(Hidden(items[0]));
    // The only game left comes back for the second widget.
    EXPECT_EQ(GameOf(items[1]), "B");
    StopCatalogue();

    // Everything installed: no game for anyone, and the widgets hide.
    OsBridge::SetInstalledHook([](std::string_view) { return true; });
    // Only the pointer is dropped: the first row stays in the scene under its old canvas, and Row
    // builds a second one.
    canvas = nullptr;
    auto none = Row(3);
    ASSERT_TRUE(StartCatalogue(c));
    Frames(2);
    EXPECT_TRUE(manager->_moregameCanUse.empty());
    EXPECT_FALSE(manager->featureItem);
    for (auto* item : none) {
        EXPECT_EQ(GameOf(item), "<none>");
        EXPECT_FALSE(IconShows(item));
        EXPECT_TRUE(Hidden(item));
        // A press on a widget that holds no game must open no link and record no click.
        item->gameObject()->GetComponent<Button>()->Press();
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Events("Show").size(), 2u) << "only the first start's two widgets showed a game";
    EXPECT_TRUE(Events("Click").empty());
}

// Follows the hand-out past the end of the list. If the random order is B, C, A, five widgets show
// B, C, A, B, C, and a widget shown again then gets A.
TEST_F(Moregames, ThreeGamesToFiveWidgetsThenTheFirstTwoHandedOutInThatOrder) {
    std::set<std::vector<std::string>> orders;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        // Seeded before the start so that a failing order can be repeated from the seed in the
        // message.
        Random::Seed(seed);
        // Without this the shows of the previous seed would be counted among the five expected
        // below.
        Analytics::ClearRecent();
        canvas = nullptr;
        auto items = Row(5);
        ASSERT_TRUE(
            StartCatalogue(Catalogue({Game("A", "sprite:promo_mole_miner"), Game("B", "sprite:promo_sky_courier"),
                                      Game("C", "sprite:promo_puddle_hop")})));
        Frames(2);
        // Built-in pictures apply as they are handed out: the shows come in hand-out order.
        const std::vector<std::string> shown = Events("Show");
        ASSERT_EQ(shown.size(), 5u);
        std::vector<std::string> first(shown.begin(), shown.begin() + 3);
        std::vector<std::string> sorted = first;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C"})) << "seed " << seed;
        EXPECT_EQ(shown[3], shown[0]) << "seed " << seed;
        EXPECT_EQ(shown[4], shown[1]) << "seed " << seed;
        // A multiset, because two games are held twice. Which widget got which game is left open;
        // only the totals must match the shows.
        std::multiset<std::string> held;
        for (auto* item : items) {
            held.insert(GameOf(item));
            EXPECT_TRUE(IconShows(item));
        }
        EXPECT_EQ(held, std::multiset<std::string>(shown.begin(), shown.end()));
        // A widget shown again takes the next in line: the third handed out.
        items[0]->gameObject()->SetActive(false);
        items[0]->gameObject()->SetActive(true);
        EXPECT_EQ(GameOf(items[0]), shown[2]);
        orders.insert(first);
        // Queued before StopCatalogue, whose frame then clears away the row along with the
        // manager.
        Destroy(canvas);
        StopCatalogue();
    }
    // Three games have six possible orders; the eight seeds must produce at least three of them.
    EXPECT_GT(orders.size(), 2u) << "the order of the first three is random";
}

TEST_F(Moregames, AGameWithoutAnIconIsHandedOutAndShowsNone) {
    auto items = Row(1);
    ASSERT_TRUE(StartCatalogue(Catalogue({Game("A")})));
    Frames(2);
    EXPECT_EQ(GameOf(items[0]), "A");
    EXPECT_FALSE(items[0]->IsLoading);
    EXPECT_FALSE(IconShows(items[0]));
    // Only a widget without a game hides. This one has a game but no picture, so it stays visible
    // and can be tapped.
    EXPECT_FALSE(Hidden(items[0]));
    // A show is recorded for a picture that appears, not for a game being handed out.
    EXPECT_TRUE(Events("Show").empty());
    items[0]->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(opened, std::vector<std::string>{kPage + "com.example.a"});
    EXPECT_EQ(Events("Click"), std::vector<std::string>{"A"});
    EXPECT_TRUE(API::IsShowingAdsReturn) << "back from the store, no interstitial";
}

TEST_F(Moregames, TheFeaturedGameIsTheFirstFeatureElseTheFirstWithAFullPicture) {
    // Only the game named "X" counts as installed; the last case relies on this.
    OsBridge::SetInstalledHook([](std::string_view package) { return package == "com.example.x"; });
    struct Case {
        const char* name;
        std::vector<MoregameInfor> games;
        std::string featured;
    } cases[] = {
        {"first feature",
         {Game("A"), Game("B", "", "sprite:promo_sky_courier"), Game("C", "", "", true), Game("D", "", "", true)},
         "C"},
        {"first full picture", {Game("A"), Game("B", "", "https://cdn.test/b.png"), Game("C", "", "sprite:x")}, "B"},
        {"none", {Game("A"), Game("B")}, ""},
        {"an installed feature is not offered", {Game("X", "", "", true), Game("A"), Game("B", "", "", true)}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas = nullptr;
        auto items = Row(1);
        // Set before the start, so that the widget already asks for the featured game at its first
        // hand-out.
        items[0]->IsFeature = true;
        ASSERT_TRUE(StartCatalogue(Catalogue(c.games)));
        Frames(2);
        EXPECT_EQ(manager->featureItem ? manager->featureItem->GameName : "", c.featured);
        // The featured game is kept out of the pool for ordinary widgets. A second flagged game,
        // such as D in the first case, is not featured and stays in the pool.
        for (const auto& g : manager->_moregameCanUse) EXPECT_NE(g.GameName, c.featured);
        // No game may be lost or doubled: unused, used and featured ones add up to the list
        // without installed games. In the last case that is 3 - 1 = 2, A in the pool plus the
        // featured B.
        EXPECT_EQ(manager->_moregameCanUse.size() + manager->_moregameUsed.size() + (c.featured.empty() ? 0 : 1),
                  c.games.size() - (c.games[0].GameName == "X" ? 1 : 0));
        // The featured widget shows the featured game, again and again; without one it takes its turn.
        if (!c.featured.empty()) {
            EXPECT_EQ(GameOf(items[0]), c.featured);
            EXPECT_EQ(LocalAdNetwork::featured() ? LocalAdNetwork::featured()->game.name : "", c.featured);
        } else {
            EXPECT_NE(GameOf(items[0]), "<none>");
            // StopCatalogue cleared the previous case's featured game, so one found here could
            // only come from this start.
            EXPECT_FALSE(LocalAdNetwork::featured());
        }
        Destroy(canvas);
        StopCatalogue();
    }
}

// B has the flag but no full picture, and the flag alone is enough for the ad network to promote
// it.
TEST_F(Moregames, TheAdNetworksInterstitialPromotesTheFeaturedGame) {
    ASSERT_TRUE(StartCatalogue(
        Catalogue({Game("A", "sprite:promo_mole_miner"), Game("B", "sprite:promo_lantern_keeper", "", true)})));
    Seconds(0.3);
    api->ShowFull();
    ASSERT_EQ(LocalAdNetwork::FullScreenShowing(), "interstitial");
    EXPECT_EQ(LocalAdNetwork::LastPromoted(), "B");
    GameObject* install = GameObject::Find("AdInstall");
    ASSERT_NE(install, nullptr);
    install->GetComponent<Button>()->Press();
    EXPECT_EQ(opened, std::vector<std::string>{kPage + "com.example.b"});
}

// While the configuration's answer is on its way, the row shows the built-in games at once; the
// fetched catalogue replaces them when it comes, and one that is the same leaves them as they are.
TEST_F(Moregames, WhileTheFetchHangsTheRowShowsTheBuiltInGamesUntilTheFetchedOnes) {
    const MoregameInfors builtIn =
        Catalogue({Game("Mole", "sprite:promo_mole_miner"), Game("Sky", "sprite:promo_sky_courier"),
                   Game("Puddle", "sprite:promo_puddle_hop")});
    const MoregameInfors served =
        Catalogue({Game("Lantern", "sprite:promo_lantern_keeper"), Game("Courier", "sprite:promo_sky_courier")});
    struct Case {
        const char* name;
        // A reference to one of the two catalogues above, which outlive the cases.
        const MoregameInfors& answer;
        std::set<std::string> after;
        // The first case has three shows of built-in games and three of fetched ones. With an
        // identical catalogue nothing is handed out again, which leaves three.
        size_t shows;  // "Show" events in all
    } cases[] = {
        {"another catalogue", served, {"Lantern", "Courier"}, 6},
        {"the same catalogue", builtIn, {"Mole", "Sky", "Puddle"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopCatalogue();
        Analytics::ClearRecent();
        LocalHttpServer server;
        const std::string answer = ConfigAnswer(c.answer);
        server.server.Get("/config", [&server, answer](const httplib::Request&, httplib::Response& res) {
            // Keeps the request open until Release, so the test decides when the answer comes.
            server.Hold();
            res.set_content(answer, "application/json");
        });
        server.Start();
        UseRemote(server.Url("/config"), 10);
        canvas = nullptr;
        auto items = Row(3);
        // These are StartCatalogue's steps written out: that helper waits for the load, which
        // cannot come while the server holds the answer.
        manager = BuildMoregameManager();
        manager->SetBuiltIn(builtIn);
        StartApi(AllAds(), true);
        // Makes sure the request has reached the server, so the checks below see a fetch under way
        // and not one that has yet to begin.
        ASSERT_TRUE(server.WaitHeld(1));
        Frames(2);
        ASSERT_FALSE(MoregameManager::IsMoregameLoaded) << "the fetch still hangs";
        std::set<std::string> meanwhile;
        std::vector<std::string> widgetsMeanwhile;
        for (auto* item : items) {
            meanwhile.insert(GameOf(item));
            widgetsMeanwhile.push_back(GameOf(item));
            EXPECT_TRUE(IconShows(item)) << GameOf(item);
            EXPECT_FALSE(Hidden(item)) << GameOf(item);
        }
        EXPECT_EQ(meanwhile, (std::set<std::string>{"Mole", "Sky", "Puddle"}));

        server.Release();
        ASSERT_TRUE(FramesUntil([] { return MoregameManager::IsMoregameLoaded; }));
        // Read with no further frame run here: once the load is reported, the widgets must already
        // hold their new games.
        std::set<std::string> after;
        std::vector<std::string> widgetsAfter;
        for (auto* item : items) {
            after.insert(GameOf(item));
            widgetsAfter.push_back(GameOf(item));
            EXPECT_TRUE(IconShows(item)) << GameOf(item);
            EXPECT_FALSE(Hidden(item)) << GameOf(item);
        }
        // Two fetched games fill three widgets, so one is held twice; the set compares only the
        // names.
        EXPECT_EQ(after, c.after);
        // True only for the identical catalogue. Comparing widget by widget also catches a
        // reshuffle, which the sets would miss.
        if (c.answer.ToJson() == builtIn.ToJson()) {
            EXPECT_EQ(widgetsAfter, widgetsMeanwhile) << "each widget keeps its game";
        }
        EXPECT_EQ(Events("Show").size(), c.shows);
        StopCatalogue();
    }
}

TEST_F(Moregames, TheCatalogueServersIconsShowAndAFailedOneLeavesItsWidgetEmpty) {
    // What the handlers answer with outlives the server's threads.
    std::atomic<int> iconA{0}, missing{0};
    const std::string pngA = Png(8, 6, {10, 200, 30, 0});  // transparent: shown as its colour
    // A well-formed picture that is still expected not to show, because of its size.
    const std::string huge = Png(600, 1, {1, 2, 3, 255});
    LocalHttpServer server;
    // The handler makes the catalogue from the address it was reached at (the port is chosen at start).
    server.server.Get("/config", [](const httplib::Request& req, httplib::Response& res) {
        const std::string at = "http://" + req.get_header_value("Host");
        // Only A has a usable icon. The others each fail differently: a 404, an oversized picture,
        // a body that is no picture, and two addresses that are not HTTP.
        res.set_content(
            ConfigAnswer(Catalogue({Game("A", at + "/a.png"), Game("Missing", at + "/missing.png"),
                                    Game("Huge", at + "/huge.png"), Game("Text", at + "/text.png"),
                                    Game("File", "file:///etc/hostname"), Game("Ftp", "ftp://127.0.0.1/a.png")})),
            "application/json");
    });
    server.server.Get("/a.png", [&](const httplib::Request&, httplib::Response& res) {
        ++iconA;
        res.set_content(pngA, "image/png");
    });
    server.server.Get("/missing.png", [&](const httplib::Request&, httplib::Response& res) {
        ++missing;
        res.status = 404;
    });
    server.server.Get("/huge.png",
                      [&](const httplib::Request&, httplib::Response& res) { res.set_content(huge, "image/png"); });
    server.server.Get("/text.png", [&](const httplib::Request&, httplib::Response& res) {
        // The content type claims a PNG, so only the body can reveal that this is not one.
        res.set_content("not a picture", "image/png");
    });
    server.Start();
    UseRemote(server.Url("/config"));

    // As many widgets as served games, so each game is handed out once and each failure can be
    // seen.
    auto items = Row(6);
    // The built-in catalogue is only the default: the served one is loaded once fetched.
    ASSERT_TRUE(StartCatalogue(Catalogue({Game("Built in", "sprite:promo_mole_miner")})));
    ASSERT_TRUE(DownloadsDone(items));
    Frames(2);
    std::set<std::string> games;
    for (auto* item : items) {
        games.insert(GameOf(item));
        EXPECT_FALSE(item->IsLoading) << GameOf(item);
        EXPECT_EQ(IconShows(item), GameOf(item) == "A") << GameOf(item);
    }
    EXPECT_EQ(games, (std::set<std::string>{"A", "Missing", "Huge", "Text", "File", "Ftp"}));
    // Until the answer came, every widget showed the built-in game.
    std::vector<std::string> shows(6, "Built in");
    // The five failed icons add nothing; A's is the only show after the six built-in ones.
    shows.push_back("A");
    EXPECT_EQ(Events("Show"), shows);
    MoregameItemUi* a = nullptr;
    // The hand-out order is random, so A's widget has to be searched for.
    for (auto* item : items)
        if (GameOf(item) == "A") a = item;
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->IconView->texture);
    EXPECT_EQ(a->IconView->texture->width(), 8);
    EXPECT_EQ(a->IconView->texture->height(), 6);
    // The served pixel had alpha 0 and comes back with 255, its colour unchanged.
    EXPECT_EQ(a->IconView->texture->picture().GetPixel(3, 3), (Color32{10, 200, 30, 255}));

    // Shown again, every widget tries again; the picture that came is kept for the run.
    for (auto* item : items) {
        item->gameObject()->SetActive(false);
        item->gameObject()->SetActive(true);
    }
    ASSERT_TRUE(DownloadsDone(items));
    Frames(2);
    // A's picture was kept, so it was requested once in all. The 404 was not kept, so showing the
    // widgets again asked a second time.
    EXPECT_EQ(iconA.load(), 1);
    EXPECT_EQ(missing.load(), 2);
    shows.push_back("A");
    EXPECT_EQ(Events("Show"), shows);

    // A tap on the game opens its store page; both steps are in the analytics file.
    a->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(opened, std::vector<std::string>{kPage + "com.example.a"});
    // Reads the file on disk, one JSON object to a line, where the earlier checks used the list in
    // memory.
    std::ifstream in(folder.path() / Analytics::kFileName);
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["event"] == "MorgameAPI")
            steps.push_back(j["name"].get<std::string>() + " " + j["value"].get<std::string>());
    }
    std::vector<std::string> expected(6, "Show Built in");
    expected.insert(expected.end(), {"Show A", "Show A", "Click A"});
    EXPECT_EQ(steps, expected);
}

// The served pictures, an icon and the featured game's full picture, reach the main thread
// decoded and made opaque: the work is done on the web worker, and their text chunks never decoded.
TEST_F(Moregames, ServedPicturesAreDecodedAndMadeOpaqueOffTheMainThread) {
    // The length is given because the text holds a zero byte: 7 + 1 + 6 = 14. Without it the
    // string would end after "Comment".
    const std::string note = testing::PngChunk("tEXt", std::string("Comment\0served", 14));
    const std::string icon = testing::WithChunksAfterHeader(Png(8, 6, {10, 200, 30, 0}), note);
    const std::string full = testing::WithChunksAfterHeader(Png(20, 10, {200, 40, 40, 90}), note);
    LocalHttpServer server;
    server.server.Get("/config", [](const httplib::Request& req, httplib::Response& res) {
        const std::string at = "http://" + req.get_header_value("Host");
        res.set_content(ConfigAnswer(Catalogue({Game("A", at + "/a.png"), Game("B", "", at + "/full.png", true)})),
                        "application/json");
    });
    server.server.Get("/a.png",
                      [&](const httplib::Request&, httplib::Response& res) { res.set_content(icon, "image/png"); });
    server.server.Get("/full.png",
                      [&](const httplib::Request&, httplib::Response& res) { res.set_content(full, "image/png"); });
    server.Start();
    UseRemote(server.Url("/config"));

    auto items = Row(1);
    // The count belongs to this thread and is taken before anything is fetched, so an unchanged
    // value at the end means no decoding happened here.
    const uint64_t decodedHere = RuntimeTexture::DecodedOnThisThread();
    // The built-in list is empty, so every game and picture checked below was served.
    ASSERT_TRUE(StartCatalogue(Catalogue({})));
    ASSERT_TRUE(DownloadsDone(items));
    ASSERT_TRUE(FramesUntil([&] { return static_cast<bool>(manager->featureImage.texture); }));
    // B is flagged as featured and kept out of the pool, which leaves A for the ordinary widget.
    ASSERT_EQ(GameOf(items[0]), "A");
    ASSERT_TRUE(items[0]->IconView->texture);
    EXPECT_EQ(items[0]->IconView->texture->picture().GetPixel(3, 3), (Color32{10, 200, 30, 255}));
    // The alpha of 90 has become 255, so partly transparent pictures are made opaque too.
    EXPECT_EQ(manager->featureImage.texture->picture().GetPixel(5, 5), (Color32{200, 40, 40, 255}));
    EXPECT_EQ(RuntimeTexture::DecodedOnThisThread(), decodedHere) << "a picture was decoded on the main thread";
}

TEST_F(Moregames, TheFullScreenViewNeverOnTheFirstStartAndOnceOnALaterOne) {
    const std::string full = Png(20, 10, {200, 40, 40, 255});  // outlives the server's threads
    LocalHttpServer server;
    server.server.Get("/full.png",
                      [&](const httplib::Request&, httplib::Response& res) { res.set_content(full, "image/png"); });
    server.Start();
    // No game is flagged, so B is featured for its full picture. The list is built after the
    // server's start because Url needs the chosen port.
    const MoregameInfors c = Catalogue({Game("A"), Game("B", "", server.Url("/full.png"))});
    int called = 0;
    auto callBack = [&called] { ++called; };

    ASSERT_TRUE(StartCatalogue(c));
    ASSERT_TRUE(DownloadsDone());
    ASSERT_TRUE(manager->featureImage) << "the picture is there, but this is the first start";
    EXPECT_EQ(Settings::GetInt("FirstOpen"), 1);
    // On the first start the call does nothing at all: no view opens, and the callback is not run
    // either.
    manager->ShowMoregameFull(callBack);
    Frames(1);
    EXPECT_EQ(FindObjectOfType<MoreGameFullManager>(), nullptr);
    EXPECT_EQ(called, 0);
    // Leaves "FirstOpen" stored, which is what makes the next start a later one.
    StopCatalogue();

    ASSERT_TRUE(StartCatalogue(c));
    EXPECT_FALSE(manager->openFirstTime);
    ASSERT_TRUE(DownloadsDone());
    manager->ShowMoregameFull(callBack);
    Frames(1);
    auto* view = FindObjectOfType<MoreGameFullManager>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Infor.GameName, "B");
    ASSERT_TRUE(view->Img->texture);
    EXPECT_EQ(view->Img->texture->width(), 20);
    EXPECT_EQ(Events("FullShow"), std::vector<std::string>{"B"});
    manager->ShowMoregameFull(callBack);  // once a run
    Frames(1);
    int views = 0;
    // Counts over all objects, because FindObjectOfType gives back a single one and would not
    // reveal a second view.
    for (auto& o : engine.objects()) views += o->GetComponent<MoreGameFullManager>() != nullptr;
    EXPECT_EQ(views, 1);
    EXPECT_EQ(called, 0);

    GameObject::Find("MoregameDownload")->GetComponent<Button>()->Press();
    EXPECT_EQ(opened, std::vector<std::string>{kPage + "com.example.b"});
    EXPECT_EQ(Events("FullClick"), std::vector<std::string>{"B"});
    // The download tap left the view open; it goes away only with its own close button.
    GameObject::Find("MoregameClose")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_EQ(FindObjectOfType<MoreGameFullManager>(), nullptr);
    StopCatalogue();

    // No picture to show (it never came): the caller hears at once.
    ASSERT_TRUE(StartCatalogue(Catalogue({Game("A"), Game("B", "", server.Url("/gone.png"))})));
    ASSERT_TRUE(DownloadsDone());
    EXPECT_FALSE(manager->featureImage);
    manager->ShowMoregameFull(callBack);
    // Checked before another frame runs: with no picture the callback is called within
    // ShowMoregameFull itself.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(FindObjectOfType<MoreGameFullManager>(), nullptr);
}

TEST_F(Moregames, OneManagerARunAndTheFirstStartIsStoredOnce) {
    ASSERT_TRUE(StartCatalogue(Catalogue({Game("A")})));
    EXPECT_TRUE(manager->openFirstTime);
    // The manager's object is marked persistent, so it is meant to outlast a change of scene.
    EXPECT_TRUE(manager->gameObject()->persistent());
    GameObject* second = GameObject::Create("Another");
    auto* other = second->AddComponent<MoregameManager>();
    EXPECT_FALSE(other->openFirstTime) << "the first start was the first manager's";
    // A second manager gives way within a frame and takes its whole game object with it, leaving
    // Instance pointing at the first.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Another"), nullptr);
    EXPECT_EQ(MoregameManager::Instance.get(), manager);
    // With a manager already there, building returns it and makes no new one.
    EXPECT_EQ(BuildMoregameManager(), manager);
    // A listener left by the copy would still be called at the next fetch, after its manager was
    // gone.
    EXPECT_EQ(API::OnFetchCompleted.count(), 1u) << "the copy left no listener behind";
}

}  // namespace
}  // namespace mirello
