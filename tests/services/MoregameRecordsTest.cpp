/*
 * Checks how the catalogue of other games is read from JSON and from spreadsheet rows, how it is
 * shuffled and how its links become store addresses. The record tests compare whole lists, so
 * order and left-out entries count too. The shuffle is run many times from a fixed seed, and the
 * link test works with a store host of its own that it puts into ServiceConfig and clears at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "services/moregames/MoregameCatalogue.hpp"
#include "services/moregames/MoregameInfor.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {
namespace {

TEST(MoregameRecords, TheCatalogueReadsItsJsonMembersAndKeepsInitialValuesForTheRest) {
    // The values go by position: name, icon link, game link, full picture link, feature. The
    // spreadsheet columns further down have another order.
    MoregameInfor full{"Puddle Hop", "https://cdn.test/p.png", "com.mirello.puddlehop", "https://cdn.test/full.png",
                       true};
    MoregameInfors written{{full, MoregameInfor{"Mole Miner", "", "com.mirello.moleminer", "", false}}};
    auto back = MoregameInfors::Parse(written.ToJson().dump());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->Moregames, written.Moregames);

    // `usable` separates two kinds of nothing. An object without a proper "Moregames" list parses
    // to an empty catalogue, while a top-level array or an empty or cut-off text is an error.
    struct Case {
        const char* text;
        bool usable;
        std::vector<MoregameInfor> games;
    } cases[] = {
        {R"({"Moregames": [{"GameName": "A"}]})", true, {{"A", "", "", "", false}}},
        // Wrong types keep the initial values; entries that are not objects are left out.
        {R"({"Moregames": [{"GameName": 3, "GameLink": "com.a", "Feature": "true"}, 7, "x", null]})",
         true,
         {{"", "", "com.a", "", false}}},
        {R"({"Moregames": {"GameName": "A"}})", true, {}},
        {R"({"Other": []})", true, {}},
        {R"([{"GameName": "A"}])", false, {}},
        {"", false, {}},
        {"{\"Moregames\": [", false, {}},
    };
    for (const Case& c : cases) {
        const auto parsed = MoregameInfors::Parse(c.text);
        EXPECT_EQ(parsed.ok(), c.usable) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->Moregames, c.games) << c.text;
        } else {
            EXPECT_FALSE(parsed.error().empty()) << c.text;
        }
    }
}

TEST(MoregameRecords, SpreadsheetRowsAfterTheHeadingBecomeGames) {
    // Rows may be shorter than the heading; missing cells read as empty. A row with an empty name
    // is left out, and "TRUE", "true" and "True" differ only in case while "yes" counts as false.
    const std::vector<std::vector<std::string>> rows = {
        {"GameName", "GameLink", "IconLink", "Feature", "FullLink"},
        {"Puddle Hop", "com.mirello.puddlehop", "https://cdn.test/puddle", "TRUE", "https://cdn.test/full.png"},
        {"", "com.skipped", "https://cdn.test/skipped.png", "true", ""},
        {"Sky Courier", "com.mirello.skycourier", "https://cdn.test/sky.png?v=2", "yes"},
        {"Mole Miner", "com.mirello.moleminer", "https://cdn.test/mole.PNG", "True", ""},
        {"Lantern Keeper"},
    };
    const MoregameInfors c = MoregameInfors::FromSheetRows(rows);
    // ".png" is added unless the link already contains it anywhere: "sky.png?v=2" stays as it is,
    // "puddle" becomes "puddle.png", and a missing icon link turns into a bare ".png".
    const std::vector<MoregameInfor> expected = {
        {"Puddle Hop", "https://cdn.test/puddle.png", "com.mirello.puddlehop", "https://cdn.test/full.png", true},
        {"Sky Courier", "https://cdn.test/sky.png?v=2", "com.mirello.skycourier", "", false},
        // Only ".png" as written counts as already there.
        {"Mole Miner", "https://cdn.test/mole.PNG.png", "com.mirello.moleminer", "", true},
        {"Lantern Keeper", ".png", "", "", false},
    };
    EXPECT_EQ(c.Moregames, expected);
    EXPECT_TRUE(MoregameInfors::FromSheetRows({}).Moregames.empty());
    EXPECT_TRUE(MoregameInfors::FromSheetRows({rows[0]}).Moregames.empty());
}

TEST(MoregameCatalogue, TheShuffleLeavesNoGameInItsPlace) {
    // The fixed seed makes every run draw the same orders, so the check that all of them were seen
    // cannot fail by chance.
    RandomGenerator random(7);
    for (int n = 2; n <= 7; ++n) {
        std::set<std::vector<int>> seen;
        for (int run = 0; run < 300; ++run) {
            std::vector<int> items(static_cast<size_t>(n));
            // Each entry holds its own index, so items[i] == i means that it was not moved.
            for (int i = 0; i < n; ++i) items[static_cast<size_t>(i)] = i;
            moregames::ShuffleNeverInPlace(items, random);
            for (int i = 0; i < n; ++i) ASSERT_NE(items[static_cast<size_t>(i)], i) << "n " << n << " run " << run;
            // Sorting a copy must give back 0 to n - 1, which shows that no entry was lost or
            // doubled.
            std::vector<int> sorted = items;
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
            seen.insert(items);
        }
        // Every one-cycle order of the entries comes up: (n - 1)! of them.
        size_t cycles = 1;
        for (int k = 2; k < n; ++k) cycles *= static_cast<size_t>(k);
        // For n = 5 there are 2 * 3 * 4 = 24 orders, which 300 runs can cover. For 6 there are
        // 120, too many to count on, and for 7 there are 720, more than there are runs.
        if (n <= 5) {
            EXPECT_EQ(seen.size(), cycles) << "n " << n;
        }
    }
    // A single entry has nowhere else to go, so it stays, and an empty list is accepted.
    std::vector<int> one{5}, none;
    moregames::ShuffleNeverInPlace(one, random);
    moregames::ShuffleNeverInPlace(none, random);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(MoregameCatalogue, StoreLinksLeaveTheirPackage) {
    ServiceConfig::SetShipped({{"storeHost", "https://store.test"}});
    const std::string page = "https://store.test/store/apps/details?id=";
    // The store's page address is taken out wherever it stands in a link, before or after the
    // package and more than once if repeated. What remains is escaped and put behind the page
    // address once.
    struct Case {
        std::string link, package, address;
    } cases[] = {
        {"com.mirello.moleminer", "com.mirello.moleminer", page + "com.mirello.moleminer"},
        {page + "com.mirello.moleminer", "com.mirello.moleminer", page + "com.mirello.moleminer"},
        {page + page + "com.a", "com.a", page + "com.a"},
        {"com.a" + page, "com.a", page + "com.a"},
        // Another host's page is not the store's.
        {"https://other.test/store/apps/details?id=com.a", "https://other.test/store/apps/details?id=com.a",
         page + "https%3A%2F%2Fother.test%2Fstore%2Fapps%2Fdetails%3Fid%3Dcom.a"},
        // Whatever the catalogue says stays inside the query.
        {"com.a&x=1 #y", "com.a&x=1 #y", page + "com.a%26x%3D1%20%23y"},
        {"", "", page},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoregameManager::GetPackage(c.link), c.package) << c.link;
        EXPECT_EQ(MoregameManager::StoreAddress(c.link), c.address) << c.link;
    }
    // The shipped configuration is shared by the whole process, so the test's host is removed for
    // the tests that follow.
    ServiceConfig::SetShipped(Json::object());
}

}  // namespace
}  // namespace mirello
