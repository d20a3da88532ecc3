#include "scenes/MenuScreens.hpp"
#include "scenes/ButtonPlate.hpp"

#include <functional>
#include <string>

#include "audio/AudioManager.hpp"
#include "game/map/CameraAspect.hpp"
#include "game/player/Joystick.hpp"
#include "game/state/InterfaceLevelsNDLifes.hpp"
#include "game/state/OwnLevel.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ModalPanel.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "scenes/BattleControls.hpp"
#include "scenes/LevelScreens.hpp"
#include "scenes/SceneText.hpp"
#include "ui/menus/AudioWidgets.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/LevelChooser.hpp"
#include "ui/menus/MenuCover.hpp"
#include "ui/menus/MenuNavigate.hpp"
#include "ui/menus/Pause.hpp"
#include "ui/menus/Widgets.hpp"

namespace mirello {
namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kInk{0.93f, 0.9f, 0.8f, 1};
constexpr Color kGold{1, 0.8f, 0.25f, 1};
constexpr Color kDim{0.62f, 0.64f, 0.7f, 1};
// Captions on the light-grey buttons: the outline's ink, well over 4.5:1 on the button's face and
// on its pressed face.
constexpr Color kButtonInk{0.086f, 0.094f, 0.118f, 1};

GameObject* Box(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, at);
    return o;
}

GameObject* FullScreen(GameObject* parent, const std::string& name) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Vec2 anchor, Vec2 box,
            Vec2 at = {}, Color color = kInk) {
    auto* t = Box(parent, name, anchor, box, at)->AddComponent<Text>(text, size);
    t->color = color;
    t->raycastTarget = false;
    t->shrinkToFit = true;
    return t;
}

// A window of the menus: the sliced panel over a shade that keeps pointers off what lies under it.
GameObject* Window(GameObject* parent, const std::string& name, Vec2 size, bool shade) {
    GameObject* holder = FullScreen(parent, name);
    if (shade) holder->AddComponent<Image>()->color = {0.02f, 0.03f, 0.05f, 0.6f};
    GameObject* panel = Box(holder, "Panel", kCentre, size);
    auto* image = panel->AddComponent<Image>("panel");
    image->type = ImageType::Sliced;
    image->border = {4, 4, 4, 4};
    image->borderScale = 4;
    holder->SetActive(false);
    return panel;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 at,
                   Vec2 size, std::function<void()> onClick) {
    GameObject* o = Box(parent, name, anchor, size, at);
    auto* button = AddButtonPlate(o);
    button->disabledSprite = "button_disabled";
    if (!caption.empty())
        Label(o, "Caption", caption, size.y * 0.5f, kCentre, {size.x - 16, size.y - 8}, {}, kButtonInk);
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    o->AddComponent<ButtonSound>();
    return button;
}

// A volume slider that shows the stored volume whenever the menu opens and stores what the player
// sets.
Slider* VolumeSlider(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 at, bool music) {
    GameObject* o = Box(parent, name, anchor, {240, 36}, at);
    auto* track = o->AddComponent<Image>("slider_track");
    track->type = ImageType::Sliced;
    track->border = {2, 2, 2, 2};
    track->borderScale = 3;
    auto* slider = o->AddComponent<Slider>();
    // The knob travels half its width in from either end, so at 0 and at 1 it stays on the track
    // and what shows of the slider is always the track's own rectangle.
    GameObject* travel = FullScreen(o, "Knob Travel");
    travel->GetComponent<RectTransform>()->sizeDelta = {-36, 0};
    auto* knob = Box(travel, "Knob", {0, 0.5f}, {36, 36});
    slider->dragArea = travel->GetComponent<RectTransform>();  // the knob's centre follows the pointer
    knob->AddComponent<Image>("slider_knob")->raycastTarget = false;
    slider->handleRect = knob->GetComponent<RectTransform>();
    auto* shows = o->AddComponent<SliderAudio>();
    shows->Wire({.slider = slider});
    shows->isMusic = music;
    slider->onValueChanged.Subscribe([music](float v) {
        auto* audio = GameTool::AudioManager::Instance();
        music ? audio->ChangeMusicVolume(v) : audio->ChangeSFXVolume(v);
    });
    return slider;
}

Toggle* MakeToggle(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 at) {
    GameObject* o = Box(parent, name, anchor, {96, 48}, at);
    o->AddComponent<Image>("toggle_off");
    auto* toggle = o->AddComponent<Toggle>();
    auto* on = Box(o, "On", kCentre, {96, 48})->AddComponent<Image>("toggle_on");
    on->raycastTarget = false;
    toggle->graphic = on;
    return toggle;
}

// Yes and No under a question; No takes the keys first, and the back keys give it. The question
// holds the keys while it shows.
void Answers(GameObject* panel, std::function<void()> no, std::function<void()> yes) {
    Button* safe = MakeButton(panel, "No", "NO", {0.5f, 0}, {-110, 70}, {180, 64}, std::move(no));
    safe->selectFirst = true;
    MakeButton(panel, "Yes", "YES", {0.5f, 0}, {110, 70}, {180, 64}, std::move(yes));
    panel->parent()->AddComponent<ModalPanel>()->cancel = safe;
}

void BuildInGameMenu(GameObject* root, MenuNavigate* menu, MenuNavigateLinks& links) {
    GameObject* panel = Window(root, "Menu", {780, 520}, false);
    links.menuUI = panel->parent();
    Label(panel, "Title", "MENU", 40, {0.5f, 1}, {400, 60}, {0, -50}, kGold);
    float y = -124;
    auto row = [&](const char* name, const char* caption, std::function<void()> click) {
        Button* b = MakeButton(panel, name, caption, {0.5f, 1}, {-170, y}, {340, 58}, std::move(click));
        y -= 72;
        return b;
    };
    links.Continue = row("Continue", "CONTINUE", [menu] { menu->ButtonContinue(); });
    links.Continue->selectFirst = true;
    row("PlayAgain", "PLAY AGAIN", [menu] { menu->PlayAgainThisLevel(); });
    row("ChangeLevel", "CHOOSE LEVEL", [menu] { menu->ChangeLevel(); });
    Button* layout = row("BigButtons", "", [menu] {
        menu->bigButtons();
        menu->SwitchBSMenuButton();  // the pressed looks are showing while the menu is open
    });
    links.TextButtons = Label(layout->gameObject(), "Caption", "bigButtons", 29, kCentre, {320, 50}, {},
                              kButtonInk);  // the menu's texts write it
    row("Leave", "LEAVE", [menu] { menu->closeGame(); });

    // The right column: the sound switch and the two volumes.
    LocaliseLabel(Label(panel, "Sound Label", "SOUND", 26, {0.5f, 1}, {200, 48}, {150, -124}, kDim), "Sound");
    links.soundToogle = MakeToggle(panel, "Sound", {0.5f, 1}, {300, -124});
    links.soundToogle->onValueChanged.Subscribe([menu](bool on) { menu->SoundToogle(on); });
    LocaliseLabel(Label(panel, "Music Label", "MUSIC", 24, {0.5f, 1}, {240, 36}, {220, -196}, kDim), "Music");
    VolumeSlider(panel, "MusicVolume", {0.5f, 1}, {220, -236}, true);
    LocaliseLabel(Label(panel, "Effects Label", "EFFECTS", 24, {0.5f, 1}, {240, 36}, {220, -292}, kDim), "Effects");
    VolumeSlider(panel, "EffectsVolume", {0.5f, 1}, {220, -332}, false);

    GameObject* leave = Window(root, "Leave Question", {560, 280}, false);
    links.menuAreUSure = leave->parent();
    Label(leave, "Question", "Leave this level for the level choice?", 28, {0.5f, 1}, {500, 100}, {0, -80});
    Answers(
        leave, [menu] { menu->AreUSureNo(); }, [menu] { menu->AreUSureYes(); });

    GameObject* again = Window(root, "Again Question", {560, 280}, false);
    links.menuPlayLevelAgain = again->parent();
    Label(again, "Question", "Play this level again from the start?", 28, {0.5f, 1}, {500, 100}, {0, -80});
    Answers(
        again, [menu] { menu->AreUSureNo(); }, [menu] { menu->PlayAgainThisLevelYesButton(); });
}

// A thin frame around a level button, lit while the cursor is on it.
GameObject* Highlight(GameObject* button, Vec2 size) {
    GameObject* frame = Box(button, "Highlight", kCentre, {size.x + 12, size.y + 12});
    const float t = 4;
    const Vec2 half{(size.x + 12) / 2, (size.y + 12) / 2};
    struct Bar {
        Vec2 at, size;
    } bars[] = {{{0, half.y - t / 2}, {size.x + 12, t}},
                {{0, -half.y + t / 2}, {size.x + 12, t}},
                {{-half.x + t / 2, 0}, {t, size.y + 12}},
                {{half.x - t / 2, 0}, {t, size.y + 12}}};
    for (auto& b : bars) {
        auto* image = Box(frame, "Bar", kCentre, b.size, b.at)->AddComponent<Image>();
        image->color = kGold;
        image->raycastTarget = false;
    }
    frame->SetActive(false);
    return frame;
}

// The 35 levels in seven columns and five rows, and button 36 for the world choice below them.
void BuildLevelChoice(GameObject* root, MenuNavigate* menu, MenuScreens& screens) {
    GameObject* choice = FullScreen(root, "Level Choice");
    choice->SetActive(false);
    screens.menuChangeLevel = choice;
    // Under the chosen world's strip along the top.
    LocaliseLabel(Label(choice, "Title", "CHOOSE A LEVEL", 36, {0.5f, 1}, {700, 50}, {-90, -88}, kGold), "SelectLevel");
    const Vec2 size{84, 60};
    const float dx = 100, dy = 76;
    for (int n = 1; n <= 35; ++n) {
        const int column = (n - 1) % 7, row = (n - 1) / 7;
        Vec2 at{-90 + (column - 3) * dx, 150 - row * dy};
        GameObject* o = Box(choice, std::to_string(n), kCentre, size, at);
        auto* hit = o->AddComponent<Image>();
        hit->color = {0, 0, 0, 0};  // the looks below are what shows; this takes the pointer
        auto* button = o->AddComponent<Button>();
        button->navigation = Selectable::Navigation::None;  // the cursor has the keys here
        auto* open = Box(o, "Enabled", kCentre, size)->AddComponent<Image>("button");
        open->type = ImageType::Sliced;
        open->border = {3, 3, 3, 3};
        open->borderScale = 2;
        open->color = {0.62f, 0.82f, 1, 1};
        open->raycastTarget = false;
        button->targetGraphic = open;
        auto* enabler = o->AddComponent<ButtonEnabler>();
        ButtonEnablerLinks looks{.enabled = open->gameObject()};
        if (n != 1) {
            auto* closed = Box(o, "Disabled", kCentre, size)->AddComponent<Image>("button_disabled");
            closed->type = ImageType::Sliced;
            closed->border = {3, 3, 3, 3};
            closed->borderScale = 2;
            closed->raycastTarget = false;
            closed->gameObject()->SetActive(false);
            looks.disabled = closed->gameObject();
            button->interactable = false;  // opened by the enabler once the level before is won
        }
        Text* number = Label(o, "Number", std::to_string(n), 30, kCentre, size);
        looks.highlight = Highlight(o, size);
        enabler->Wire(looks);
        screens.levelButtons.emplace_back(button, number);
    }
    Button* worlds =
        MakeButton(choice, "36", "", kCentre, {-90, 150 - 5 * dy - 10}, {300, 60}, [menu] { menu->ChangeCartridge(); });
    worlds->navigation = Selectable::Navigation::None;
    // Its label must be child 0: the enabler colours it.
    GameObject* caption = worlds->gameObject()->GetChild(0);
    if (!caption) caption = Label(worlds->gameObject(), "Caption", "", 28, kCentre, {280, 52})->gameObject();
    caption->GetComponent<Text>()->text = "WORLDS";
    auto* enabler36 = worlds->gameObject()->AddComponent<ButtonEnabler>();
    enabler36->Wire({.highlight = Highlight(worlds->gameObject(), {300, 60})});
}

// Four arrows and a select button beside the grid: the level chooser for those without a pointer
// to aim, which the arrow keys and the d-pad drive too.
void BuildChooser(GameObject* root, MenuNavigate* menu, MenuScreens& screens) {
    GameObject* chooser = Box(root, "Level Chooser", {1, 0.5f}, {240, 260}, {-150, 20});
    chooser->SetActive(false);
    screens.ButtonsForPeople = chooser;
    auto* cursor = chooser->AddComponent<LevelCursor>();
    cursor->Wire({.menu = menu});
    struct Arrow {
        const char* name;
        const char* sprite;
        Vec2 at;
        void (LevelCursor::*move)();
    } arrows[] = {{"Left", "arrow_left", {-76, 0}, &LevelCursor::leftBtn_Clicked},
                  {"Right", "arrow_right", {76, 0}, &LevelCursor::rightBtn_Clicked},
                  {"Up", "arrow_up", {0, 76}, &LevelCursor::upBtn_Clicked},
                  {"Down", "arrow_down", {0, -76}, &LevelCursor::downBtn_Clicked}};
    for (auto& a : arrows) {
        GameObject* o = Box(chooser, std::string(a.name) + " Arrow", kCentre, {64, 64}, a.at);
        auto* image = o->AddComponent<Image>(a.sprite);
        image->preserveAspect = true;
        auto* button = o->AddComponent<Button>();
        button->navigation = Selectable::Navigation::None;
        button->onClick.Subscribe([cursor, move = a.move] { (cursor->*move)(); });
    }
    Button* select =
        MakeButton(chooser, "Select", "GO", kCentre, {0, 0}, {72, 56}, [menu] { menu->ChooseBtn_forPeople(); });
    select->navigation = Selectable::Navigation::None;
    LocaliseLabel(select->gameObject()->GetChild(0)->GetComponent<Text>(), "Go");
}

// The start menu: the record and the share of won levels, the sound switch, the coin, the exit
// with its question, and room in the middle for the cartridge carousel.
void BuildStartMenu(GameObject* root, MenuScreens& screens) {
    GameObject* start = FullScreen(root, "World Choice");
    start->SetActive(false);
    screens.menuWordUI = start;
    auto* menu = start->AddComponent<InitializeMenu>();
    screens.startMenu = menu;
    InitializeMenuLinks& links = screens.startMenuLinks;
    // Top to bottom: the title, the carousel (its own caption over the cartridges), the record and
    // the share of won levels under it, the exit and the coin in the bottom corners. Sized for the
    // lowest canvas, 2:1 (about 680 high), and the narrowest, 4:3 (about 1110 wide).
    Label(start, "Title", "MIRELLO", 48, {0.5f, 1}, {600, 52}, {0, -40}, kGold);
    Label(start, "Record Caption", "RECORD", 22, kCentre, {220, 30}, {-160, -80}, kDim);
    links.Hiscore = Label(start, "Hiscore", "20 000", 36, kCentre, {220, 44}, {-160, -116});
    Label(start, "Percent Caption", "LEVELS WON", 22, kCentre, {220, 30}, {160, -80}, kDim);
    links.PassedPercent = Label(start, "PassedPercent", "0%", 36, kCentre, {220, 44}, {160, -116});

    // The carousel of the worlds is built into this box.
    screens.cartridges = Box(start, "Cartridges", kCentre, {760, 340}, {0, 70});

    // The cross-promotion client puts its coin at the bottom right (ConnectMenus finds it); the
    // top right corner is the battle screen's menu and pause buttons.
    LocaliseLabel(Label(start, "Sound Label", "SOUND", 24, {0, 1}, {120, 40}, {90, -60}), "Sound");
    links.soundToogle = MakeToggle(start, "Sound", {0, 1}, {206, -60});
    links.soundToogle->onValueChanged.Subscribe([menu](bool on) { menu->SoundToogle(on); });
    links.Exit = MakeButton(start, "Exit", "EXIT", {0, 0}, {120, 60}, {180, 60}, [menu] {
                     menu->ButtonSureExit();
                 })->gameObject();
    // Bottom right, clear of the coin; for the keys it stands between the exit and Share, and the
    // exit stays the one the keys reach first from the cartridges.
    Button* construction = MakeButton(start, "Construction", "CONSTRUCTION", {1, 0}, {-280, 60}, {220, 60},
                                      [] { SceneManager::LoadScene(OwnLevel::kEditorScene); });
    LocaliseLabel(construction->gameObject()->GetChild(0)->GetComponent<Text>(), "Construction");
    links.Construction = construction->gameObject();

    GameObject* question = Window(start, "Quit Question", {520, 260}, true);
    links.ExitFromGame = question->parent();
    question->parent()->AddComponent<ExitScript>();
    LocaliseLabel(Label(question, "Question", "Quit Mirello?", 34, {0.5f, 1}, {460, 80}, {0, -70}), "QuitQuestion");
    Answers(
        question, [menu] { menu->ButtonReturnToGame(); }, [menu] { menu->ButtonExitGame(); });
}

// Black over everything while a scene comes in; it clears in 0.8 s.
void BuildFader() {
    GameObject* root = GameObject::Create("Scene Fader");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = 100;
    root->AddComponent<RectTransform>()->Stretch();
    auto* image = FullScreen(root, "Fade")->AddComponent<Image>();
    image->color = {0, 0, 0, 1};
    image->raycastTarget = false;
    root->AddComponent<SceneFader>()->Wire({.fadeOutUIImage = image});
}
}  // namespace

MenuScreens BuildMenuScreens(const BattleControls& controls) {
    MenuScreens screens;
    GameObject* root = GameObject::Create("Menus");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = 20;
    canvas->fitInside = true;  // every panel whole at every window shape
    root->AddComponent<RectTransform>()->Stretch();

    // The backdrop lets pointers through: the menu button beside it stays in reach.
    screens.menuBackground = FullScreen(root, "Menu Background");
    auto* shade = screens.menuBackground->AddComponent<Image>();
    shade->color = {0.03f, 0.04f, 0.06f, 0.88f};
    shade->raycastTarget = false;
    screens.menuBackground->SetActive(false);
    // The battle screen's controls do not show through the menus; the menu button stays where it
    // opens or closes something.
    auto* cover = screens.menuBackground->AddComponent<MenuCover>();

    auto* menu = GameObject::Create("In-game Menu")->AddComponent<MenuNavigate>();
    screens.navigate = menu;
    MenuNavigateLinks& links = screens.navigateLinks;
    links.menuBackground = screens.menuBackground;
    BuildStartMenu(root, screens);
    cover->Wire(
        {.covered = {controls.joystick->gameObject(), controls.fire->gameObject(), controls.fireTillEnd->gameObject(),
                     controls.pauseButton->gameObject(), controls.pause->pauseSprite},
         .startMenuOnly = {controls.menuButton->gameObject()},
         .menuWordUI = screens.menuWordUI});
    BuildLevelChoice(root, menu, screens);
    BuildChooser(root, menu, screens);
    BuildInGameMenu(root, menu, links);
    links.menuWordUI = screens.menuWordUI;
    links.menuChangeLevel = screens.menuChangeLevel;
    links.ButtonsForPeople = screens.ButtonsForPeople;

    links.scriptPause = controls.pause;
    links.scriptJoystick = controls.joystick;
    links.PauseButton = controls.pauseButton;
    links.MenuButton = controls.menuButton;
    if (controls.menuButton) controls.menuButton->onClick.Subscribe([menu] { menu->MenuClicked(); });
    links.Fire = controls.fire;
    links.FireTILLENDOFTIMES = controls.fireTillEnd;
    links.canvas = controls.stickSide;
    if (controls.fire) links.FireButton1 = controls.fire->gameObject();
    if (controls.fireTillEnd) links.FireButton2 = controls.fireTillEnd->gameObject();
    if (controls.pause) links.pauseSprite = controls.pause->pauseSprite;

    // The frame around the screen, over the field and under the controls.
    GameObject* frameRoot = GameObject::Create("Screen Frame");
    auto* frameCanvas = frameRoot->AddComponent<Canvas>();
    frameCanvas->referenceResolution = {1280, 720};
    frameCanvas->sortingOrder = 5;
    frameRoot->AddComponent<RectTransform>()->Stretch();
    links.PixoraScreen = FullScreen(frameRoot, "PixoraScreen")->AddComponent<Image>(menu->PixoraScreenStandart);
    links.PixoraScreen->raycastTarget = false;
    // Off: the picture is stretched over the whole screen, and its opaque sides (a fifth of the
    // width each) would hide the side panel, which is drawn in the world under every canvas, at any
    // aspect. The layouts still swap its picture.
    links.PixoraScreen->SetEnabled(false);

    BuildFader();
    return screens;
}

void ConnectMenus(const MenuScreens& menus, GameObject* camera, GameObject* field, const LevelScreens& screens) {
    MenuNavigate* menu = menus.navigate;
    MenuNavigateLinks links = menus.navigateLinks;
    links.menuADS = screens.adsMenu;
    links.Loading = screens.Loading;
    links.scoreScreen = screens.scoreScreen;
    links.gameOverScreen = screens.gameOverScreen;
    links.gameoverSprite = screens.gameOverSprite;
    links.recordScreen = screens.highScore;
    InitializeMenuLinks startLinks = menus.startMenuLinks;
    for (int i = 0; i < menus.menuWordUI->childCount(); ++i)
        if (GameObject* child = menus.menuWordUI->GetChild(i); child->name == "MenuCoin") startLinks.MenuCoin = child;
    menus.startMenu->Wire(startLinks);
    links.mainCameraLook = camera;
    for (int i = 0; i < field->childCount(); ++i) {
        GameObject* child = field->GetChild(i);
        auto* hud = child->GetComponent<InterfaceLevelsNDLifes>();
        if (!hud) continue;
        links.interfacePos = child;
        for (auto [button, label] : menus.levelButtons)
            button->onClick.Subscribe([hud, label = label] { hud->ButtonClick(label); });
    }
    menu->Wire(links);
}

}  // namespace mirello
