/*
 * Checks the side panel's two displays apart from the game scene: the grid of enemy icons and the
 * labels that copy lives and level from the game record.
 */
#include <gtest/gtest.h>

#include "game/GameHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/InterfaceLevelsNDLifes.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {

using Hud = testing::GameTest;

TEST_F(Hud, TwentyIconsInTenRowsOfTwoTopDownLeftFirst) {
    auto* icons = GameObject::Create("panel")->AddComponent<InterfaceAI>();
    icons->InterfAITank = Template("icon", [](GameObject&) {});
    Frames(1);
    ASSERT_EQ(InterfaceAI::InterfaceAIList.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        Vec3 p = InterfaceAI::InterfaceAIList[i]->transform().position();
        // The remainder picks the column and the quotient the row: icon 5 stands at x = 865 + 33 =
        // 898 and y = 725 - 66 = 659.
        EXPECT_EQ(p.x, 865 + 33 * (i % 2)) << i;
        EXPECT_EQ(p.y, 725 - 33 * (i / 2)) << i;
    }
}

TEST_F(Hud, LivesAndLevelFollowTheGameEveryFixedStep) {
    auto* o = GameObject::Create("numbers");
    auto* numbers = o->AddComponent<InterfaceLevelsNDLifes>();
    numbers->PlayerLifes = GameObject::Create("lives")->AddComponent<TextMesh>();
    numbers->CurrentLevel = GameObject::Create("level")->AddComponent<TextMesh>();
    GameLevelProgress::currLevel = 12;
    // The labels change on a fixed step, which a single frame need not contain.
    Frames(2);
    EXPECT_EQ(numbers->PlayerLifes->text, "3");
    EXPECT_EQ(numbers->CurrentLevel->text, "12");
    GameLevelProgress::playerLifes = -1;  // a lost game winding down
    Frames(2);
    EXPECT_EQ(numbers->PlayerLifes->text, "-1");
}

}  // namespace mirello
