/*
 * Checks that an animator picks one state from its parameters and that the state's still, clip and
 * visibility reach the components on the same object. The arrow tests build an object, set
 * parameters and read the look back, often without running a frame, because on an active object a
 * change takes effect inside the setter. The tank tests go through the real player tank template,
 * where the tank's own code sets part of the parameters as frames pass. Level progress, settings
 * and the permission flag are static, so the tank fixture puts them back for the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineHarness.hpp"
#include "app/StateDump.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Image.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
using testing::EngineTest;

// Build has to run first in a test: both pointers are null until then, and picture() and clip() go
// through object.
class AnimatorTest : public EngineTest {
protected:
    GameObject* object = nullptr;
    Animator* animator = nullptr;

    // An arrow that looks spent at either end of a three-place carousel, and flashes while "BonusSpawn".
    void Build(bool active = true) {
        Template t("Arrow", [](GameObject& o) {
            o.AddComponent<SpriteRenderer>("arrow_0");
            // The clip component starts disabled so that the arrow shows its still until a state
            // with Play switches it on.
            o.AddComponent<SpriteAnimator>("arrow")->SetEnabled(false);
            auto* a = o.AddComponent<Animator>();
            a->AddInteger("currCart", 1).AddBool("BonusSpawn");
            using State = Animator::State;
            // States are tried in the order they are added. With currCart 3 and BonusSpawn true
            // both Flash and Spent hold, and Flash wins by coming first. Ready has no condition,
            // so it must stay last or it would shadow the states after it.
            a->AddState(State::Named("Flash").If("BonusSpawn").Play("arrow_flash"));
            a->AddState(State::Named("Spent").If("currCart", 3).Still("arrow_spent").Visible(false));
            a->AddState(State::Named("Ready").Still("arrow_0").Visible(true));
        });
        object = t.Instantiate({0, 0, 0});
        // Deactivating after Instantiate means that Ready has already been applied, so an inactive
        // arrow still has a current state.
        if (!active) object->SetActive(false);
        animator = object->GetComponent<Animator>();
    }
    SpriteRenderer* picture() const { return object->GetComponent<SpriteRenderer>(); }
    SpriteAnimator* clip() const { return object->GetComponent<SpriteAnimator>(); }
};

// A carousel arrow on the screen is a UI image: its stills and its visibility follow the states too.
TEST_F(AnimatorTest, AUiImageTakesTheStillsAndTheVisibilityOfItsStates) {
    GameObject* arrow = GameObject::Create("Arrow");
    auto* image = arrow->AddComponent<Image>("arrow_left");
    auto* a = arrow->AddComponent<Animator>();
    a->AddInteger("currCart", 1);
    using State = Animator::State;
    a->AddState(State::Named("Spent").If("currCart", 1).Still("arrow_spent_left"));
    // Hidden names no still, so the image keeps its last sprite: the step from 2 to 4 expects
    // arrow_left, now disabled.
    a->AddState(State::Named("Hidden").If("currCart", 4).Visible(false));
    // Ready has to say Visible(true), or the image would stay disabled on the step from 4 to 3.
    a->AddState(State::Named("Ready").Still("arrow_left").Visible(true));
    Frames(1);
    struct Case {
        int currCart;
        const char* sprite;
        bool shown;
    } cases[] = {
        {1, "arrow_spent_left", true}, {2, "arrow_left", true}, {4, "arrow_left", false}, {3, "arrow_left", true}};
    EXPECT_EQ(image->sprite, "arrow_spent_left");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currCart);
        a->SetInteger("currCart", c.currCart);
        EXPECT_EQ(image->sprite, c.sprite);
        EXPECT_EQ(image->enabled(), c.shown);
    }
}

TEST_F(AnimatorTest, TheFirstStateThatHoldsDecidesTheLook) {
    // The rows share one arrow, so their order matters. Spent hides the renderer, and its
    // arrow_spent is not expected in the sprite meanwhile. Flash says nothing about visibility, so
    // the third row finds the renderer still disabled while the clip component animates.
    struct Case {
        const char* what;
        int currCart;
        bool bonus;
        const char* state;
        bool shown;
        bool animating;
        const char* look;  // the animation when animating, else the still sprite
    } cases[] = {
        {"no condition holds but the last", 1, false, "Ready", true, false, "arrow_0"},
        {"the integer matches", 3, false, "Spent", false, false, "arrow_0"},
        {"an earlier state wins", 3, true, "Flash", false, true, "arrow_flash"},
        {"back to the start", 2, false, "Ready", true, false, "arrow_0"},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the last row the integer changes while BonusSpawn is still true, so Flash holds until
        // the next line clears it.
        animator->SetInteger("currCart", c.currCart);
        animator->SetBool("BonusSpawn", c.bonus);
        EXPECT_EQ(animator->currentState(), c.state);
        EXPECT_EQ(picture()->enabled(), c.shown);
        EXPECT_EQ(clip()->enabled(), c.animating);
        EXPECT_EQ(c.animating ? clip()->animation : picture()->sprite, c.look);
    }
}

TEST_F(AnimatorTest, ASettingThatChangesNothingNeverRestartsTheAnimation) {
    Build();
    animator->SetBool("BonusSpawn", true);
    Frames(10);
    // The time after ten frames is the mark to beat: a restart would put the clock back near zero,
    // and the single frame below would not carry it past this.
    const float played = clip()->time();
    ASSERT_GT(played, 0);
    animator->SetBool("BonusSpawn", true);
    animator->SetInteger("currCart", 2);  // another state would not hold either: the look stays
    Frames(1);
    EXPECT_GT(clip()->time(), played);
}

TEST_F(AnimatorTest, ALookSetWhileInactiveShowsOnReactivation) {
    Build(false);
    animator->SetInteger("currCart", 3);
    EXPECT_EQ(animator->currentState(), "Ready") << "nothing changes while the object is off";
    EXPECT_TRUE(picture()->enabled());
    // The value 3 was stored while the object was off. Activation picks the state from it at once,
    // with no frame in between.
    object->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Spent");
    EXPECT_FALSE(picture()->enabled());
}

TEST_F(AnimatorTest, AMissingParameterIsLoggedOnceAndChangesNothing) {
    Build();
    // The capture starts after Build so that the count covers the three calls below alone.
    LogCapture log;
    animator->SetBool("isMoving", true);
    animator->SetBool("isMoving", false);
    animator->SetBool("currCart", true);  // an integer is not a bool
    // One line for three calls: the second isMoving call is not reported again, and the bool call
    // on currCart adds no line of its own.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("has no bool parameter isMoving", LogLevel::Warning));
    EXPECT_EQ(animator->GetInteger("currCart"), 1);
    EXPECT_FALSE(animator->GetBool("isMoving"));
    EXPECT_EQ(animator->currentState(), "Ready");
}

TEST_F(AnimatorTest, TheStateDumpShowsParametersAndState) {
    Build();
    animator->SetInteger("currCart", 3);
    Json dump = BuildStateDump(engine);
    // Points into dump, so dump has to stay alive and unchanged while entry is in use.
    const Json* entry = nullptr;
    for (const Json& o : dump["objects"])
        if (o["name"] == "Arrow") entry = &o;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ((*entry)["animator"]["state"], "Spent");
    EXPECT_EQ((*entry)["animator"]["parameters"]["currCart"], 3);
    EXPECT_EQ((*entry)["animator"]["parameters"]["BonusSpawn"], false);
}

// The player's tank: its upgrade and treads on the tank, the shield and the entrance twinkle on
// their own objects.
class TankLookTest : public EngineTest {
protected:
    void SetUp() override {
        GameLevelProgress::ResetToInitial();
        Settings::DeleteAll();
    }
    void TearDown() override {
        Settings::DeleteAll();
        GameLevelProgress::ResetToInitial();
        PlayerController::permissionActions = true;
    }
};

TEST_F(TankLookTest, TheUpgradeAndTheTreadsPickThePicture) {
    struct Case {
        int level;
        bool moving;
        const char* look;
    } cases[] = {
        {1, false, "player_l1_up_0"},
        {1, true, "player_l1_up"},
        {3, false, "player_l3_up_0"},
        {4, true, "player_l4_up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        // Set before Instantiate, because the tank reads it on becoming active: level 3 turns into
        // the parameter isLevel3.
        GameLevelProgress::playerTankLevel = c.level;
        GameObject* tank = PlayerTankTemplate().Instantiate({0, 0, 0});
        Frames(1);  // the level's bool is set when the tank first becomes active
        auto* look = tank->GetComponent<Animator>();
        ASSERT_TRUE(look->GetBool("isLevel" + std::to_string(c.level)));
        look->SetBool("isMoving", c.moving);
        GameObject* picture = tank->GetChild(0);
        auto* treads = picture->GetComponent<SpriteAnimator>();
        EXPECT_EQ(treads->enabled(), c.moving);
        EXPECT_EQ(c.moving ? treads->animation : picture->GetComponent<SpriteRenderer>()->sprite, c.look);
        // The extra frame lets the removal happen before the next row builds its own tank.
        Destroy(tank);
        Frames(1);
    }
}

TEST_F(TankLookTest, TheEntranceRunsThroughTheTwinkleAndShieldParameters) {
    GameObject* tank = PlayerTankTemplate().Instantiate({0, 0, 0});
    // The tests rely on the order of the template's children: 0 is the picture, 1 the shield, 2
    // the twinkle.
    Animator* shield = tank->GetChild(1)->GetComponent<Animator>();
    Animator* twinkle = tank->GetChild(2)->GetComponent<Animator>();
    Frames(2);
    EXPECT_TRUE(twinkle->GetBool("Release"));
    EXPECT_TRUE(tank->GetChild(2)->GetComponent<SpriteAnimator>()->enabled());
    EXPECT_EQ(tank->GetChild(2)->GetComponent<SpriteAnimator>()->animation, "spawn");
    EXPECT_FALSE(shield->GetBool("shieldActive"));
    // This reaches frame 62, just past one second at 60 frames a second: the twinkle is over and
    // the shield is on.
    Frames(60);
    EXPECT_FALSE(twinkle->GetBool("Release"));
    EXPECT_FALSE(tank->GetChild(2)->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(shield->GetBool("shieldActive"));
    EXPECT_EQ(tank->GetChild(1)->GetComponent<SpriteAnimator>()->animation, "shield");
    // Another 121 frames are just over two seconds, so a shield that was on at frame 62 has run
    // out by frame 183.
    Frames(121);
    EXPECT_FALSE(shield->GetBool("shieldActive"));
    EXPECT_FALSE(tank->GetChild(1)->GetComponent<SpriteRenderer>()->enabled());
}

}  // namespace mirello
