/*
 * Builds a scene for looking over the art and hearing the sounds. The sprite atlas is read into a
 * list of items, which are laid out in rows in the world, animations running and other sprites
 * still. The sound files found in the asset roots become audio sources on a board that reads the
 * keyboard every frame, with a legend beside the art. A canvas panel in the lower right corner
 * holds working controls. The parts share no state, but the layout constants and the camera's size
 * must agree for everything to fit the view.
 */
#include "scenes/ShowcaseScene.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace mirello {
namespace {
constexpr float kGap = 10;
// World units with the origin in the middle of the view. The camera shows 540 units above and
// below it, so the top row starts at 496, 44 units under the edge, which leaves room for the
// title.
constexpr float kLeft = -952;
constexpr float kRight = 500;  // the sound legend stands to the right
constexpr float kTop = 540 - 44;
// World units per atlas pixel: a 16-pixel sprite is laid out 32 units wide.
constexpr float kArtPixel = 2;

// Keys that play the sounds, in the order of the sound list.
constexpr const char* kSoundKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Q",
                                      "E", "R", "T", "Y", "U", "I", "O", "P", "F", "G", "H"};

// The set sorts the names and merges a sound present in several roots. Keys are dealt out in this
// order, so a new sound moves the keys of those after it. A root whose "Sounds" folder can't be
// opened sets the error code and adds nothing.
std::vector<std::string> SoundNames() {
    std::set<std::string> names;
    for (auto& root : Assets().Roots()) {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(root / "Sounds", ec))
            if (entry.path().extension() == ".wav") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

// Plays a sound when its key goes down; looping sounds start and stop on their key.
// The board's sounds, one source and name for each key.
struct SoundBoardLinks {
    // Both may be empty: a data folder without sounds gives a board without keys.
    std::vector<std::string> names;
    // Runs in step with names: sources[i] plays names[i].
    std::vector<AudioSource*> sources;

    // Nothing is required, because empty lists are a valid board.
    void Require(LinkCheck&) const {}
};

class SoundBoard : public Linked<Component, SoundBoardLinks> {
public:
    void Update() override {
        // The smaller count keeps the index inside both the key table and the lists.
        size_t count = std::min(names.size(), std::size(kSoundKeys));
        for (size_t i = 0; i < count; ++i) {
            if (!Input::GetKeyDown(kSoundKeys[i])) continue;
            AudioSource* s = sources[i];
            // A looping sound would never end by itself, so its key works as a switch; other
            // sounds are started anew on every press.
            if (s->loop) {
                s->isPlaying() ? s->Stop() : s->Play();
            } else {
                s->PlayOneShot(s->clip());
            }
            Log::Debug("showcase: " + names[i]);
        }
    }
};

// A rectangle placed from its parent's top-left corner (x right, top down), in canvas units.
RectTransform* Box(GameObject* parent, const std::string& name, float x, float top, float w, float h) {
    auto* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    // Anchor and pivot are both the top-left corner, and y grows upwards, so a distance of 44 from
    // the top becomes -44.
    r->Place({0, 1}, {w, h}, {x, -top}, {0, 1});
    return r;
}

Text* Caption(GameObject* parent, const std::string& name, float x, float top, float w, float h,
              const std::string& text, float size = 18) {
    auto* t = Box(parent, name, x, top, w, h)->gameObject()->AddComponent<Text>(text, size);
    // Captions lie over buttons and must not catch the pointer meant for them.
    t->raycastTarget = false;
    return t;
}

// One of every control, working: the button counts its clicks, the toggle hides the counter, the
// slider fades the whole panel through its canvas group.
void BuildControlPanel() {
    GameObject* canvasObject = GameObject::Create("Showcase Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvasObject->AddComponent<RectTransform>()->Stretch();

    // The panel ends at 900 + 370 = 1270 and 430 + 280 = 710, so on the 1280 by 720 canvas it
    // keeps 10 units from the right and bottom edges.
    auto* panelRect = Box(canvasObject, "Control Panel", 900, 430, 370, 280);
    auto* panel = panelRect->gameObject()->AddComponent<Image>("panel");
    panel->type = ImageType::Sliced;
    auto* group = panelRect->gameObject()->AddComponent<CanvasGroup>();
    GameObject* p = panelRect->gameObject();
    Caption(p, "Panel Title", 0, 8, 380, 28, "Controls", 20);

    auto* buttonImage = Box(p, "Click Button", 20, 44, 160, 44)->gameObject()->AddComponent<Image>("button");
    buttonImage->type = ImageType::Sliced;
    auto* button = buttonImage->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::SpriteSwap;
    button->targetGraphic = buttonImage;
    button->pressedSprite = "button_pressed";
    button->disabledSprite = "button_disabled";
    Caption(buttonImage->gameObject(), "Click Label", 0, 0, 160, 44, "Press");
    Text* counter = Caption(p, "Click Count", 196, 44, 170, 44, "clicks: 0");
    // The count must outlive this function, so the click handler holds it through a shared
    // pointer; copies of the handler would still share one count.
    auto clicks = std::make_shared<int>(0);
    button->onClick.Subscribe([counter, clicks] { counter->text = "clicks: " + std::to_string(++*clicks); });

    auto* offImage = Box(p, "Disabled Button", 20, 100, 160, 44)->gameObject()->AddComponent<Image>("button");
    offImage->type = ImageType::Sliced;
    auto* off = offImage->gameObject()->AddComponent<Button>();
    off->transition = Selectable::Transition::SpriteSwap;
    off->targetGraphic = offImage;
    off->disabledSprite = "button_disabled";
    off->interactable = false;
    Caption(offImage->gameObject(), "Disabled Label", 0, 0, 160, 44, "Disabled");

    auto* toggleBack = Box(p, "Counter Toggle", 20, 160, 40, 40)->gameObject()->AddComponent<Image>("toggle_off");
    auto* toggle = toggleBack->gameObject()->AddComponent<Toggle>();
    auto* tick =
        Box(toggleBack->gameObject(), "Toggle On", 0, 0, 40, 40)->gameObject()->AddComponent<Image>("toggle_on");
    tick->raycastTarget = false;
    toggle->graphic = tick;
    // Matches the counter, which starts visible; the handler is added afterwards and has nothing
    // to do yet.
    toggle->SetIsOnWithoutNotify(true);
    // Hides the text alone. The button goes on counting meanwhile, and the current number shows
    // when the toggle is turned on again.
    toggle->onValueChanged.Subscribe([counter](bool on) { counter->SetEnabled(on); });
    Caption(p, "Toggle Label", 70, 160, 290, 40, "show the click count");

    auto* track = Box(p, "Fade Slider", 20, 224, 220, 24)->gameObject()->AddComponent<Image>("slider_track");
    track->type = ImageType::Sliced;
    auto* slider = track->gameObject()->AddComponent<Slider>();
    auto* handle = Box(track->gameObject(), "Slider Knob", 0, 0, 24, 24);
    // The knob lets the pointer through to the track, which carries the slider.
    handle->gameObject()->AddComponent<Image>("slider_knob")->raycastTarget = false;
    slider->handleRect = handle;
    // The slider sits inside the group it fades, so the lower limit keeps it visible enough to be
    // turned up again.
    slider->minValue = 0.3f;
    slider->maxValue = 1;
    slider->SetValueWithoutNotify(1);
    slider->onValueChanged.Subscribe([group](float v) { group->alpha = v; });
    Caption(p, "Slider Label", 250, 224, 120, 24, "opacity");
}

TextMesh* Label(const std::string& name, Vec3 at, const std::string& text, float size, TextAnchor anchor) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    auto* t = o->AddComponent<TextMesh>(text, size);
    t->anchor = anchor;
    t->alignment = TextAlignment::Left;
    t->sortingOrder = 100;
    return t;
}

// Every animation plays; every sprite that belongs to no animation stands still beside them.
struct Item {
    std::string name;
    // Decides whether the name is played by an animator or drawn as a single sprite.
    bool animation;
    float w, h;  // world units
};

std::vector<Item> AtlasItems() {
    std::vector<Item> items;
    if (auto file = Assets().Locate("atlas/sprites.json", {""})) {
        std::ifstream in(*file);
        std::stringstream text;
        text << in.rdbuf();
        // Parsing is told not to throw: broken text gives a value that is no object, the list
        // stays empty and the error below is logged.
        Json atlas = Json::parse(text.str(), nullptr, false);
        if (atlas.is_object()) {
            // Looks up a sprite's size in world units. A record without a width or height counts
            // as 16 pixels, which is 32 units.
            auto size = [&](const std::string& sprite, float& w, float& h) {
                const Json& f = atlas["sprites"][sprite];
                w = f.value("w", 16) * kArtPixel;
                h = f.value("h", 16) * kArtPixel;
            };
            // Gathers the frames of all animations, so that the second loop can leave them out and
            // show just the sprites that no animation uses.
            std::set<std::string> animated;
            for (auto& [name, animation] : atlas["animations"].items()) {
                // An animation without frames keeps this 32 by 32 size; otherwise the first
                // frame's size stands for the whole animation.
                Item item{name, true, 32, 32};
                if (!animation["frames"].empty()) size(animation["frames"][0].get<std::string>(), item.w, item.h);
                items.push_back(item);
                for (auto& frame : animation["frames"]) animated.insert(frame.get<std::string>());
            }
            for (auto& [name, sprite] : atlas["sprites"].items())
                if (!animated.count(name)) {
                    Item item{name, false, 0, 0};
                    size(name, item.w, item.h);
                    items.push_back(item);
                }
        }
    }
    if (items.empty()) Log::Error("showcase: the sprite atlas is missing");
    return items;
}

// Rows of like heights, so small things are not lost between big ones.
void LayOut(std::vector<Item> items) {
    // The stable sort keeps items of equal height in list order, animations before single sprites.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.h < b.h; });
    float x = kLeft, rowTop = kTop, rowHeight = 0;
    for (auto& item : items) {
        // A 64-unit item at x 440 would end at 504, past 500, and starts a new row. The second
        // test keeps an item wider than the whole row from wrapping: at the left edge it is placed
        // anyway, with no empty row before it.
        if (x + item.w > kRight && x > kLeft) {
            x = kLeft;
            // The next row starts below the tallest item of this one: after a first row 32 units
            // high, 496 - 42 = 454.
            rowTop -= rowHeight + kGap;
            rowHeight = 0;
        }
        GameObject* o = GameObject::Create(item.name);
        // The cursor marks the item's top-left corner while the position is its centre, so a first
        // item of 32 by 32 goes to (-936, 480).
        o->transform().SetPosition({x + item.w / 2, rowTop - item.h / 2, 0});
        if (item.animation) {
            // The renderer gets no sprite name, since the animator beside it supplies the frames.
            o->AddComponent<SpriteRenderer>();
            o->AddComponent<SpriteAnimator>(item.name);
        } else {
            o->AddComponent<SpriteRenderer>(item.name);
        }
        x += item.w + kGap;
        rowHeight = std::max(rowHeight, item.h);
    }
}

// The sound board: a key per sound, listed at the bottom right.
void BuildSoundBoard() {
    auto names = SoundNames();
    GameObject* board = GameObject::Create("Sound Board");
    auto* sounds = board->AddComponent<SoundBoard>();
    SoundBoardLinks links;
    std::string legend = "Sounds (press the key):\n";
    // Sounds beyond the last key get no source and no legend line.
    size_t count = std::min(names.size(), std::size(kSoundKeys));
    for (size_t i = 0; i < count; ++i) {
        GameObject* holder = GameObject::Create("Sound " + names[i], board);
        auto* source = holder->AddComponent<AudioSource>();
        source->SetClip(AudioClip::Load("Sounds/" + names[i]));
        // Names that begin with "engine" or "music" loop. The board reads the same flag to choose
        // between switching a sound and playing it once.
        source->loop = names[i].rfind("engine", 0) == 0 || names[i].rfind("music", 0) == 0;
        links.sources.push_back(source);
        links.names.push_back(names[i]);
        legend += std::string(kSoundKeys[i]) + "  " + names[i] + (source->loop ? " (loop: again to stop)" : "") + "\n";
    }
    // Wired after the loop, when both lists are full and of equal length.
    sounds->Wire(links);
    // At x 540 the legend starts 40 units right of the limit where the art rows wrap.
    Label("Sound Legend", {540, 480, 0}, legend, 18, TextAnchor::UpperLeft);
}
}  // namespace

void BuildShowcaseScene() {
    GameObject* cameraObject = GameObject::Create("Showcase Camera");
    // Set back along z, because the sprites are laid out at z 0.
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // Half the height of the view, so 1080 world units fit from top to bottom; kTop is reckoned
    // from this number and must change with it.
    camera->orthographicSize = 540;
    camera->backgroundColor = {52, 56, 66, 255};

    Label("Title", {-952, 532, 0}, "Mirello art and sound showcase", 26, TextAnchor::UpperLeft);
    LayOut(AtlasItems());
    BuildSoundBoard();
    BuildControlPanel();
}

}  // namespace mirello
