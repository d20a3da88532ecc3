#include "scenes/Cartridges.hpp"

#include <array>
#include <string>

#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStart.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FocusRows.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "ui/worlds/CameraOnCartridge.hpp"
#include "ui/worlds/CartridgeKeys.hpp"
#include "ui/worlds/CartridgeMove.hpp"
#include "ui/worlds/ParkedOutOfSight.hpp"
#include "ui/worlds/ShelfAway.hpp"
#include "ui/worlds/WaitTillCameraOnCartridge.hpp"
#include "ui/worlds/WorldChoosen.hpp"
#include "ui/worlds/WorldLabels.hpp"

namespace mirello {
namespace {
const std::array<std::string, 5> kNames{"CLASSIC", "BONUS 2", "BONUS 3", "BONUS 4", "BONUS 5"};

// The cartridge picture of a world's name.
std::string PictureOf(const std::string& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return "cartridge_" + std::to_string(i + 1);
    return "cartridge_1";
}

// Carousel units: one cartridge art pixel is five of them.
constexpr float kArt = 5;
constexpr Vec2 kCartridgeSize{64 * kArt, 72 * kArt};

GameObject* Element(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, size, at);
    return o;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 size, Vec2 at, float fontSize,
            Color colour) {
    auto* label = Element(parent, name, size, at)->AddComponent<Text>(text, fontSize);
    label->color = colour;
    label->raycastTarget = false;
    return label;
}

Animator* ArrowLook(GameObject* arrow, const std::string& facing, int spentAt) {
    auto* animator = arrow->AddComponent<Animator>();
    animator->AddInteger("currCart", CartridgeMove::currCartridge);
    animator->AddState(Animator::State::Named("spent").If("currCart", spentAt).Still("arrow_spent_" + facing));
    animator->AddState(Animator::State::Named("ready").Still("arrow_" + facing));
    return animator;
}

CarouselKeys BuildCarousel(GameObject* menuWordUI, GameStart* gameStart) {
    // The row is laid out in its own units, shrunk to the screen: ±570 are the side places.
    // A little below the middle: the share button and the title keep the top.
    GameObject* row = Element(menuWordUI, "Carousel", {2133, 1200}, {0, -30});
    row->transform().SetLocalScale({0.6f, 0.6f, 1});
    auto* move = row->AddComponent<CartridgeMove>();
    auto* keys = row->AddComponent<CartridgeKeys>();
    CarouselKeys carousel;
    carousel.keys = keys;
    auto* rows = row->AddComponent<FocusRows>();
    rows->rows = [keys] { return keys->Rows(); };
    rows->start = [keys] { return keys->Start(); };
    rows->step = [keys](Selectable* from, int side, Selectable** to) { return keys->Step(from, side, to); };
    // Under the start menu's title, clear of the cartridges' tops (161 + 180).
    Label(row, "Carousel Title", "SELECT CARTRIDGE", {1400, 80}, {0, 405}, 66, {1, 0.86f, 0.4f, 1});

    CartridgeMoveLinks places;
    RectTransform** cartridges[5] = {&places.frstC, &places.scndC, &places.thrdC, &places.frthC, &places.ffthC};
    RectTransform** companions[5] = {&places.frstCR, &places.scndCR, &places.thrdCR, &places.frthCR, &places.ffthCR};
    for (int i = 0; i < 5; ++i) {
        const std::string digit = std::to_string(i + 1);
        // Authored where the first position of the row puts them; a later position slides from here.
        const float x = CartridgeMove::TargetX(1, i);
        GameObject* cartridge = Element(row, "Cartridge" + digit, kCartridgeSize, {x, CartridgeMove::kCartridgeY});
        auto* picture = cartridge->AddComponent<Image>("cartridge_" + digit);
        auto* button = cartridge->AddComponent<Button>();
        button->targetGraphic = picture;
        button->onClick.Subscribe([gameStart, digit] {
            if (gameStart) gameStart->OnPressSelectWord(digit);
        });
        carousel.links.cartridges[static_cast<size_t>(i)] = button;
        // The name on the sticker's pale field.
        Label(cartridge, "Name", kNames[static_cast<size_t>(i)], {44 * kArt, 14 * kArt}, {0, -5 * kArt}, 50,
              {0.09f, 0.1f, 0.13f, 1});
        *cartridges[i] = cartridge->GetComponent<RectTransform>();

        GameObject* caption =
            Element(row, "Cartridge" + digit + " Caption", {520, 120}, {x, CartridgeMove::kCompanionY});
        auto* plate = caption->AddComponent<Image>("panel");
        plate->type = ImageType::Sliced;
        plate->border = {8, 8, 8, 8};
        plate->borderScale = 3;
        plate->raycastTarget = false;
        Text* name = Label(caption, "Name", kNames[static_cast<size_t>(i)], {480, 100}, {}, 58, {1, 1, 1, 1});
        // The sticker already names the world, and the start menu's record sits down here: the
        // companion slides along unseen.
        plate->SetEnabled(false);
        name->gameObject()->SetActive(false);
        *companions[i] = caption->GetComponent<RectTransform>();
    }

    auto arrow = [&](const char* name, const std::string& facing, float x, int spentAt,
                     void (CartridgeMove::*clicked)()) {
        GameObject* o = Element(row, name, {160, 160}, {x, CartridgeMove::kCartridgeY});
        auto* picture = o->AddComponent<Image>("arrow_" + facing);
        auto* button = o->AddComponent<Button>();
        button->targetGraphic = picture;
        button->disabledColor = button->normalColor;  // spent, it shows its own picture
        button->onClick.Subscribe([move, clicked] { (move->*clicked)(); });
        return std::pair{button, ArrowLook(o, facing, spentAt)};
    };
    // Just outside the side cartridges (570 + 160), so a 4:3 screen still shows them.
    auto [left, leftLook] = arrow("LeftArrow", "left", -830, 1, &CartridgeMove::LArrowClicked);
    auto [right, rightLook] = arrow("RightArrow", "right", 830, 3, &CartridgeMove::RArrowClicked);
    ParkedOutOfSightLinks parked;
    for (RectTransform** cartridge : cartridges) parked.items.push_back(*cartridge);
    row->AddComponent<ParkedOutOfSight>()->Wire(parked);
    places.rightArrow = rightLook;
    places.leftArrow = leftLook;
    move->Wire(places);
    carousel.links.leftArrow = left;
    carousel.links.rightArrow = right;
    return carousel;
}

// The drop: a shelf of three cartridges high above the field, whose middle one falls into place
// while the cartridge camera rides down with it, then glides down to the main view.
void BuildDrop(GameObject* menuChangeLevel, Pause* scriptPause, Camera* mainCam) {
    GameObject* mainObject = mainCam->gameObject();
    const Vec3 view = mainObject->transform().position();
    const float shelfY = view.y + CameraOnCartridge::kDropEnd;
    constexpr float kFall = 600;  // twelve frames of the drop
    constexpr float kSpacing = 300;

    // The authored labels: the first world's row. A world of "1" to "5" names them afresh; the
    // pictures follow the names the world gives.
    std::array<std::string, 3> names{"BONUS 2", "CLASSIC", "BONUS 3"};
    if (auto labels = WorldLabels(GameLevelProgress::currWorld)) names = *labels;

    GameObject* shelf = GameObject::Create("Cartridge Shelf");
    shelf->transform().SetPosition({view.x, shelfY, 0});
    GameObject* plank = GameObject::Create("Shelf", shelf);
    plank->transform().SetLocalPosition({0, -170, 0});
    plank->transform().SetLocalScale({28, 4, 1});
    plank->AddComponent<SpriteRenderer>("cartridge_shelf")->sortingOrder = 70;

    TextMesh* labels[3] = {};
    GameObject* dropping = nullptr;
    for (int i = 0; i < 3; ++i) {
        GameObject* cartridge = GameObject::Create(i == 1 ? "Dropping Cartridge" : "Shelf Cartridge", shelf);
        cartridge->transform().SetLocalPosition({(i - 1) * kSpacing, i == 1 ? kFall : 0, i == 1 ? 100.0f : 0.0f});
        cartridge->transform().SetLocalScale({1.5f, 1.5f, 1});
        cartridge->AddComponent<SpriteRenderer>(PictureOf(names[static_cast<size_t>(i)]))->sortingOrder = 71;
        GameObject* label = GameObject::Create("Label", cartridge);
        label->transform().SetLocalPosition({0, -10, 0});
        labels[i] = label->AddComponent<TextMesh>(names[static_cast<size_t>(i)], 22);
        labels[i]->color = {0.09f, 0.1f, 0.13f, 1};
        labels[i]->sortingOrder = 72;
        if (i == 1) dropping = cartridge;
    }

    GameObject* light = GameObject::Create("Cartridge Light", shelf);
    light->transform().SetLocalPosition({0, -170, 0});
    light->transform().SetLocalScale({2, 2, 1});
    light->AddComponent<SpriteRenderer>("cartridge_light_off")->sortingOrder = 73;
    light->AddComponent<SpriteAnimator>();
    auto* blink = light->AddComponent<Animator>();
    blink->AddState(Animator::State::Named("on").Play("cartridge_light"));
    blink->SetEnabled(false);

    GameObject* camObject = GameObject::Create("Cartridge Camera");
    camObject->transform().SetPosition({view.x, shelfY + kFall, 0});
    auto* cartridgeCam = camObject->AddComponent<Camera>();
    cartridgeCam->orthographicSize = 170;
    cartridgeCam->viewport = {0, 0.3f, 1, 0.4f};
    cartridgeCam->backgroundColor = {26, 20, 44, 255};
    cartridgeCam->depth = 1;
    camObject->SetActive(false);
    shelf->AddComponent<ShelfAway>()->Wire({.cartridgeView = camObject, .light = light});

    GameObject* script = GameObject::Create("Cartridge Script");
    script->AddComponent<CameraOnCartridge>()->Wire(
        {.mainCam = mainCam, .forCartridge = cartridgeCam, .Cartridge = dropping});
    script->SetActive(false);

    // Starts with the level choice, each time the scene opens on it.
    GameObject* start = GameObject::Create("Cartridge Drop", menuChangeLevel);
    start->AddComponent<WaitTillCameraOnCartridge>()->Wire({.frstC = labels[0],
                                                            .scndC = labels[1],
                                                            .thrdC = labels[2],
                                                            .ScriptCartridge = script,
                                                            .AnimatorObject = light,
                                                            .mainCam = mainObject,
                                                            .CartridgeCam = camObject,
                                                            .scriptPause = scriptPause});
}

// The chosen world's row along the top of the level choice.
void BuildChosenWorld(GameObject* menuChangeLevel) {
    GameObject* strip = GameObject::Create("Chosen World", menuChangeLevel);
    strip->AddComponent<RectTransform>()->Place({0.5f, 1}, {900, 44}, {0, -26});
    auto* chosen = strip->AddComponent<WorldChoosen>();
    Text* left = Label(strip, "Left", "BONUS 2", {260, 40}, {-300, 0}, 24, {0.6f, 0.64f, 0.7f, 1});
    Text* middle = Label(strip, "Middle", "CLASSIC", {300, 44}, {0, 0}, 32, {1, 0.86f, 0.4f, 1});
    chosen->Wire({.fstC = left,
                  .sndC = middle,
                  .trdC = Label(strip, "Right", "BONUS 3", {260, 40}, {300, 0}, 24, {0.6f, 0.64f, 0.7f, 1})});
}
}  // namespace

void ConnectCarouselKeys(CarouselKeys carousel, const WorldChoiceControls& controls) {
    if (!carousel.keys) return;
    carousel.links.sound = controls.sound;
    carousel.links.moreGames = controls.moreGames;
    carousel.links.quit = controls.quit;
    carousel.links.construction = controls.construction;
    carousel.links.share = controls.share;
    carousel.keys->Wire(carousel.links);
}

CarouselKeys BuildCartridges(GameObject* menuWordUI, GameObject* menuChangeLevel, Pause* scriptPause, Camera* mainCam,
                             GameStart* gameStart) {
    CarouselKeys carousel;
    if (menuWordUI) carousel = BuildCarousel(menuWordUI, gameStart);
    if (!menuChangeLevel) return carousel;
    BuildChosenWorld(menuChangeLevel);
    // The drop belongs to the loads that open on the level choice; the in-game menu's change of
    // level shows the same panel over a paused level, which must stay as it is.
    if (mainCam && GameLevelProgress::WordSelected && !GameLevelProgress::LevelSelected)
        BuildDrop(menuChangeLevel, scriptPause, mainCam);
    return carousel;
}

}  // namespace mirello
