#include "scenes/GameScene.hpp"

#include <string>

#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/BlockCatalogue.hpp"

namespace mirello {
namespace {
struct Playtest {
    int world = 0;
    int level = 0;
};
Playtest gPlaytest;

constexpr float kField = 26 * kCellSize;
constexpr float kBorder = kCellSize;

// The field's frame stands outside the 26 × 26 grid: four long static boxes.
void BuildBorder(GameObject* field) {
    struct Side {
        const char* name;
        Vec2 centre, size;
    } sides[] = {
        {"Border Left", {-kBorder / 2, kField / 2}, {kBorder, kField + 2 * kBorder}},
        {"Border Right", {kField + kBorder / 2, kField / 2}, {kBorder, kField + 2 * kBorder}},
        {"Border Bottom", {kField / 2, -kBorder / 2}, {kField, kBorder}},
        {"Border Top", {kField / 2, kField + kBorder / 2}, {kField, kBorder}},
    };
    for (auto& s : sides) {
        GameObject* piece = GameObject::Create(s.name, field);
        piece->transform().SetPosition({s.centre.x, s.centre.y, 0});
        auto* c = piece->AddComponent<BoxCollider>();
        c->size = s.size;
    }
}
}  // namespace

void SetPlaytest(int world, int level) { gPlaytest = {world, level}; }

void BuildGameScene() {
    RegisterGameStateDump();
    Diagnostics::RegisterSection("grid", &Map::DumpGrid);

    GameObject* pause = GameObject::Create("PauseButton");
    auto* pauseButton = pause->AddComponent<Button>();
    pauseButton->interactable = false;
    GameObject* menu = GameObject::Create("MenuButton");
    auto* menuButton = menu->AddComponent<Button>();
    menuButton->interactable = false;

    // Gameplay objects wait, inactive, until the level start screen switches them on.
    GameObject* field = GameObject::Create("Battlefield");
    field->SetActive(false);
    auto* loader = field->AddComponent<Loader>();
    static const auto catalogue = BattlefieldCatalogue();
    loader->blocks = catalogue;
    BuildBorder(field);
    GameObject* mapObject = GameObject::Create("Map", field);
    auto* map = mapObject->AddComponent<Map>();
    map->loader = loader;
    map->Pause = pauseButton;
    map->Menu = menuButton;

    if (gPlaytest.world > 0) {
        GameLevelProgress::currWorld = std::to_string(gPlaytest.world);
        GameLevelProgress::currLevel = gPlaytest.level;
        GameLevelProgress::WordSelected = true;
        GameLevelProgress::LevelSelected = true;
        gPlaytest = {};
        field->SetActive(true);
    }
}

}  // namespace mirello
