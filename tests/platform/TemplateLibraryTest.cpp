/*
 * Exercises the template library: Register stores a recipe under a path, Load gives back a pointer
 * or null for an unknown path, and Instantiate runs the recipe now stored there.
 */
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/resources/TemplateLibrary.hpp"

namespace mirello {
using testing::EngineTest;

TEST_F(EngineTest, TemplatesLoadByPathAndStayPut) {
    TemplateLibrary::Register("Prefabs/Bullet", Template("Bullet", [](GameObject& o) { o.SetTag("Bullet"); }));
    const Template* bullet = TemplateLibrary::Load("Prefabs/Bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(TemplateLibrary::Load("Prefabs/Rocket"), nullptr);
    // Registering again replaces the recipe behind the same pointer.
    TemplateLibrary::Register("Prefabs/Bullet", Template("Bullet", [](GameObject& o) { o.SetTag("Blow"); }));
    EXPECT_EQ(TemplateLibrary::Load("Prefabs/Bullet"), bullet);
    // The pointer was loaded before the second Register, yet the copy must get the tag Blow.
    GameObject* copy = bullet->Instantiate({1, 2, 0});
    EXPECT_EQ(copy->tag(), "Blow");
    EXPECT_EQ(copy->name, "Bullet");
    TemplateLibrary::Clear();
    EXPECT_EQ(TemplateLibrary::Load("Prefabs/Bullet"), nullptr);
}

}  // namespace mirello
