#include "scenes/GameScene.hpp"

#include <string>

#include "base/Tags.hpp"
#include "game/bonuses/ResetBonuses.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/CameraAspect.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameOver.hpp"
#include "game/state/GameStart.hpp"
#include "game/state/HiScore.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/InterfaceLevelsNDLifes.hpp"
#include "game/state/ScreenScore.hpp"
#include "game/terrain/BorderTrigger.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "scenes/BattleControls.hpp"
#include "scenes/BlockCatalogue.hpp"
#include "scenes/Bonuses.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/Cartridges.hpp"
#include "scenes/CrossPromo.hpp"
#include "scenes/EnemyTanks.hpp"
#include "scenes/LevelScreens.hpp"
#include "scenes/MenuScreens.hpp"
#include "scenes/MoreGames.hpp"
#include "scenes/PlayerTank.hpp"
#include "scenes/SceneAudio.hpp"
#include "scenes/SceneText.hpp"
#include "scenes/Social.hpp"
#include "services/ads/API.hpp"
#include "services/moregames/MoregameItemUi.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/OnTheField.hpp"
#include "ui/menus/ShadedByMenus.hpp"
#include "ui/menus/Widgets.hpp"

namespace mirello {
namespace {
struct Playtest {
    int world = 0;
    int level = 0;
};
Playtest gPlaytest;

constexpr float kField = 26 * kCellSize;
constexpr float kBorder = kCellSize;

// The frame's tiles, one cell wide, all around the field.
void BuildBorderTiles(GameObject* field) {
    GameObject* frame = GameObject::Create("Border Tiles", field);
    auto tile = [&](int column, int row) {
        GameObject* t = GameObject::Create("tile", frame);
        t->transform().SetPosition({column * kCellSize + kCellSize / 2, row * kCellSize + kCellSize / 2, 0});
        t->AddComponent<SpriteRenderer>("border");
    };
    for (int k = -1; k <= 26; ++k) {
        tile(k, -1);
        tile(k, 26);
    }
    for (int k = 0; k < 26; ++k) {
        tile(-1, k);
        tile(26, k);
    }
}

// Beside the field: the enemies still to come, the lives and the level number.
GameObject* BuildSidePanel(GameObject* field, MenuNavigate* menu) {
    GameObject* panel = GameObject::Create("Side Panel", field);
    auto* icons = panel->AddComponent<InterfaceAI>();
    icons->Wire({.InterfAITank = Template("Enemy Icon", [](GameObject& icon) {
                     icon.AddComponent<SpriteRenderer>("panel_enemy")->sortingOrder = 60;
                 })});
    auto label = [&](const char* name, const char* sprite, float x) {
        const float y = 610;
        GameObject* picture = GameObject::Create(std::string(name) + " Icon", panel);
        picture->transform().SetPosition({x, y, 0});
        picture->AddComponent<SpriteRenderer>(sprite)->sortingOrder = 60;
        GameObject* text = GameObject::Create(name, panel);
        text->transform().SetPosition({x + 16, y, 0});
        auto* mesh = text->AddComponent<TextMesh>("", 26);
        mesh->anchor = TextAnchor::MiddleLeft;
        mesh->alignment = TextAlignment::Left;
        mesh->sortingOrder = 60;
        return mesh;
    };
    auto* numbers = panel->AddComponent<InterfaceLevelsNDLifes>();
    // One row right of the icons' columns, between the share button above and the fire buttons
    // below: the big layout moves it 70 right while the fire buttons rise from the bottom corner.
    TextMesh* lifes = label("Player Lifes", "panel_life", 938);
    numbers->Wire(
        {.PlayerLifes = lifes, .CurrentLevel = label("Current Level", "panel_flag", 1000), .ButtonClicked = menu});
    return panel;
}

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
        piece->AddComponent<BorderTrigger>();  // untagged: bullets treat it as plain wall
    }
}
// The scene's sound sources, found by tag or by name by the parts that play them.
void BuildSoundSources() {
    struct Source {
        const char* name;
        const char* tag;
        const char* clip;
        bool loop;
    } sources[] = {
        {"Sound - PlayerMove", tags::kPlayerMove, "engine_player", true},
        {"Sound - SMove", tags::kSMove, "engine_enemy", true},
        {"Sound - BulletFired", nullptr, "bullet_fire", false},
        {"Sound - BrickHitted", tags::kBrickHitted, "bullet_hit_brick", false},
        {"Sound - InvulBrickHitted", tags::kInvulBrickHitted, "bullet_hit_steel", false},
        {"Sound - Explosion", tags::kExplosion, "base_explode", false},
        {"Sound - SpawnBonus", tags::kSoundSpawnBonus, "bonus_appear", false},
        {"Sound - DieAI", tags::kSoundDieAI, "enemy_explode", false},
        {"Sound - PlayerExplosion", nullptr, "player_explode", false},
        {"Sound - BonusPickUp", nullptr, "bonus_pickup", false},
    };
    GameObject* sounds = GameObject::Create("Sounds");
    for (auto& s : sources) {
        GameObject* o = GameObject::Create(s.name, sounds);
        if (s.tag) o->SetTag(s.tag);
        auto* source = o->AddComponent<AudioSource>();
        source->SetClip(AudioClip::Load(std::string("Sounds/") + s.clip));
        source->loop = s.loop;
    }
}

// What the level screens and menus need beyond their own builders: where a game begins and ends,
// the start menu's play, the lock while a load is under way.
void PlaceGameBoundaries(const MenuScreens& menus, const LevelScreens& screens, Button* menuButton,
                         Button* pauseButton) {
    // The carried boat and pistol belong to one game: the world choice begins one, a lost game
    // ends one. Never on the level itself, which every level's load shows.
    GameObject::Create("Reset Bonuses", menus.menuWordUI)->AddComponent<ResetBonuses>();
    GameObject::Create("Reset Bonuses", screens.gameOverScreen)->AddComponent<ResetBonuses>();

    // No menu or pause press once the next load is on its way.
    GameObject::Create("Disable Menu Pause", screens.Loading)
        ->AddComponent<DisableMenuPause>()
        ->Wire({.menuBtn = menuButton, .pauseBtn = pauseButton});

    if (!menus.startMenu) return;

    // A cartridge is the start menu's play button.
    auto* play = menus.startMenu->gameObject()->AddComponent<MainMenu>();
    for (int i = 0; i < menus.menuWordUI->childCount(); ++i) {
        GameObject* carousel = menus.menuWordUI->GetChild(i);
        if (carousel->name != "Carousel") continue;
        for (int k = 0; k < carousel->childCount(); ++k) {
            GameObject* element = carousel->GetChild(k);
            auto* cartridge = element->GetComponent<Button>();
            // Not the arrows: they only turn the carousel.
            if (cartridge && element->name.starts_with("Cartridge"))
                cartridge->onClick.Subscribe([play] { play->PushPlay(); });
        }
    }
}
// A playtest sets the world and level as the level chooser would, once, before the first load.
void ApplyPlaytest() {
    if (gPlaytest.world <= 0) return;
    GameLevelProgress::currWorld = std::to_string(gPlaytest.world);
    GameLevelProgress::currLevel = gPlaytest.level;
    GameLevelProgress::WordSelected = true;
    GameLevelProgress::LevelSelected = true;
    // The start menu it skips is what brings in the stored progress.
    InitializeMenu::LoadStoredProgress();
    gPlaytest = {};
}

// The field in the middle, room for the controls on both sides.
Camera* BuildMainCamera() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({kField / 2, kField / 2, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 450;
    camera->backgroundColor = {12, 14, 20, 255};
    cameraObject->AddComponent<CameraAspect>();  // wired once the menus and screens stand
    return camera;
}

// The level's gameplay objects, which wait, inactive, until the level start screen switches them on.
struct Battlefield {
    GameObject* scripts = nullptr;
    GameObject* field = nullptr;
    GameObject* sidePanel = nullptr;
};

Battlefield BuildBattlefield(const BattleControls& controls, MenuNavigate* menu) {
    Battlefield b;
    b.scripts = GameObject::Create("Scripts");
    b.scripts->SetActive(false);
    b.field = GameObject::Create("Battlefield", b.scripts);
    auto* loader = b.field->AddComponent<Loader>();
    static const auto catalogue = BattlefieldCatalogue();
    loader->Wire({.blocks = catalogue});
    BuildBorder(b.field);
    BuildBorderTiles(b.field);
    b.sidePanel = BuildSidePanel(b.field, menu);
    GameObject* mapObject = GameObject::Create("Map", b.field);
    mapObject->AddComponent<Map>()->Wire(
        {.loader = loader, .Pause = controls.pauseButton, .Menu = controls.menuButton});
    static const Template tank = PlayerTankTemplate();
    tank.Instantiate(kPlayerStart, 0, b.field);
    BuildBonusKeepers(b.field);
    GameObject* spawner = GameObject::Create("Spawn Manager", b.field);
    FillRosters(*spawner, *spawner->AddComponent<SpawnManager>());
    CueMusic(b.field, "battle");
    return b;
}

void WireLevelProgress(GameLevelProgress* progress, const BattleControls& controls, const LevelScreens& screens) {
    progress->Wire({
        .ScreenScore = screens.scoreScreen,
        .PlayController = controls.root,
        .GameOverSprite = screens.gameOverSprite,
        .adsMenu = screens.adsMenu,
        .menuBtn = controls.menuButton,
        .pauseBtn = controls.pauseButton,
        // The extra-life offer's video comes from the ads facade: ready when the ad network has one loaded.
        .rewardReady =
            [] {
                API* api = API::Existing();
                return api && api->IsRewardLoaded();
            },
        .showReward =
            [](std::function<void(bool)> done) {
                if (API* api = API::Existing())
                    api->ShowReward(std::move(done));
                else
                    done(false);
            },
    });
}

GameStart* BuildGameStart(const MenuScreens& menus, const BattleControls& controls, const LevelScreens& screens,
                          GameObject* scripts) {
    auto* start = GameObject::Create("Game Start")->AddComponent<GameStart>();
    start->Wire({.StartLevel = screens.StartLevel,
                 .menuWordUI = menus.menuWordUI,
                 .menuBackground = menus.menuBackground,
                 .menuChangeLevel = menus.menuChangeLevel,
                 .ButtonsForPeople = menus.ButtonsForPeople,
                 .menuButton = controls.menuButton,
                 .pauseButton = controls.pauseButton,
                 .Fire = controls.fire,
                 .FireTILLENDOFTIMES = controls.fireTillEnd,
                 .currLevel = screens.levelLabel,
                 .newcomerHint = screens.newcomerHint,
                 .Scripts = scripts,
                 .GameStartSound = screens.GameStartSound,
                 .Upper = screens.Upper,
                 .Bottom = screens.Bottom,
                 .adsMenu = screens.adsMenu,
                 .ScreenScore = screens.scoreScreen,
                 .GameOverScreen = screens.gameOverScreen,
                 .HighScore = screens.highScore,
                 .Loading = screens.Loading});
    return start;
}

// The keys' rows around the carousel, and the quit question drawn over it.
void ConnectWorldChoice(const MenuScreens& menus, const std::vector<MoregameItemUi*>& moreGames,
                        const SocialObjects& social, const CarouselKeys& carousel) {
    InitializeMenu* startMenu = menus.startMenu;
    if (!startMenu) return;
    WorldChoiceControls around;
    around.sound = startMenu->soundToogle;
    for (MoregameItemUi* item : moreGames)
        if (auto* button = item->gameObject()->GetComponent<Button>()) around.moreGames.push_back(button);
    around.quit = startMenu->Exit ? startMenu->Exit->GetComponent<Button>() : nullptr;
    around.construction = startMenu->Construction ? startMenu->Construction->GetComponent<Button>() : nullptr;
    around.share = social.shareButton;
    ConnectCarouselKeys(carousel, around);
    // The carousel came after the quit question: the question goes last under the start menu.
    if (startMenu->ExitFromGame) {
        Transform& question = startMenu->ExitFromGame->transform();
        question.SetSiblingIndex(question.parent()->childCount());
    }
}
}  // namespace

void SetPlaytest(int world, int level) { gPlaytest = {world, level}; }

void BuildGameScene() {
    ApplyPlaytest();
    Camera* camera = BuildMainCamera();
    BuildSoundSources();
    SocialObjects social = BuildSocial();
    BuildAudioManager();
    RegisterBulletTemplate();
    BattleControls controls = BuildBattleControls();
    MenuScreens menus = BuildMenuScreens(controls);
    if (social.shareButton)
        social.shareButton->gameObject()->AddComponent<ShadedByMenus>()->Wire({.menu = menus.navigate});
    // The publisher's other games on the start menu.
    std::vector<MoregameItemUi*> moreGames = BuildMoregameRow(menus.menuWordUI);
    // The level start screen chooses among them.
    CueMusic(menus.menuWordUI, "menu");
    CueMusic(menus.menuChangeLevel, "menu");
    BuildCrossPromo(menus.menuWordUI);
    // The menus and the controls are the main camera's: while the cartridge camera has the screen,
    // they wait.
    for (GameObject* ui : {controls.root, menus.menuWordUI ? menus.menuWordUI->parent() : nullptr})
        if (Canvas* canvas = ui ? ui->GetComponent<Canvas>() : nullptr) canvas->worldCamera = camera;
    // Both wait for the level start screen to allow them.
    controls.pauseButton->interactable = false;
    controls.menuButton->interactable = false;
    auto* progress = GameObject::Create("Level Progress")->AddComponent<GameLevelProgress>();
    Battlefield battlefield = BuildBattlefield(controls, menus.navigate);

    // The score and game-over screens ask the facade for an interstitial as they load on.
    LevelScreens screens = BuildLevelScreens(progress, battlefield.sidePanel, [] {
        if (API* api = API::Existing()) api->ShowFull();
    });
    WireLevelProgress(progress, controls, screens);
    ConnectMenus(menus, camera->gameObject(), battlefield.field, screens);
    // The start screen's level number stays over the field the big layout shifts right.
    camera->gameObject()->GetComponent<CameraAspect>()->Wire(
        {.camera = camera, .gameStart2 = screens.levelLabel->gameObject(), .bigButtons = menus.navigate});
    // The record under the high-score caption, in the empty lower rows of its picture.
    if (HiScore* record = screens.highScore ? screens.highScore->GetComponent<HiScore>() : nullptr)
        if (record->Score) {
            record->Score->gameObject()->AddComponent<OnTheField>()->Wire(
                {.camera = camera, .point = {kField / 2, 136, 0}});
        }
    GameStart* start = BuildGameStart(menus, controls, screens, battlefield.scripts);
    CarouselKeys carousel = BuildCartridges(menus.menuWordUI, menus.menuChangeLevel, controls.pause, camera, start);
    ConnectWorldChoice(menus, moreGames, social, carousel);
    PlaceGameBoundaries(menus, screens, controls.menuButton, controls.pauseButton);
    // After every screen is built: the bindings look their labels up (they write them on the first frame).
    BindScreenTexts(menus);
}

}  // namespace mirello
