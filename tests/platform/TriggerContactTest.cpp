#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/physics/Physics.hpp"

namespace mirello {
using testing::EngineTest;

namespace {
// Records the contacts its object hears as "<phase> <other name>".
struct ContactLog : Component {
    std::vector<std::string>* journal;
    std::string label;
    ContactLog(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    void OnTriggerEnter(BoxCollider& o) override { journal->push_back(label + " begin " + o.gameObject()->name); }
    void OnTriggerStay(BoxCollider& o) override { journal->push_back(label + " stay " + o.gameObject()->name); }
    void OnTriggerExit(BoxCollider& o) override { journal->push_back(label + " end " + o.gameObject()->name); }
};

class TriggerTest : public EngineTest {
protected:
    GameObject* Body(const std::string& name, Vec3 at, Vec2 size, bool moving) {
        auto* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetMoving(moving);
        o->AddComponent<ContactLog>(&journal, name);
        return o;
    }
    // Runs exactly one fixed step (frames of 0.02 s).
    void Step() { Frames(1, 0.02); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};
}  // namespace

TEST_F(TriggerTest, BeginsContinuesAndEndsOnBothObjects) {
    GameObject* bullet = Body("bullet", {0, 0, 0}, {8, 8}, true);
    Body("wall", {16, 0, 0}, {16, 16}, false);
    Step();
    EXPECT_TRUE(Take().empty());  // 4 + 8 = 12 < 16: apart

    bullet->transform().SetPosition({6, 0, 0});
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"bullet begin wall", "wall begin bullet"}));
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"bullet stay wall", "wall stay bullet"}));
    bullet->transform().SetPosition({-20, 0, 0});
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"bullet end wall", "wall end bullet"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, StaticPairsNeverMeetAndEdgesDoNotTouch) {
    Body("brick", {0, 0, 0}, {16, 16}, false);
    Body("steel", {8, 0, 0}, {16, 16}, false);  // overlapping, but both static
    Body("tank", {32, 0, 0}, {32, 32}, true);   // spans x 16..48: only touches the steel's edge at 16
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, DisablingAColliderMidContactEndsItAtOnce) {
    GameObject* tank = Body("tank", {0, 0, 0}, {32, 32}, true);
    GameObject* bonus = Body("bonus", {0, 0, 0}, {16, 16}, false);
    Step();
    Take();
    bonus->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank end bonus", "bonus end tank"}));
    Step();
    EXPECT_TRUE(Take().empty());  // no stay, no second end
    bonus->GetComponent<BoxCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank begin bonus", "bonus begin tank"}));

    tank->SetActive(false);  // deactivating the object ends its contacts too
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank end bonus", "bonus end tank"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, AHandlerSwitchingAColliderOffStopsItsLaterContacts) {
    struct Absorb : Component {
        void OnTriggerEnter(BoxCollider&) override { gameObject()->SetActive(false); }
    };
    GameObject* bullet = Body("bullet", {0, 0, 0}, {8, 8}, true);
    bullet->AddComponent<Absorb>();
    Body("pieceA", {0, 0, 0}, {8, 8}, false);
    Body("pieceB", {2, 0, 0}, {8, 8}, false);
    Step();
    auto j = Take();
    // The bullet met the first piece (both sides hear it), switched itself off, and the second
    // piece never saw it.
    EXPECT_EQ(std::count(j.begin(), j.end(), "pieceB begin bullet"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "pieceA begin bullet"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "pieceA end bullet"), 1);
}

TEST_F(TriggerTest, DestroyedObjectsEndTheirContacts) {
    Body("tank", {0, 0, 0}, {32, 32}, true);
    GameObject* bullet = Body("bullet", {0, 0, 0}, {8, 8}, true);  // moving pairs meet
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank begin bullet", "bullet begin tank"}));
    Destroy(bullet);
    Step();
    auto j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "tank end bullet"), j.end());
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, ChildCollidersFollowTheirParent) {
    GameObject* tank = Body("tank", {100, 100, 0}, {4, 4}, true);
    auto* boat = GameObject::Create("boat", tank);
    auto* c = boat->AddComponent<BoxCollider>();
    c->SetSize({32, 32});
    c->SetMoving(true);  // part of the moving tank
    boat->AddComponent<ContactLog>(&journal, "boat");
    Body("water", {200, 100, 0}, {32, 32}, false);
    Step();
    Take();
    tank->transform().SetPosition({190, 100, 0});
    Step();
    auto j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "boat begin water"), j.end());
}

}  // namespace mirello
