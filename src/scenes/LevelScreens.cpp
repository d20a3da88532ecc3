#include "scenes/LevelScreens.hpp"

#include <functional>
#include <string>

#include "game/map/Loader.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameOver.hpp"
#include "game/state/GameOverSprite.hpp"
#include "game/state/HiScore.hpp"
#include "game/state/ScreenScore.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BlockCatalogue.hpp"
#include "scenes/SceneText.hpp"
#include "screentext/ADSLocalisation.hpp"
#include "screentext/LocalisedFont.hpp"

namespace mirello {
namespace {
constexpr Color kInk{0.98f, 0.98f, 0.96f, 1};
constexpr Color kNight{0.05f, 0.055f, 0.08f, 1};
constexpr Color kCurtain{0.39f, 0.41f, 0.45f, 1};
constexpr Color kGold{0.93f, 0.64f, 0.17f, 1};
constexpr Color kBrickRed{0.73f, 0.35f, 0.2f, 1};
constexpr float kHintMargin = 40;
// A curtain bar's height as a share of the screen's: 65 of 720, which the bars' full scale of
// about 5.6 takes just past the middle.
constexpr float kCurtainShare = 65.0f / 720.0f;

GameObject* CanvasRoot(const std::string& name, int order) {
    GameObject* root = GameObject::Create(name);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = order;
    canvas->fitInside = true;  // every screen whole at every window shape
    root->AddComponent<RectTransform>()->Stretch();
    return root;
}

// Call it before adding anything else to the canvas: siblings made later draw over it, while an
// opaque backdrop made last would cover them.
Image* Backdrop(GameObject* parent, Color colour) {
    GameObject* o = GameObject::Create("Backdrop", parent);
    o->AddComponent<RectTransform>()->Stretch();
    auto* image = o->AddComponent<Image>("");
    image->color = colour;
    return image;
}

// A label placed by its centre from the top-centre of its parent.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 centre, float size,
            Color colour = kInk, TextAnchor alignment = TextAnchor::MiddleCenter, float width = 400) {
    // The box is one and a half times the font size high, so size 36 gets 54 units. Offsets count
    // from the top edge, so y is negative downwards and -360 is the middle of a 720-high canvas.
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 1}, {width, size * 1.5f}, centre);
    auto* label = o->AddComponent<Text>(text, size);
    label->color = colour;
    label->alignment = alignment;
    return label;
}

// A label showing the table's entry `name`; a long translation shrinks to its box.
Text* Localised(Text* label, const std::string& name) {
    label->shrinkToFit = true;
    LocaliseLabel(label, name);
    return label;
}

// A label whose text a screen writes from the table: the language's font, and room for long texts.
Text* Written(Text* label) {
    label->shrinkToFit = true;
    label->gameObject()->AddComponent<LocalisedFont>()->AdditionalSettingForUIText = LabelFonts();
    return label;
}

// Each sound gets a child object with its own source, so one screen can hold several clips without
// swapping them. `clip` is a name inside the Sounds folder.
AudioSource* Sound(GameObject* parent, const std::string& name, const std::string& clip) {
    GameObject* o = GameObject::Create(name, parent);
    auto* source = o->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Load("Sounds/" + clip));
    return source;
}

// The start screen: the level number between two bars that close and open like curtains.
void BuildStartScreen(LevelScreens& screens) {
    GameObject* root = CanvasRoot("Start Level", 30);
    screens.StartLevel = root;
    // Each bar grows from its edge: at full scale the two meet in the middle of the screen. A bar
    // spans the screen's width and a share of its height, so they close at every window shape.
    auto bar = [&](const char* name, float edge) {
        GameObject* o = GameObject::Create(name, root);
        auto* rect = o->AddComponent<RectTransform>();
        rect->Place({0.5f, edge}, {}, {}, {0.5f, edge});
        rect->anchorMin = {0, edge == 1 ? 1 - kCurtainShare : 0};
        rect->anchorMax = {1, edge == 1 ? 1 : kCurtainShare};
        o->AddComponent<Image>("")->color = kCurtain;
        o->transform().SetLocalScale({5.75f, 0, 1});
        return o->GetComponent<RectTransform>();
    };
    screens.Upper = bar("Upper", 1);
    screens.Bottom = bar("Bottom", 0);
    screens.levelLabel = Written(Label(root, "Level Label", "", {0, -360}, 56));  // "Level" and the number
    // The controls and the aim in one line under the number, for whoever starts a world for the
    // first time; as wide as the screen allows, so a narrow window shrinks it rather than cuts it.
    GameObject* hint = GameObject::Create("Newcomer Hint", root);
    auto* hintRect = hint->AddComponent<RectTransform>();
    hintRect->anchorMin = {0, 1};
    hintRect->anchorMax = {1, 1};
    hintRect->sizeDelta = {-2 * kHintMargin, 44};
    hintRect->anchoredPosition = {0, -437};
    auto* hintText = hint->AddComponent<Text>("", 30);
    hintText->color = kInk;
    Localised(hintText, "NewcomerHint");
    screens.newcomerHint = hint;
    screens.GameStartSound = Sound(root, "Sound - GameStart", "jingle_level_start");
}

// The offer of one more life for a rewarded video, over the frozen field.
void BuildOffer(LevelScreens& screens, GameLevelProgress* progress) {
    GameObject* root = CanvasRoot("Extra Life Offer", 40);
    Backdrop(root, {0, 0, 0, 0.6f});
    GameObject* panel = GameObject::Create("Panel", root);
    panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {640, 300});
    panel->AddComponent<Image>("")->color = kNight;
    auto* texts = root->AddComponent<ADSLocalisation>();
    Localised(Label(panel, "Question", "One more life?", {0, -60}, 40, kGold, TextAnchor::MiddleCenter, 600),
              "ExtraLife");
    Text* offer = Written(Label(panel, "Offer", "WatchADS", {0, -120}, 28, kInk, TextAnchor::MiddleCenter, 600));
    auto button = [&](const char* name, const char* caption, float x, void (GameLevelProgress::*answer)()) {
        GameObject* o = GameObject::Create(name, panel);
        o->AddComponent<RectTransform>()->Place({0.5f, 0}, {200, 72}, {x, 70});
        auto* image = o->AddComponent<Image>("button");
        auto* b = o->AddComponent<Button>();
        b->targetGraphic = image;
        b->onClick.Subscribe([progress, answer] { (progress->*answer)(); });
        GameObject* text = GameObject::Create("Caption", o);
        text->AddComponent<RectTransform>()->Stretch();
        auto* label = text->AddComponent<Text>(caption, 32);
        label->color = kNight;
        return Written(label);
    };
    Text* yes = button("AdsYesButton", "Yes", -130, &GameLevelProgress::adsYes);
    texts->Wire(
        {.adsYesBtn = yes, .adsNoBtn = button("AdsNoButton", "No", 130, &GameLevelProgress::adsNo), .adsMenu = offer});
    root->SetActive(false);
    screens.adsMenu = root;
}

// A row of the score screen: its count (the first text under it), the enemy's picture and its
// points, beside each other.
GameObject* ScoreRow(GameObject* parent, int kind, float top, Text** points) {
    // Indexed by kind - 1, so `kind` must be 1 to 4; there is no range check.
    static const char* kEnemies[4] = {"enemy_light_up_0", "enemy_fast_up_0", "enemy_heavy_up_0", "enemy_armoured_up_0"};
    GameObject* row = GameObject::Create("Kind " + std::to_string(kind), parent);
    // `top` measures down to the middle of the row: 200 gives a row from 168 to 232, and the next
    // one at 280 starts at 248.
    row->AddComponent<RectTransform>()->Place({0.5f, 1}, {700, 64}, {0, -top});
    GameObject* canvas = GameObject::Create("Row", row);
    canvas->AddComponent<RectTransform>()->Stretch();
    // Right edges line up: the points at -130, the count at 100; the picture beside the count.
    Label(canvas, "Count", "0", {50, -32}, 36, kInk, TextAnchor::MiddleRight, 100);
    GameObject* picture = GameObject::Create("Enemy", canvas);
    picture->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {56, 56}, {160, 0});
    picture->AddComponent<Image>(kEnemies[kind - 1])->preserveAspect = true;
    *points = Label(canvas, "Points", "0", {-230, -32}, 36, kInk, TextAnchor::MiddleRight, 200);
    // Its box runs from -120 to -20, so the left-aligned text starts 10 units after the right edge
    // of the points.
    Localised(Label(canvas, "Pts", "PTS", {-70, -32}, 28, kGold, TextAnchor::MiddleLeft, 100), "Pts");
    row->SetActive(false);
    return row;
}

// A captioned number: the number is the first text under it. `underCounts` lines it up with the
// rows' counts.
GameObject* Figure(GameObject* parent, const std::string& name, const std::string& caption, float top,
                   Color captionColour, bool underCounts = false) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 1}, {700, 56}, {0, -top});
    GameObject* canvas = GameObject::Create("Row", o);
    canvas->AddComponent<RectTransform>()->Stretch();
    // The caption ends left of the middle, the number starts right of it.
    if (underCounts)
        Label(canvas, "Value", "", {50, -28}, 36, kInk, TextAnchor::MiddleRight, 100);
    else
        Label(canvas, "Value", "", {170, -28}, 36, kInk, TextAnchor::MiddleLeft, 300);
    // Must come after the value, or the caption would be the first text found under the figure.
    // `caption` is both the initial text and the name of the table entry. The box ends at -20; a
    // left-aligned value starts at 20.
    Localised(Label(canvas, "Caption", caption, {-170, -28}, 32, captionColour, TextAnchor::MiddleRight, 300), caption);
    return o;
}

// The score screen's own parts; the screens it hands over to are wired once all stand.
ScreenScoreLinks BuildScoreScreen(LevelScreens& screens, GameObject* sidePanel) {
    GameObject* root = CanvasRoot("Score Screen", 25);
    Backdrop(root, kNight);
    screens.score = root->AddComponent<ScreenScore>();
    ScreenScoreLinks links;
    links.HiScore = Figure(root, "Hi Score", "HiScore", 40, kBrickRed)->GetComponentInChildren<Text>();
    links.AllScore = Figure(root, "All Score", "GameScore", 110, kGold);
    links.AllScore->SetActive(false);
    links.FirstAIDead = ScoreRow(root, 1, 200, &links.FAIPts);
    links.SecondAIDead = ScoreRow(root, 2, 280, &links.SAIPts);
    links.ThirdAIDead = ScoreRow(root, 3, 360, &links.TAIPts);
    links.FourthAIDead = ScoreRow(root, 4, 440, &links.FrthAIPts);
    GameObject* line = GameObject::Create("Line", root);
    line->AddComponent<RectTransform>()->Place({0.5f, 1}, {360, 4}, {40, -520});
    line->AddComponent<Image>("")->color = kInk;
    links.AllAIDead = Figure(root, "All AI Dead", "Total", 550, kInk, true);
    links.Interface = sidePanel;
    links.soundScore = Sound(root, "Sound - Score", "score_tick");
    root->SetActive(false);
    screens.scoreScreen = root;
    return links;
}

// The game-over and high-score screens; the loading overlay is wired once it stands.
GameOverLinks BuildGameOverScreens(LevelScreens& screens, const std::function<void()>& showFull) {
    static const auto catalogue = CaptionCatalogue();
    GameObject* over = GameObject::Create("Game Over Screen");
    auto* gameOver = over->AddComponent<GameOver>();
    auto* loader = over->AddComponent<Loader>();
    loader->Wire({.blocks = catalogue});
    AudioSource* jingle = Sound(over, "Sound - GameOver", "jingle_game_over");
    AudioSource* recordJingle = Sound(over, "Sound - HighScore", "jingle_new_record");
    over->SetActive(false);

    // The record under its caption, in the empty lower third of the caption's picture.
    GameObject* high = CanvasRoot("High Score Screen", 26);
    auto* hiScore = high->AddComponent<HiScore>();
    auto* highLoader = high->AddComponent<Loader>();
    highLoader->Wire({.blocks = catalogue});
    hiScore->Wire(
        {.loader = highLoader, .Score = Label(high, "Score", "", {0, -560}, 64, kGold, TextAnchor::MiddleCenter, 600)});
    high->SetActive(false);
    screens.gameOverScreen = over;
    screens.gameOver = gameOver;
    screens.highScore = high;
    return {.loader = loader,
            .ScreenScore = screens.scoreScreen,
            .HighScore = high,
            .gameOver = jingle,
            .SoundHighScore = recordJingle,
            .showFull = showFull};
}

// Below the field until a lost game makes it rise over the middle of the field.
GameObject* BuildRisingCaption() {
    GameObject* o = GameObject::Create("Game Over Sprite");
    // Worked back from the end point: starting at (416, 420) less the shift and the rise, a move
    // by exactly those amounts ends at (416, 420). Changing either constant moves the start, not
    // the end.
    o->transform().SetPosition({26 * 16 - GameOverSprite::kShiftRight, 420 - GameOverSprite::kRise, 0});
    o->transform().SetLocalScale({2, 2, 1});
    // This is a sprite in the world, not on a canvas, so 80 ranks it among the other sprites.
    o->AddComponent<SpriteRenderer>("caption_game_over")->sortingOrder = 80;
    o->AddComponent<GameOverSprite>();
    return o;
}

// Opaque and ordered above the other canvases built here, so it covers whichever of them is still
// showing.
GameObject* BuildLoading() {
    GameObject* root = CanvasRoot("Loading", 60);
    Backdrop(root, kNight);
    Localised(Label(root, "Caption", "Loading...", {0, -360}, 44), "Loading");
    root->SetActive(false);
    return root;
}
}  // namespace

LevelScreens BuildLevelScreens(GameLevelProgress* progress, GameObject* sidePanel,
                               const std::function<void()>& showFull) {
    LevelScreens screens;
    BuildStartScreen(screens);
    BuildOffer(screens, progress);
    ScreenScoreLinks score = BuildScoreScreen(screens, sidePanel);
    GameOverLinks gameOver = BuildGameOverScreens(screens, showFull);
    screens.gameOverSprite = BuildRisingCaption();
    screens.Loading = BuildLoading();
    score.GameOverScreen = screens.gameOverScreen;
    score.Loading = gameOver.Loading = screens.Loading;
    score.showFull = showFull;
    screens.score->Wire(score);
    screens.gameOver->Wire(gameOver);
    return screens;
}

}  // namespace mirello
