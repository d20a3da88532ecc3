#include <gtest/gtest.h>

#include "game/MapFixture.hpp"
#include "game/terrain/Wall.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Button.hpp"

namespace mirello {
using testing::MapTest;

namespace {
constexpr Color32 kBrick{186, 88, 52, 255};
constexpr Color32 kSpawn{226, 58, 196, 255};
constexpr Color32 kBaseWall{236, 164, 44, 255};
constexpr Color32 kOdd{10, 200, 10, 255};  // code 12: no template

class MapBuild : public MapTest {
protected:
    Loader* loader = nullptr;
    Button* pause = nullptr;
    Button* menu = nullptr;

    void SetUp() override {
        MapTest::SetUp();
        loader = GameObject::Create("loader")->AddComponent<Loader>();
        auto baseWall = Entry(5, kBaseWall);
        baseWall->prefab = Template("base wall", [](GameObject& root) {
            root.AddComponent<Block>()->mapId = 5;
            root.AddComponent<Wall>();
        });
        auto odd = std::make_shared<BlockEntry>();
        odd->mapId = 12;
        odd->colorId = kOdd;  // a colour the picture uses, and a code nothing builds
        loader->blocks = {Entry(1, kBrick, 0), Entry(3, kSpawn, 16), baseWall, odd};
        pause = GameObject::Create("Pause")->AddComponent<Button>();
        menu = GameObject::Create("Menu")->AddComponent<Button>();
        pause->interactable = menu->interactable = false;
    }
    void BuildLevel(int level) {
        auto* field = GameObject::Create("field");
        field->SetActive(false);  // the map waits, like every gameplay object, for the level start
        auto* map = field->AddComponent<Map>();
        map->loader = loader;
        map->Pause = pause;
        map->Menu = menu;
        GameLevelProgress::currLevel = level;
        field->SetActive(true);
    }
};
}  // namespace

TEST_F(MapBuild, BuildsEveryCellOfThePictureInOneGo) {
    SaveLevel(3, Field({"E.E.", "o#..", "www#"}, {{'E', kSpawn}, {'#', kBrick}, {'w', kBaseWall}, {'o', kOdd}}));
    GameLevelProgress::gameOverState = true;
    BuildLevel(3);
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    EXPECT_EQ(Map::mapWidth, 26);
    EXPECT_EQ(Map::mapHeight, 26);
    // Spawn points are free cells for the tanks but stay in the player's copy of the picture.
    EXPECT_EQ(Map::map, Padded({{5, 5, 5, 1}, {12, 1, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(Map::mapFPlayer, Padded({{5, 5, 5, 1}, {12, 1, 0, 0}, {3, 0, 3, 0}}));
    ASSERT_EQ(Map::allObject.size(), 7u);  // the code without a template got no block
    ASSERT_EQ(Map::spawnObjects.size(), 2u);
    EXPECT_EQ(Map::spawnObjects[0]->transform().position(), (Vec3{16, 64, 0}));  // x + the entry's offset
    EXPECT_EQ(Map::spawnObjects[1]->transform().position(), (Vec3{80, 64, 0}));
    EXPECT_EQ(Map::allObject[0]->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(Map::allObject[3]->transform().position(), (Vec3{96, 0, 0}));
    EXPECT_EQ(BaseManager::baseTexture.size(), 3u);
    EXPECT_TRUE(menu->interactable);
    EXPECT_FALSE(pause->interactable);

    Frames(1);  // blocks learn their cell when they first become active
    auto* spawn = Map::spawnObjects[1]->GetComponent<Block>();
    EXPECT_EQ(spawn->blockX, 2);  // 80 / 32 truncated
    EXPECT_EQ(spawn->blockY, 2);
}

TEST_F(MapBuild, PauseIsAllowedOneSecondAfterTheBuild) {
    SaveLevel(1, Field({"#"}, {{'#', kBrick}}));
    GameLevelProgress::RandomPermission = false;
    GameLevelProgress::timeStop = true;
    BuildLevel(1);
    Frames(59);
    EXPECT_FALSE(pause->interactable);
    EXPECT_TRUE(GameLevelProgress::timeStop);
    Frames(1);
    EXPECT_TRUE(pause->interactable);
    EXPECT_TRUE(GameLevelProgress::RandomPermission);
    EXPECT_FALSE(GameLevelProgress::timeStop);
}

TEST_F(MapBuild, APictureWithoutSpawnPointsGivesNoSpawnObjects) {
    SaveLevel(2, Field({"##", "##"}, {{'#', kBrick}}));
    BuildLevel(2);
    EXPECT_EQ(Map::allObject.size(), 4u);
    EXPECT_TRUE(Map::spawnObjects.empty());  // nowhere for enemies to appear
}

// A level picture comes from the asset folders, which a player may edit: one of another size is
// refused rather than built at whatever size it has (an 8192 x 8192 one took seconds and gigabytes).
TEST_F(MapBuild, APictureOfAnotherSizeBuildsNothingAndTheGameGoesOn) {
    std::vector<std::string> rows(20, std::string(30, 'E'));
    SaveLevel(2, Draw(rows, {{'E', kSpawn}}));
    LogCapture log;
    BuildLevel(2);
    EXPECT_TRUE(log.Contains("level picture Levels/2 is 30 x 20, not 26 x 26", LogLevel::Error));
    EXPECT_EQ(Map::mapWidth, 0);
    EXPECT_EQ(Map::mapHeight, 0);
    EXPECT_TRUE(Map::map.empty());
    EXPECT_TRUE(Map::mapFPlayer.empty());
    EXPECT_TRUE(Map::allObject.empty());
    EXPECT_TRUE(Map::spawnObjects.empty());
    EXPECT_TRUE(menu->interactable);
    Frames(60);
    EXPECT_TRUE(pause->interactable);
    EXPECT_FALSE(GameLevelProgress::timeStop);
}

TEST_F(MapBuild, AMissingPictureBuildsAnEmptyField) {
    LogCapture log;
    BuildLevel(17);
    EXPECT_TRUE(log.Contains("Levels/17", LogLevel::Error));
    EXPECT_EQ(Map::mapWidth, 0);
    EXPECT_TRUE(Map::allObject.empty());
    Frames(70);
    EXPECT_TRUE(pause->interactable);
}

TEST_F(MapTest, BlockCellTruncatesTowardZero) {
    struct Case {
        float x, y;
        int32_t column, row;
    } cases[] = {{0, 0, 0, 0}, {31.9f, 32, 0, 1}, {48, 800, 1, 25}, {-16, -16, 0, 0}, {-40, 0, -1, 0}};
    for (auto& c : cases) {
        auto* o = GameObject::Create("b");
        o->transform().SetPosition({c.x, c.y, 0});
        auto* b = o->AddComponent<Block>();
        Frames(1);
        EXPECT_EQ(b->blockX, c.column) << c.x;
        EXPECT_EQ(b->blockY, c.row) << c.y;
    }
}

}  // namespace mirello
