/*
 * Checks which per-frame steps a component type is found to have, first as a bit mask asked of the
 * type alone, then by running frames. The small components append "label.step" to a journal that
 * the test passes in, so one comparison shows which steps ran and in what order.
 */
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Selectable.hpp"

namespace mirello {
using testing::EngineTest;
using Journal = std::vector<std::string>;
using S = ComponentSteps;

namespace {
struct Noter : Component {
    Noter(std::string label, Journal* journal) : label(std::move(label)), journal(journal) {}
    void Note(const char* step) { journal->push_back(label + "." + step); }
    std::string label;
    // Not owned: the vector has to outlive the component.
    Journal* journal;
};
struct Plain : Noter {
    using Noter::Noter;
    void Start() override { Note("Start"); }
};
struct Updates : Noter {
    using Noter::Noter;
    void Update() override { Note("Update"); }
};
// The step comes from a base between the class and Component.
struct LateBase : Noter {
    using Noter::Noter;
    void LateUpdate() override { Note("LateUpdate"); }
};
struct LateDerived : LateBase {
    using LateBase::LateBase;
};
// A step out of sight of the engine is still called.
class Hidden : public Noter {
public:
    using Noter::Noter;

private:
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
};
}  // namespace

TEST(ComponentSteps, FoundFromTheClassAndItsBases) {
    struct Case {
        const char* name;
        // Masks are compared whole, so a step found by mistake fails just as a missing one does.
        // Start has no bit here: Plain overrides it and still expects 0.
        uint8_t found, expected;
    } cases[] = {
        {"no step", S::Of<Plain>(), 0},
        {"own Update", S::Of<Updates>(), S::kUpdate},
        {"LateUpdate of its base", S::Of<LateDerived>(), S::kLateUpdate},
        {"private steps still count", S::Of<Hidden>(), S::kFixedUpdate | S::kUpdate},
        {"SpriteRenderer", S::Of<SpriteRenderer>(), 0},
        {"SpriteAnimator", S::Of<SpriteAnimator>(), S::kUpdate},
        {"BulletController", S::Of<BulletController>(), S::kFixedUpdate | S::kLateUpdate},
        {"Selectable", S::Of<Selectable>(), S::kLateUpdate},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.name;
}

TEST_F(EngineTest, OnlyTheStepsAClassHasRunAndInCreationOrder) {
    Journal& j = journal;
    GameObject::Create("a")->AddComponent<Updates>("A", &j);
    auto* b = GameObject::Create("b");
    b->AddComponent<Plain>("B", &j);
    b->AddComponent<LateDerived>("C", &j);
    GameObject::Create("d")->AddComponent<Hidden>("D", &j);
    GameObject::Create("e")->AddComponent<Updates>("E", &j);
    Frames(1);  // not yet a whole fixed step
    // All Update calls come before any LateUpdate, which is why C is last although it was created
    // before D and E.
    EXPECT_EQ(j, (Journal{"B.Start", "A.Update", "D.Update", "E.Update", "C.LateUpdate"}));
    j.clear();

    b->SetActive(false);
    Frames(1);
    // Two frames of 1/60 s add up to a whole fixed step, so D.FixedUpdate shows up once. C is
    // silent because its object is inactive, and B.Start is not repeated.
    EXPECT_EQ(j, (Journal{"D.FixedUpdate", "A.Update", "D.Update", "E.Update"}));
    j.clear();

    // Gone from the step lists with its object at the end of the frame; the others keep their order.
    Destroy(GameObject::Find("a"));
    b->SetActive(true);
    Frames(1);
    j.clear();
    Frames(1);
    EXPECT_EQ(j, (Journal{"D.FixedUpdate", "D.Update", "E.Update", "C.LateUpdate"}));
}

}  // namespace mirello
