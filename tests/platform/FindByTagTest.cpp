#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/core/Template.hpp"

namespace mirello {
using testing::EngineTest;

namespace {
std::vector<std::string> NamesOf(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->name);
    return out;
}
using Names = std::vector<std::string>;
}  // namespace

// Found objects come in creation order, whatever order their tags were given in, and only while
// active; a destroyed one goes at the end of its frame and a retagged one moves.
TEST_F(EngineTest, FindingByTagKeepsCreationOrderThroughRetagsAndDestruction) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* c = GameObject::Create("c", b);
    auto* d = GameObject::Create("d");
    d->SetTag("Blow");
    c->SetTag("Blow");
    a->SetTag("Blow");
    Template blast("e", [](GameObject& root) { root.SetTag("Blow"); });
    blast.Instantiate();
    EXPECT_EQ(NamesOf(GameObject::FindGameObjectsWithTag("Blow")), (Names{"a", "c", "d", "e"}));
    EXPECT_EQ(GameObject::FindWithTag("Blow"), a);

    a->SetActive(false);
    b->SetActive(false);
    EXPECT_EQ(NamesOf(GameObject::FindGameObjectsWithTag("Blow")), (Names{"d", "e"}));
    EXPECT_EQ(GameObject::FindWithTag("Blow"), d);
    a->SetActive(true);
    b->SetActive(true);

    d->SetTag("Bullet");
    a->SetTag("Untagged");
    EXPECT_EQ(NamesOf(GameObject::FindGameObjectsWithTag("Blow")), (Names{"c", "e"}));
    EXPECT_EQ(NamesOf(GameObject::FindGameObjectsWithTag("Bullet")), (Names{"d"}));
    EXPECT_EQ(NamesOf(GameObject::FindGameObjectsWithTag("Untagged")), (Names{"a", "b"}));

    Destroy(b);  // with its child c
    Frames(1);
    EXPECT_EQ(NamesOf(GameObject::FindGameObjectsWithTag("Blow")), (Names{"e"}));
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Nothing").empty());
}

}  // namespace mirello
