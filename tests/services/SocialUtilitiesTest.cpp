#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "services/social/APIExtention.hpp"
#include "services/social/TransformEx.hpp"

namespace mirello {

TEST(CorrectString, EmptyIsNoTextAndCarriageReturnsGo) {
    struct Case {
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"", std::nullopt},
        {"\r", ""},  // not empty before the clean-up, so it stays a text
        {"a,b\r\nc,d\r\n", "a,b\nc,d\n"},
        {"{\"x\": 1}", "{\"x\": 1}"},
        {"\r\r\rx\r", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(APIExtention::CorrectString(c.in), c.out) << c.in;
}

// Every entry leaves its place, each of the (n - 1)! cycles comes up about as often, and the
// shuffle draws from the shared generator, so a seed replays it.
TEST(Shuffle, EveryEntryMovesAndEveryCycleComesUp) {
    Random::Seed(11);
    for (int n : {0, 1}) {
        std::vector<int> list(n, 7);
        APIExtention::Shuffle(list);
        EXPECT_EQ(list, std::vector<int>(n, 7));
    }
    std::map<std::vector<int>, int> seen;
    constexpr int kDraws = 6000;
    for (int draw = 0; draw < kDraws; ++draw) {
        std::vector<int> list(4);
        std::iota(list.begin(), list.end(), 0);
        APIExtention::Shuffle(list);
        for (int i = 0; i < 4; ++i) ASSERT_NE(list[i], i) << "draw " << draw;
        ++seen[list];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (auto& [order, count] : seen) EXPECT_NEAR(count, kDraws / 6, kDraws / 6 / 5);

    auto shuffled = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<std::string> list{"a", "b", "c", "d", "e", "f", "g"};
        APIExtention::Shuffle(list);
        return list;
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
}

using TransformExClear = testing::EngineTest;

// Every child goes with its own children, inactive ones too; the parent and its siblings stay.
TEST_F(TransformExClear, DestroysEveryChildAndNothingElse) {
    GameObject* list = GameObject::Create("App List");
    GameObject* sibling = GameObject::Create("Sibling");
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < 5; ++i) {
        GameObject* child = GameObject::Create("Entry", list);
        GameObject::Create("Icon", child);
        if (i == 2) child->SetActive(false);
        children.emplace_back(child);
    }
    TransformEx::Clear(&list->transform());
    Frames(1);
    EXPECT_EQ(list->childCount(), 0);
    for (auto& c : children) EXPECT_FALSE(c.alive());
    EXPECT_TRUE(GameObject::Find("App List"));
    EXPECT_TRUE(GameObject::Find("Sibling"));
    EXPECT_EQ(GameObject::Find("Icon"), nullptr);
    (void)sibling;
    TransformEx::Clear(nullptr);
    TransformEx::Clear(&list->transform());
    Frames(1);
}

}  // namespace mirello
