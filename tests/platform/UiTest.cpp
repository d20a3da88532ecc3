/*
 * Tests the UI from the pointer to the picture: which control gets a press, how buttons, sliders,
 * toggles and groups answer, how rectangles map to screen points, and what is finally drawn.
 * Pointer events are queued into the input and taken up by a hook at the start of a frame;
 * controls then call handlers that write to a journal, which the test compares with the lines it
 * wants. Most tests are tables whose cases rebuild the scene with Fresh(), so pointers to objects
 * must not be carried from one case to the next. Input, event system, screen and shared atlas are
 * static state, so the fixtures reset them round each test. The render tests add a headless
 * renderer and read single pixels of its captures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "RenderHarness.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace mirello {
namespace {

// Rounds to whole pixels, so small float errors from the canvas scaling do not show up in the
// compared strings.
std::string At(Vec2 p) {
    return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
           std::to_string(static_cast<int>(std::lround(p.y)));
}

// Writes every pointer call it hears as "<name>.<call>#<pointer>@x,y" (drags also with delta and
// the press position), like a joystick would see them.
class Probe : public Component,
              public PointerDownHandler,
              public DragHandler,
              public PointerUpHandler,
              public PointerClickHandler {
public:
    Probe(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    // The delta runs from the pointer's last position, while the press position stays the same for
    // the whole drag.
    void OnDrag(PointerEventData& d) override { Note("drag", d, " d=" + At(d.delta) + " p=" + At(d.pressPosition)); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }

private:
    std::string name_;
    // Not owned: it is the fixture's journal, so the probe's lines mix in true order with those of
    // other listeners.
    std::vector<std::string>* journal_;
    void Note(const char* what, const PointerEventData& d, const std::string& extra = {}) {
        // A full drag line reads "Pad.drag#0@160,150 d=10,0 p=150,150".
        journal_->push_back(name_ + "." + what + "#" + std::to_string(d.pointerId) + "@" + At(d.position) + extra);
    }
};

// A 1280 x 720 screen and a canvas of the same reference size, so one reference pixel is one
// screen pixel; boxes are placed by their top-left corner in screen pixels (y down).
class Ui : public testing::EngineTest {
public:
    // Replaced by each Fresh(), like the canvas below.
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    // Read by Fresh() when it builds the canvas, so a derived fixture has to set it before calling
    // that.
    Vec2 reference{1280, 720};

    // The static state may still hold what an earlier test left behind, so it is cleared before
    // the first frame runs.
    Ui() {
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
        // As the game does: input takes the frame's events at the start of every frame.
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        // Gives Fresh() a scene to load that builds nothing, which is how it gets rid of the
        // objects of the case before.
        engine.RegisterScene("Empty", [] {});
    }
    // The screen size is put back as well, since some tests change it.
    ~Ui() override {
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
    }
    // Virtual, so the render fixture can set its own screen and reference size before the first
    // canvas is built.
    void SetUp() override { Fresh(); }

    // Every case of a table starts from an empty scene with one canvas.
    void Fresh() {
        engine.LoadSceneNow("Empty");
        // Cleared after the load, so anything written while the old scene goes away is dropped
        // too.
        journal.clear();
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = reference;
    }

    static RectTransform* Box(GameObject* parent, const std::string& name, float x, float top, float w, float h) {
        auto* o = GameObject::Create(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        // Anchor and pivot are both the top-left corner. UI coordinates grow upwards, hence the
        // minus: a top of 100 becomes y -100.
        r->Place({0, 1}, {w, h}, {x, -top}, {0, 1});
        return r;
    }
    Image* ImageBox(GameObject* parent, const std::string& name, float x, float top, float w, float h) {
        return Box(parent, name, x, top, w, h)->gameObject()->AddComponent<Image>();
    }
    // The image under the button is what the pointer hits; without one that takes raycasts the
    // press would go to whatever lies below.
    Button* ButtonBox(GameObject* parent, const std::string& name, float x, float top, float w, float h) {
        auto* o = ImageBox(parent, name, x, top, w, h)->gameObject();
        auto* b = o->AddComponent<Button>();
        // The name is captured by copy, as the listener outlives the reference passed in.
        b->onClick.Subscribe([this, name] { journal.push_back(name); });
        return b;
    }
    // The phase is 0 for down, 1 for move and 2 for up. Each event gets a frame of its own, so its
    // effects can be checked on return.
    void Pointer(Vec2 at, int phase) {
        Input::QueuePointer(at, phase);
        Frames(1);
    }
    // Down and up come in two separate frames.
    void Click(Vec2 at) {
        Pointer(at, 0);
        Pointer(at, 2);
    }
};

TEST_F(Ui, PressGoesToTheTopMostControlUnderThePointer) {
    // A and B overlap in (200..300, 200..300); B is the later sibling.
    struct Case {
        const char* what;
        // Left empty by the cases that test the plain layout.
        std::function<void(Ui&, Button* a, Button* b)> setup;
        Vec2 at;
        std::vector<std::string> clicks;
    } cases[] = {
        {"later sibling lies on top", {}, {250, 250}, {"B"}},
        {"A alone", {}, {150, 150}, {"A"}},
        {"B alone", {}, {350, 350}, {"B"}},
        {"nothing there", {}, {50, 50}, {}},
        {"B is no raycast target",
         [](Ui&, Button*, Button* b) { b->gameObject()->GetComponent<Image>()->raycastTarget = false; },
         {250, 250},
         {"A"}},
        {"B inactive", [](Ui&, Button*, Button* b) { b->gameObject()->SetActive(false); }, {250, 250}, {"A"}},
        {"B's image disabled",
         [](Ui&, Button*, Button* b) { b->gameObject()->GetComponent<Image>()->SetEnabled(false); },
         {250, 250},
         {"A"}},
        // A control that cannot be used still covers what lies below it.
        {"B not interactable", [](Ui&, Button*, Button* b) { b->interactable = false; }, {250, 250}, {}},
        {"B's button disabled", [](Ui&, Button*, Button* b) { b->SetEnabled(false); }, {250, 250}, {}},
        {"group over B lets pointers through",
         [](Ui&, Button*, Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {250, 250},
         {"A"}},
        {"group over B forbids use",
         [](Ui&, Button*, Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
         {250, 250},
         {}},
        {"group disabled counts for nothing",
         [](Ui&, Button*, Button* b) {
             // Left on, this group would let the pointer through to A as in the case above, so a
             // click on B proves that it is ignored.
             auto* g = b->gameObject()->AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         {250, 250},
         {"B"}},
        {"label inside A hands the press up to A",
         [](Ui& t, Button* a, Button*) {
             auto* label = Box(a->gameObject(), "Label", 0, 0, 50, 50)->gameObject()->AddComponent<Text>("A");
             // Makes the label itself the thing that is hit. It has no handler for the press, so
             // the press climbs to its parent, A.
             label->raycastTarget = true;
             (void)t;
         },
         {120, 120},
         {"A"}},
        {"a canvas of higher order lies on top",
         [](Ui& t, Button*, Button*) {
             auto* top = GameObject::Create("Top");
             top->AddComponent<Canvas>()->sortingOrder = 1;
             // C covers 240..260 both ways, inside the overlap of A and B, so all three lie under
             // the point and the canvas order decides.
             t.ButtonBox(top, "C", 240, 240, 20, 20);
         },
         {250, 250},
         {"C"}},
        {"a canvas of lower order lies below",
         [](Ui& t, Button*, Button*) {
             auto* low = GameObject::Create("Low");
             low->AddComponent<Canvas>()->sortingOrder = -1;
             t.ButtonBox(low, "C", 240, 240, 20, 20);
         },
         {250, 250},
         {"B"}},
    };
    for (const Case& c : cases) {
        // The setups switch off or alter controls, so each case needs new ones.
        Fresh();
        Button* a = ButtonBox(canvasObject, "A", 100, 100, 200, 200);
        Button* b = ButtonBox(canvasObject, "B", 200, 200, 200, 200);
        // Calling an empty std::function would throw.
        if (c.setup) c.setup(*this, a, b);
        // Both halves of the click are at one point, so the journal names the control that was on
        // top there, or stays empty when a blocked one covers it.
        Click(c.at);
        EXPECT_EQ(journal, c.clicks) << c.what;
    }
}

// A click is decided by where the press began and where it ends. Leaving the control in between
// does no harm, as the case with the way out and back shows.
TEST_F(Ui, ClickNeedsPressAndReleaseOnTheSameControl) {
    struct Case {
        const char* what;
        // Screen position and phase of each event, sent one per frame.
        std::vector<std::pair<Vec2, int>> pointer;
        std::vector<std::string> clicks;
    } cases[] = {
        {"down and up inside", {{{150, 150}, 0}, {{160, 170}, 2}}, {"A"}},
        {"up outside", {{{150, 150}, 0}, {{600, 150}, 2}}, {}},
        {"down outside", {{{600, 150}, 0}, {{150, 150}, 2}}, {}},
        {"out and back before the release",
         {{{150, 150}, 0}, {{600, 600}, 1}, {{150, 160}, 1}, {{150, 160}, 2}},
         {"A"}},
        {"pressed on A, released on B", {{{150, 150}, 0}, {{450, 150}, 2}}, {}},
        {"move without a press", {{{150, 150}, 1}, {{150, 150}, 2}}, {}},
        // A second down without an up between ends the first press where the pointer is then.
        {"two downs, one up", {{{150, 150}, 0}, {{450, 150}, 0}, {{450, 150}, 2}}, {"B"}},
    };
    for (const Case& c : cases) {
        Fresh();
        ButtonBox(canvasObject, "A", 100, 100, 200, 200);
        // A spans x 100..300 and B 400..600 at the same height, so 450 is on B and 600 at y 600 is
        // on neither.
        ButtonBox(canvasObject, "B", 400, 100, 200, 200);
        for (auto [at, phase] : c.pointer) Pointer(at, phase);
        EXPECT_EQ(journal, c.clicks) << c.what;
    }
}

TEST_F(Ui, PressedControlKeepsItsDragsAndReleaseOutsideItsRectangle) {
    // The pad's knob is a plain image: its pointers reach the pad above it.
    Image* pad = ImageBox(canvasObject, "Pad", 100, 100, 200, 200);
    pad->gameObject()->AddComponent<Probe>("Pad", &journal);
    // The knob covers 150..250 on the screen, so the second press at (200, 200) lands on it and
    // not on the bare pad.
    ImageBox(pad->gameObject(), "Knob", 50, 50, 100, 100);
    ButtonBox(canvasObject, "Other", 800, 500, 200, 200);

    Pointer({150, 150}, 0);
    Pointer({160, 150}, 1);
    Pointer({160, 150}, 1);  // no movement, no drag
    Pointer({900, 600}, 1);  // over another control
    // The pad still hears the release, but outside its rectangle that makes no click. The other
    // button stays silent as it was never pressed.
    Pointer({900, 600}, 2);
    // A second press shows that the first one let go of the pointer, and this time it ends inside
    // and clicks.
    Pointer({200, 200}, 0);
    Pointer({200, 200}, 2);
    // The second drag's delta is 900 - 160 = 740 and 600 - 150 = 450, measured from the last
    // position. The move that went nowhere leaves no line.
    std::vector<std::string> want = {
        "Pad.down#0@150,150",
        "Pad.drag#0@160,150 d=10,0 p=150,150",
        "Pad.drag#0@900,600 d=740,450 p=150,150",
        "Pad.up#0@900,600",
        "Pad.down#0@200,200",
        "Pad.up#0@200,200",
        "Pad.click#0@200,200",
    };
    EXPECT_EQ(journal, want);
}

// Presses are kept per pointer id, so the two held controls get their own drags and releases
// without mixing.
TEST_F(Ui, TwoPointersDriveTwoControlsAtOnce) {
    Image* pad = ImageBox(canvasObject, "Pad", 0, 400, 300, 300);
    pad->gameObject()->AddComponent<Probe>("Pad", &journal);
    // Takes its pointer calls as subscriptions, where the pad's probe implements the handler
    // interfaces.
    auto* fire = ImageBox(canvasObject, "Fire", 1000, 500, 200, 200)->gameObject()->AddComponent<EventTrigger>();
    fire->onPointerDown.Subscribe(
        [this](PointerEventData& d) { journal.push_back("Fire.down#" + std::to_string(d.pointerId)); });
    fire->onPointerUp.Subscribe(
        [this](PointerEventData& d) { journal.push_back("Fire.up#" + std::to_string(d.pointerId)); });
    fire->onDrag.Subscribe(
        [this](PointerEventData& d) { journal.push_back("Fire.drag#" + std::to_string(d.pointerId)); });

    // A thumb holds the pad (touch 3) while the mouse works the fire button.
    Input::QueuePointer({150, 550}, 0, 3);
    Frames(1);
    // Queued without an id, this is pointer 0. It goes in ahead of the touch's move in the same
    // frame, so "Fire.down" must come before that drag.
    Input::QueuePointer({1100, 600}, 0);
    Input::QueuePointer({200, 550}, 1, 3);
    Frames(1);
    EXPECT_TRUE(EventSystem::IsPressing(0));
    EXPECT_TRUE(EventSystem::IsPressing(3));
    Input::QueuePointer({1110, 600}, 1);
    Frames(1);
    // The release of one pointer and a drag of the other share a frame.
    Input::QueuePointer({1110, 600}, 2);
    Input::QueuePointer({250, 500}, 1, 3);
    Frames(1);
    // Pointer 0 has let go while touch 3 is still down.
    EXPECT_FALSE(EventSystem::IsPressing(0));
    Input::QueuePointer({250, 500}, 2, 3);
    Frames(1);
    // The pad's deltas count touch 3 alone: from 150,550 to 200,550, then to 250,500. Its release
    // is still inside 0..300 by 400..700, so it also clicks.
    std::vector<std::string> want = {
        "Pad.down#3@150,550", "Fire.down#0",         "Pad.drag#3@200,550 d=50,0 p=150,550",
        "Fire.drag#0",        "Fire.up#0",           "Pad.drag#3@250,500 d=50,-50 p=150,550",
        "Pad.up#3@250,500",   "Pad.click#3@250,500",
    };
    EXPECT_EQ(journal, want);
    EXPECT_FALSE(EventSystem::IsPressing(3));
}

// A control's look and use follow the groups above it frame by frame, as they come and go, and
// its own graphic as it is replaced.
TEST_F(Ui, ControlFollowsTheGroupsAboveItAndItsGraphic) {
    // Handles to the objects of one case, passed to its change so it can act on any level of the
    // tree.
    struct Scene {
        GameObject* panel;
        GameObject* inner;
        Button* button;
        CanvasGroup* group;  // on the panel, interactable
        // Runs one frame from inside a change, for cases where an in-between state has to be seen
        // before it is undone.
        std::function<void()> frame;
    };
    struct Case {
        const char* what;
        std::function<void(Ui&, Scene&)> change;
        // Whether the button can be used in the end; look and click are both checked against it.
        bool usable;
    } cases[] = {
        {"nothing changed", [](Ui&, Scene&) {}, true},
        {"the panel's group forbids use", [](Ui&, Scene& s) { s.group->interactable = false; }, false},
        {"a group on the inner box forbids use",
         [](Ui&, Scene& s) { s.inner->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"a forbidding group switched off counts for nothing",
         [](Ui&, Scene& s) {
             s.group->interactable = false;
             s.group->SetEnabled(false);
         },
         true},
        {"a forbidding group switched off and on again",
         [](Ui&, Scene& s) {
             s.group->interactable = false;
             s.group->SetEnabled(false);
             // The frame lets the button become usable while the group is off, so the test shows
             // that the group is picked up again and not merely never dropped.
             s.frame();
             s.group->SetEnabled(true);
         },
         false},
        {"the panel hidden and shown again keeps its forbidding group",
         [](Ui&, Scene& s) {
             s.group->interactable = false;
             s.panel->SetActive(false);
             // The panel spends a whole frame hidden before it comes back.
             s.frame();
             s.panel->SetActive(true);
         },
         false},
        {"a forbidding group destroyed",
         [](Ui&, Scene& s) {
             s.group->interactable = false;
             // Removes the group component and leaves the panel, with the button still under it.
             Destroy(s.group);
         },
         true},
        {"the button taken out from under the forbidding group",
         [](Ui& t, Scene& s) {
             s.group->interactable = false;
             // Panel and inner box both start at the canvas's top-left corner and cover all of it,
             // so the button stays under the click point after the move.
             s.button->transform().SetParent(&t.canvasObject->transform());
         },
         true},
        {"a forbidding group beside the panel, not above the button",
         [](Ui& t, Scene&) {
             // A sibling of the panel. Only groups on the way up from the button to the canvas may
             // count.
             GameObject::Create("Beside", t.canvasObject)->AddComponent<CanvasGroup>()->interactable = false;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Scene s{};
        s.frame = [this] { Frames(1); };
        s.panel = Box(canvasObject, "Panel", 0, 0, 1280, 720)->gameObject();
        s.group = s.panel->AddComponent<CanvasGroup>();
        s.inner = Box(s.panel, "Inner", 0, 0, 1280, 720)->gameObject();
        s.button = ButtonBox(s.inner, "A", 100, 100, 200, 200);
        // Set apart from the normal colour, so that the tint tells the two states from each other.
        s.button->disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
        // Lets the button settle as usable first. The change then has to be noticed on a running
        // control and not just at its start.
        Frames(1);
        c.change(*this, s);
        Frames(1);
        EXPECT_EQ(s.button->IsInteractable(), c.usable);
        Image* image = s.button->gameObject()->GetComponent<Image>();
        ASSERT_NE(image, nullptr);
        // The tint is checked apart from IsInteractable, as the look could lag behind the real
        // state.
        EXPECT_EQ(image->stateTint, c.usable ? s.button->normalColor : s.button->disabledColor);
        Click({150, 150});
        EXPECT_EQ(journal, c.usable ? std::vector<std::string>{"A"} : std::vector<std::string>{});

        // A new graphic in place of the old one takes the look from the next frame on.
        Destroy(image);
        // One frame passes between the removal and the new image, so the button has to get through
        // it without its old graphic.
        Frames(1);
        // Switched off on the button itself, so the wanted colour is the disabled one in each
        // case, whatever its groups say.
        s.button->interactable = false;
        auto* fresh = s.button->gameObject()->AddComponent<Image>();
        Frames(1);
        EXPECT_EQ(fresh->stateTint, s.button->disabledColor);
    }
}

TEST_F(Ui, ButtonShowsItsStates) {
    Button* b = ButtonBox(canvasObject, "A", 100, 100, 200, 200);
    Image* image = b->gameObject()->GetComponent<Image>();
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // The colours were set after the button was built; one frame brings the look up to date.
    Frames(1);
    EXPECT_EQ(image->stateTint, b->normalColor);
    Pointer({150, 150}, 0);
    // The press is held across these checks, since Pointer sends one event and no release.
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(image->stateTint, b->pressedColor);
    Pointer({150, 150}, 2);
    EXPECT_EQ(image->stateTint, b->normalColor);
    EXPECT_EQ(journal, std::vector<std::string>{"A"});
    // Emptied so that the checks further down can tell that nothing clicked since.
    journal.clear();
    b->interactable = false;
    Frames(1);
    EXPECT_EQ(image->stateTint, b->disabledColor);

    // Sprite swap, and a button hidden while held comes back released and does not click.
    b->interactable = true;
    // From here on the state shows in the sprite name: the image's own when normal, the button's
    // pressed or disabled one otherwise.
    b->transition = Selectable::Transition::SpriteSwap;
    image->sprite = "fire";
    b->pressedSprite = "fire_down";
    b->disabledSprite = "fire_off";
    Pointer({150, 150}, 0);
    EXPECT_EQ(image->shownSprite(), "fire_down");
    b->gameObject()->SetActive(false);
    // The release arrives while the button is hidden. If hiding did not drop the press, the button
    // would come back stuck in its pressed look.
    Pointer({150, 150}, 2);
    b->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(image->shownSprite(), "fire");
    b->interactable = false;
    Frames(1);
    EXPECT_EQ(image->shownSprite(), "fire_off");
    EXPECT_TRUE(journal.empty());

    // The script's press obeys the same rules as a click.
    b->Press();
    // Press() on a button that is not interactable does nothing, like a pointer click on it.
    EXPECT_TRUE(journal.empty());
    b->interactable = true;
    b->Press();
    EXPECT_EQ(journal, std::vector<std::string>{"A"});
}

TEST_F(Ui, ScreenPointToLocalPointInRectangle) {
    // One rectangle of a nested chain, with the layout values written straight into its
    // RectTransform.
    struct Link {
        // The size is added to the span between the anchors: stretched over 1280 with -100 it is
        // 1180 wide, so its left edge is at local x -590.
        Vec2 anchorMin, anchorMax, pivot, size, position;
        // Scales what hangs below as well. Under a parent scaled by 2, a child at 50 sits 100
        // pixels right of the centre, at 740, and the point at 750 is 10 / 2 = 5 in its own units.
        Vec2 scale{1, 1};
    };
    // The scale of a screen twice as wide and equally high at match 0.5, the square root of 2
    // times 1.
    const float s2 = std::sqrt(2.0f);
    struct Case {
        const char* what;
        int screenW, screenH;
        float match;
        std::vector<Link> chain;  // from the canvas down; the last one is asked
        // In screen pixels, with y growing downwards.
        Vec2 screen;
        // In reference pixels from the pivot, with y growing upwards. On the half-size screen the
        // box's centre is at (370, 180), so the point (395, 167.5) is 25 right and 12.5 up, which
        // gives (50, 25).
        Vec2 local;
        // Left and bottom edges belong to the rectangle, right and top ones do not.
        bool inside;
    } cases[] = {
        {"centre", 1280, 720, 0.5f, {{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {}}}, {640, 360}, {0, 0}, true},
        // Lower on the screen is lower in the rectangle; the bottom-left corner is inside.
        {"bottom-left corner",
         1280,
         720,
         0.5f,
         {{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {}}},
         {540, 410},
         {-100, -50},
         true},
        {"top-right corner is outside",
         1280,
         720,
         0.5f,
         {{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {}}},
         {740, 310},
         {100, 50},
         false},
        {"pivot at the bottom-left",
         1280,
         720,
         0.5f,
         {{{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}}},
         {60, 690},
         {50, 10},
         true},
        {"stretched, inset by 50",
         1280,
         720,
         0.5f,
         {{{0, 0}, {1, 1}, {.5f, .5f}, {-100, -100}, {}}},
         {50, 670},
         {-590, -310},
         true},
        {"left of the inset",
         1280,
         720,
         0.5f,
         {{{0, 0}, {1, 1}, {.5f, .5f}, {-100, -100}, {}}},
         {49, 360},
         {-591, 0},
         false},
        {"top-right of a moved parent",
         1280,
         720,
         0.5f,
         {{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 200}, {100, 50}}, {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {}}},
         {930, 220},
         {-10, -10},
         true},
        {"parent scaled twice",
         1280,
         720,
         0.5f,
         {{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 200}, {}, {2, 2}},
          {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {20, 20}, {50, 0}}},
         {750, 350},
         {5, 5},
         true},
        // Half the reference size: every reference pixel is half a screen pixel.
        {"half-size screen",
         640,
         360,
         0.5f,
         {{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {100, 0}}},
         {395, 167.5f},
         {50, 25},
         true},
        // Twice as wide, same height, halfway match: scale is the square root of two.
        {"wide screen",
         2560,
         720,
         0.5f,
         {{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}}},
         {100 * s2 + 50 * s2, 720 - 150 * s2},
         {50, 50},
         true},
        {"wide screen, matching the height",
         2560,
         720,
         1.0f,
         {{{0, 0}, {1, 0}, {0, 0}, {0, 100}, {}}},
         {1280, 719},
         {1280, 1},
         true},
    };
    for (const Case& c : cases) {
        // The screen is set first, so the canvas is built for the size of its case.
        Screen::Set(c.screenW, c.screenH);
        Fresh();
        canvas->matchWidthOrHeight = c.match;
        GameObject* parent = canvasObject;
        RectTransform* r = nullptr;
        // Each box becomes the parent of the next, and r ends up at the innermost one.
        for (const Link& b : c.chain) {
            auto* o = GameObject::Create("Box", parent);
            r = o->AddComponent<RectTransform>();
            r->anchorMin = b.anchorMin;
            r->anchorMax = b.anchorMax;
            r->pivot = b.pivot;
            r->sizeDelta = b.size;
            r->anchoredPosition = b.position;
            o->transform().SetLocalScale({b.scale.x, b.scale.y, 1});
            parent = o;
        }
        // Far from any wanted value, so an output left unwritten fails the comparison.
        Vec2 local{-1e9f, -1e9f};
        // Succeeds for points outside the rectangle too, such as local x -591 left of the inset.
        // Being inside is asked separately below.
        ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(r, c.screen, &local)) << c.what;
        EXPECT_NEAR(local.x, c.local.x, 1e-3) << c.what;
        EXPECT_NEAR(local.y, c.local.y, 1e-3) << c.what;
        EXPECT_EQ(RectTransform::RectangleContainsScreenPoint(r, c.screen), c.inside) << c.what;
    }
    // A rectangle squashed flat has no local points.
    Fresh();
    auto* flat = Box(canvasObject, "Flat", 0, 0, 10, 10);
    // A width scaled to 0 maps every local x to the same screen x, so there is no way back. The
    // call has to report failure, as it does for a null rectangle.
    flat->gameObject()->transform().SetLocalScale({0, 1, 1});
    Vec2 local;
    EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(flat, {5, 5}, &local));
    EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(nullptr, {5, 5}, &local));
}

// The blend is geometric: width ratio to the power (1 - match) times height ratio to the power
// match. For 2560 x 360 the ratios are 2 and 0.5, so match 0.5 gives 1, where a plain average
// would give 1.25, and match 0.25 gives 2^0.75 * 2^-0.25 = 2^0.5.
TEST(CanvasScale, BlendsWidthAndHeight) {
    struct Case {
        float match;
        int w, h;
        float scale;
    } cases[] = {
        {0.5f, 1280, 720, 1}, {0, 640, 720, 0.5f},   {1, 640, 720, 1},  {1, 1280, 360, 0.5f},
        {0.5f, 2560, 360, 1}, {0.5f, 2560, 1440, 2}, {0, 2560, 360, 2}, {0.25f, 2560, 360, std::exp2(0.5f)},
        {-3, 640, 720, 0.5f}, {7, 640, 720, 1},  // out-of-range blends clamp
        {0.5f, 0, 720, 1},                       // no screen yet
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, c.match, c.w, c.h), c.scale, 1e-5)
            << c.match << " " << c.w << "x" << c.h;
}

// The bar spans x 100..300 for values 0..10, so x 150 is a quarter of the way: 2.5, or 7.5 when it
// runs from right to left.
TEST_F(Ui, SliderFollowsThePointerWithinItsRange) {
    struct Case {
        const char* what;
        bool whole;
        Slider::Direction direction;
        std::vector<std::pair<float, int>> pointer;  // screen x, phase
        float value;
        // Values the listener must get, in order. With whole numbers 157 gives 2.85 and 159 gives
        // 2.95; both round to 3, so the second raises nothing, and 185 gives 4.25, which rounds to
        // 4.
        std::vector<float> raised;
    } cases[] = {
        {"press sets the value", false, Slider::Direction::LeftToRight, {{150, 0}}, 2.5f, {2.5f}},
        {"drag moves it", false, Slider::Direction::LeftToRight, {{150, 0}, {250, 1}, {250, 2}}, 7.5f, {2.5f, 7.5f}},
        {"clamped past the ends",
         false,
         Slider::Direction::LeftToRight,
         {{150, 0}, {40, 1}, {900, 1}},
         10,
         {2.5f, 0, 10}},
        {"whole numbers round", true, Slider::Direction::LeftToRight, {{157, 0}, {159, 1}, {185, 1}}, 4, {3, 4}},
        {"right to left", false, Slider::Direction::RightToLeft, {{150, 0}}, 7.5f, {7.5f}},
        {"after the release drags are gone",
         false,
         Slider::Direction::LeftToRight,
         {{150, 0}, {150, 2}, {250, 1}},
         2.5f,
         {2.5f}},
    };
    for (const Case& c : cases) {
        Fresh();
        Image* back = ImageBox(canvasObject, "Volume", 100, 100, 200, 20);
        auto* slider = back->gameObject()->AddComponent<Slider>();
        slider->maxValue = 10;
        slider->wholeNumbers = c.whole;
        slider->direction = c.direction;
        // Starts with no size, as the slider shows its value by moving the fill's anchors.
        auto* fill = Box(back->gameObject(), "Fill", 0, 0, 0, 0);
        slider->fillRect = fill;
        std::vector<float> raised;
        slider->onValueChanged.Subscribe([&](float v) { raised.push_back(v); });
        // y 110 is the middle of the 20 pixel high bar.
        for (auto [x, phase] : c.pointer) Pointer({x, 110}, phase);
        EXPECT_NEAR(slider->value(), c.value, 1e-4) << c.what;
        // Must hold before the loop below, which indexes both lists by the same counter.
        ASSERT_EQ(raised.size(), c.raised.size()) << c.what;
        for (size_t i = 0; i < raised.size(); ++i) EXPECT_NEAR(raised[i], c.raised[i], 1e-4) << c.what;
        // A reversed fill hangs on the right end, so its left anchor moves: at 7.5 of 10 it stands
        // at 0.25.
        bool reversed = c.direction == Slider::Direction::RightToLeft;
        EXPECT_NEAR(reversed ? fill->anchorMin.x : fill->anchorMax.x, reversed ? 1 - c.value / 10 : c.value / 10, 1e-4)
            << c.what;
    }
}

TEST_F(Ui, SliderValueFromCode) {
    Image* back = ImageBox(canvasObject, "Volume", 100, 100, 200, 20);
    auto* slider = back->gameObject()->AddComponent<Slider>();
    slider->minValue = 2;
    slider->maxValue = 6;
    std::vector<float> raised;
    slider->onValueChanged.Subscribe([&](float v) { raised.push_back(v); });
    // Clamped to the top of the range, 6, and the event carries the clamped value.
    slider->SetValue(9);
    slider->SetValue(9);  // unchanged: no second event
    slider->SetValue(-1);
    // Changes the value but not the list of events, which therefore ends at the 2 that -1 was
    // clamped to.
    slider->SetValueWithoutNotify(4);
    EXPECT_EQ(raised, (std::vector<float>{6, 2}));
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // (4 - 2) / (6 - 2) = 0.5: the share of the range, not of the maximum.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // NaN compares false with both ends of the range, so it needs care of its own; the value must
    // end at the minimum.
    slider->SetValue(NAN);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    // Not interactable: the pointer leaves it alone.
    slider->interactable = false;
    // On an interactable slider this point would give 2 + 0.95 * 4 = 5.8, rounded to 6, so a value
    // still at 2 shows the press was ignored.
    Pointer({290, 110}, 0);
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(Ui, ToggleFlipsAndTellsItsListeners) {
    Image* box = ImageBox(canvasObject, "Mute", 100, 100, 50, 50);
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    // Covers 110..140 inside the box at 100..150, so the click point is over both.
    Image* tick = ImageBox(box->gameObject(), "Tick", 10, 10, 30, 30);
    toggle->graphic = tick;
    // The toggle starts off, set before the listener is there and through the call that raises no
    // event.
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> raised;
    toggle->onValueChanged.Subscribe([&](bool on) { raised.push_back(on); });

    Click({120, 120});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(tick->enabled());
    Click({120, 120});  // over the tick: it passes the click up
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(tick->enabled());
    toggle->SetIsOnWithoutNotify(true);
    // The tick follows the value even when listeners are not told.
    EXPECT_TRUE(tick->enabled());
    toggle->SetIsOn(true);  // no change, no event
    toggle->interactable = false;
    Click({120, 120});
    // Neither the click before nor this call may flip a toggle that is not interactable.
    toggle->Press();
    EXPECT_TRUE(toggle->isOn());
    // Just the two real clicks count; the silent set, the set to the same value and the refused
    // presses add nothing.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(Ui, CanvasGroupAlphaMultiplies) {
    struct Case {
        const char* what;
        // Alphas of the two nested groups. With the image's own 0.5 they give 0.5 * 0.4 * 0.5 =
        // 0.1, and values outside 0..1 are clamped before multiplying.
        float outer, inner;
        bool innerEnabled;
        float imageAlpha;
        float want;
    } cases[] = {
        {"no effect at 1", 1, 1, true, 1, 1},
        {"nested groups multiply", 0.5f, 0.4f, true, 1, 0.2f},
        {"with the image's own alpha", 0.5f, 0.4f, true, 0.5f, 0.1f},
        {"a disabled group counts for nothing", 0.5f, 0.4f, false, 1, 0.5f},
        {"out of range alpha clamps", 2, -1, true, 1, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        auto* outer = Box(canvasObject, "Outer", 0, 0, 400, 400)->gameObject();
        outer->AddComponent<CanvasGroup>()->alpha = c.outer;
        auto* inner = Box(outer, "Inner", 0, 0, 200, 200)->gameObject();
        auto* group = inner->AddComponent<CanvasGroup>();
        group->alpha = c.inner;
        group->SetEnabled(c.innerEnabled);
        Image* image = ImageBox(inner, "Image", 0, 0, 100, 100);
        image->color = {1, 1, 1, c.imageAlpha};
        // Not a possible result, so an image that is absent from the collected nodes fails. That
        // holds for the case of alpha 0 too, where the image must still be listed.
        float got = -1;
        // First way to the result: the node carries the product of the groups above, and
        // FinalColor works in the image's own alpha.
        for (const UiNode& node : CollectUi())
            if (node.graphic == image) got = node.graphic->FinalColor(node.alpha).a;
        EXPECT_NEAR(got, c.want, 1e-5) << c.what;
        // Second way, straight from the group chain. AlphaAt knows nothing of the image, so its
        // alpha is multiplied in here.
        EXPECT_NEAR(CanvasGroup::AlphaAt(inner) * c.imageAlpha, c.want, 1e-5) << c.what;
    }
}

// The UI drawn over the world by a headless renderer.
class UiRender : public Ui {
protected:
    // Made once for the whole suite and shared by its tests, while scene, canvas and atlas are new
    // for each.
    static inline std::unique_ptr<Renderer> renderer;

    static void SetUpTestSuite() { renderer = testing::HeadlessTestRenderer(320, 240); }
    static void TearDownTestSuite() { renderer.reset(); }

    // Replaces the base SetUp. Screen and reference size are both 320 x 240 before the canvas is
    // built, so a reference pixel is again a screen pixel.
    void SetUp() override {
        // A fatal failure here keeps the test body from running with a null renderer.
        ASSERT_TRUE(renderer);
        Screen::Set(320, 240);
        SpriteAtlas::SetShared(Atlas());
        reference = {320, 240};
        Fresh();
    }
    // The shared atlas is static and would otherwise reach the tests that follow.
    void TearDown() override { SpriteAtlas::SetShared(nullptr); }

    // "red" 4 x 4, "green" 4 x 4, "frame" 6 x 6 of a white rim round a blue middle.
    static std::shared_ptr<const SpriteAtlas> Atlas() {
        const int w = 14, h = 6;
        // Starts fully transparent; the two rows left over beside the 4 pixel high squares stay
        // that way.
        std::vector<Color32> px(w * h, Color32{0, 0, 0, 0});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x < 4 && y < 4) px[y * w + x] = {255, 0, 0, 255};
                if (x >= 4 && x < 8 && y < 4) px[y * w + x] = {0, 255, 0, 255};
                if (x >= 8) {
                    // One pixel wide: columns 8 and 13 and rows 0 and 5 bound the frame.
                    bool rim = x == 8 || x == 13 || y == 0 || y == 5;
                    px[y * w + x] = rim ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255};
                }
            }
        // The rectangles repeat the layout painted above. The pivot of "red" is its corner, so the
        // block in World() grows from the world's origin, not round it.
        auto atlas = SpriteAtlas::Parse(Picture::FromPixels(w, h, px), R"({"sprites": {
            "red": {"x": 0, "y": 0, "w": 4, "h": 4, "pivotX": 0, "pivotY": 0},
            "green": {"x": 4, "y": 0, "w": 4, "h": 4},
            "frame": {"x": 8, "y": 0, "w": 6, "h": 6}}})");
        EXPECT_TRUE(atlas) << atlas.error();
        return std::make_shared<const SpriteAtlas>(std::move(*atlas));
    }
    // One world unit per screen pixel over (0, 0)..(320, 240), and a red block of 80 x 80 pixels
    // with its bottom-left at world (0, 0): screen (0, 160)..(80, 240).
    void World() {
        auto* cam = GameObject::Create("Camera");
        cam->transform().SetPosition({160, 120, -10});
        auto* c = cam->AddComponent<Camera>();
        // Half the height of the view: 120 up and down from the camera's y of 120 covers 0..240.
        c->orthographicSize = 120;
        // Inked() compares with this very colour, so the two have to change together.
        c->backgroundColor = {10, 20, 30, 255};
        auto* block = GameObject::Create("Block");
        block->AddComponent<SpriteRenderer>("red");
        block->transform().SetLocalScale({10, 10, 1});
    }
    // A failed capture is recorded and gives an empty picture, so there is nothing unset to
    // dereference.
    Picture Frame() {
        auto p = renderer->Capture();
        EXPECT_TRUE(p.has_value());
        return p ? *p : Picture();
    }
    // Tests count y from the top, the picture from the bottom: y 0 of a 240 pixel high capture is
    // row 239.
    static Color32 Pixel(const Picture& p, int x, int y) { return p.GetPixel(x, p.Height() - 1 - y); }
    // Compares red, green and blue within a tolerance that takes up rounding in blending. Alpha is
    // left out.
    static ::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 2) {
        auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
        if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
            return ::testing::AssertionFailure()
                   << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r)
                   << "," << int(want.g) << "," << int(want.b) << ")";
        return ::testing::AssertionSuccess();
    }
    // Counts pixels that are not exactly background, so the soft edges of letters count as well.
    // The right and bottom bounds are not included.
    int Inked(const Picture& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(Pixel(p, x, y) == Color32{10, 20, 30, 255})) ++n;
        return n;
    }
};

TEST_F(UiRender, ButtonImageDrawsOverTheWorld) {
    World();
    // A plain yellow button over the block's right half, and a half-faded green sprite image.
    Image* button = ImageBox(canvasObject, "Button", 40, 180, 60, 40);
    button->color = {1, 1, 0, 1};
    button->gameObject()->AddComponent<Button>();
    Image* faded = ImageBox(canvasObject, "Faded", 200, 20, 40, 40);
    faded->sprite = "green";
    // Half green over the background gives (5, 137.5, 15), the colour checked below with a
    // slightly wider tolerance.
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Picture p = Frame();
    EXPECT_TRUE(Near(Pixel(p, 20, 200), {255, 0, 0, 255}));      // block, left of the button
    // The button covers x 40..99 and y 180..219. Samples on both sides of its edges would catch a
    // shift of a pixel or two.
    EXPECT_TRUE(Near(Pixel(p, 41, 181), {255, 255, 0, 255}));    // button's top-left pixel
    EXPECT_TRUE(Near(Pixel(p, 99, 219), {255, 255, 0, 255}));    // and its bottom-right one
    EXPECT_TRUE(Near(Pixel(p, 100, 200), {10, 20, 30, 255}));    // just right of it: the background
    EXPECT_TRUE(Near(Pixel(p, 40, 179), {255, 0, 0, 255}));      // just above it: the block
    EXPECT_TRUE(Near(Pixel(p, 220, 40), {5, 138, 15, 255}, 3));  // half green over the background

    // Held down, the button darkens by its pressed tint; a later canvas hides it; a hidden canvas
    // shows the world again.
    auto* b = button->gameObject()->GetComponent<Button>();
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    // No release follows, so the button is still held when the picture is taken. Its yellow times
    // 0.5 comes to 128 in red and green.
    Pointer({50, 190}, 0);
    p = Frame();
    EXPECT_TRUE(Near(Pixel(p, 50, 190), {128, 128, 0, 255}));
    canvasObject->SetActive(false);
    p = Frame();
    EXPECT_TRUE(Near(Pixel(p, 50, 190), {255, 0, 0, 255}));
}

TEST_F(UiRender, ACanvasOfACameraShowsOnlyWhileThatCameraIsOnAndTakesThePointerAlways) {
    World();
    Camera* world = GameObject::Find("Camera")->GetComponent<Camera>();
    // A second camera that, switched on, has the screen with a colour of its own.
    auto* otherObject = GameObject::Create("Other Camera");
    auto* other = otherObject->AddComponent<Camera>();
    other->backgroundColor = {0, 0, 200, 255};
    // Above the first camera's depth, so its colour is the one that shows when it is on.
    other->depth = 1;
    otherObject->SetActive(false);
    Image* button = ImageBox(canvasObject, "Button", 40, 180, 60, 40);
    button->color = {1, 1, 0, 1};
    auto* b = button->gameObject()->AddComponent<Button>();
    b->onClick.Subscribe([this] { journal.push_back("clicked"); });
    // Ties the canvas's drawing to this camera. The clicks below check that its input is not tied
    // to it.
    canvas->worldCamera = world;

    struct Case {
        const char* what;
        // Changes add up, as the scene is not rebuilt: each case starts from what the one before
        // left.
        std::function<void()> change;
        Color32 seen;  // at the button's place
        bool clicks;   // always: what a player does never waits for the picture
    } cases[] = {
        {"its camera on", [] {}, {255, 255, 0, 255}, true},
        {"its camera off, another on",
         [&] {
             world->gameObject()->SetActive(false);
             otherObject->SetActive(true);
         },
         {0, 0, 200, 255},
         true},
        {"its camera's component disabled",
         [&] {
             world->gameObject()->SetActive(true);
             // With the other camera switched off too, no camera is left on, and the picture is
             // expected black.
             world->SetEnabled(false);
             otherObject->SetActive(false);
         },
         {0, 0, 0, 255},
         true},
        {"its camera back", [&] { world->SetEnabled(true); }, {255, 255, 0, 255}, true},
        {"its camera gone: the canvas shows as one of no camera",
         [&] {
             // Comes last because the camera pointer must not be used afterwards. The frame after
             // it lets the destruction take effect before the picture is taken.
             Destroy(world->gameObject());
             Frames(1);
         },
         {255, 255, 0, 255},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        journal.clear();
        Picture p = Frame();
        EXPECT_TRUE(Near(Pixel(p, 50, 190), c.seen));
        // Clicked at the same pixel whether or not the button can be seen there.
        Click({50, 190});
        EXPECT_EQ(journal.size(), c.clicks ? 1u : 0u);
    }
}

TEST_F(UiRender, SpriteImagesSliceAndFitAndTextSitsByItsAlignment) {
    // Two frames of 60 x 60 pixels, drawn with a corner scale of 2: sliced keeps a 2-pixel rim;
    // simple stretches the rim to 10 pixels.
    World();
    Image* sliced = ImageBox(canvasObject, "Sliced", 20, 20, 60, 60);
    sliced->sprite = "frame";
    sliced->type = ImageType::Sliced;
    sliced->border = {1, 1, 1, 1};
    // Turns the one-pixel border of the sprite into 2 pixels on the screen. The simple image
    // stretches 6 pixels to 60, so its rim is 10 wide.
    sliced->borderScale = 2;
    Image* simple = ImageBox(canvasObject, "Simple", 120, 20, 60, 60);
    simple->sprite = "frame";
    auto* upper = Box(canvasObject, "Upper", 0, 120, 320, 120)->gameObject()->AddComponent<Text>("Ёж", 20);
    upper->alignment = TextAnchor::UpperLeft;
    auto* lower = Box(canvasObject, "Lower", 0, 120, 320, 120)->gameObject()->AddComponent<Text>("Tank", 20);
    lower->alignment = TextAnchor::LowerRight;
    // A square sprite kept square in a wide rectangle, and one sized to its sprite.
    Image* fitted = ImageBox(canvasObject, "Fitted", 200, 20, 90, 30);
    fitted->sprite = "green";
    // The square sprite gets 30 x 30 in the 90 x 30 box and is centred, so it covers x 230..260;
    // the samples at 228, 232, 258 and 262 straddle both edges.
    fitted->preserveAspect = true;
    Image* native = ImageBox(canvasObject, "Native", 200, 70, 1, 1);
    native->sprite = "green";
    // Five screen pixels for each of the sprite's 4 give 20 x 20, replacing the 1 x 1 it was built
    // with.
    EXPECT_TRUE(native->SetNativeSize(5));
    EXPECT_EQ(native->rectTransform()->sizeDelta, (Vec2{20, 20}));
    native->sprite = "nowhere";
    // With a sprite the atlas lacks there is no size to take, so the call reports failure. The
    // pixels checked later show the image still 20 wide.
    EXPECT_FALSE(native->SetNativeSize(5));
    native->sprite = "green";
    Picture p = Frame();
    EXPECT_TRUE(Near(Pixel(p, 228, 35), {10, 20, 30, 255}));
    EXPECT_TRUE(Near(Pixel(p, 232, 35), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(p, 258, 35), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(p, 262, 35), {10, 20, 30, 255}));
    EXPECT_TRUE(Near(Pixel(p, 219, 89), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(p, 221, 89), {10, 20, 30, 255}));
    EXPECT_TRUE(Near(Pixel(p, 21, 21), {255, 255, 255, 255}));
    // Five pixels in from the left: already blue here, still white at the same distance in the
    // simple image below.
    EXPECT_TRUE(Near(Pixel(p, 25, 50), {0, 0, 255, 255}));  // inside the thin rim
    EXPECT_TRUE(Near(Pixel(p, 78, 78), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(p, 125, 50), {255, 255, 255, 255}));  // inside the wide rim
    EXPECT_TRUE(Near(Pixel(p, 150, 50), {0, 0, 255, 255}));
    // Text: ink near the named corners only.
    EXPECT_GT(Inked(p, 0, 120, 60, 150), 20);
    EXPECT_GT(Inked(p, 260, 210, 320, 240), 20);
    // The band between the two corners stays empty, so neither text is centred or spread over its
    // box.
    EXPECT_EQ(Inked(p, 80, 160, 240, 200), 0);
}

TEST_F(UiRender, LongTextShrinksToFitWhenAsked) {
    for (bool shrink : {false, true}) {
        Fresh();
        // Called after Fresh(), which would otherwise remove the camera again.
        World();
        auto* label =
            Box(canvasObject, "Label", 120, 100, 80, 30)->gameObject()->AddComponent<Text>("Продолжить игру?", 24);
        label->shrinkToFit = shrink;
        Picture p = Frame();
        int inside = Inked(p, 120, 100, 200, 130);
        // A wider rectangle less the label's own. It starts at x 80 and ends at y 140, clear of
        // the red block in the lower left corner, so what it counts is spilled text.
        int outside = Inked(p, 80, 90, 240, 140) - inside;
        EXPECT_GT(inside, 20) << shrink;
        // The run without shrinking has to spill. That proves the text is too wide at size 24, so
        // the clean edge in the other run is due to the shrinking.
        if (shrink)
            EXPECT_EQ(outside, 0);
        else
            EXPECT_GT(outside, 20);
    }
}

}  // namespace
}  // namespace mirello

namespace mirello {
namespace {

// The game hangs input in after its first scene has built its canvases: clicks then arrive a
// frame late, but once each.
TEST(UiInputOrder, InputTakenAfterTheUiStillClicksOnce) {
    // Runs without the fixture, which hangs its input hook in first, and so has to reset the
    // static state itself.
    Input::Reset();
    EventSystem::Reset();
    Screen::Set(1280, 720);
    int clicks = 0;
    {
        // Lives in a block of its own, so the engine and its objects are gone before the count is
        // checked and the input reset.
        Engine engine;
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* o = GameObject::Create("Button", canvas);
        // A 100 x 100 button in the middle of the canvas, under the point (640, 360) of the
        // screen.
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {100, 100});
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
        // Added after the canvas and the button exist; this order is what the test is about.
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        // Down and up are queued together before the first frame, so one input pass takes both.
        Input::QueuePointer({640, 360}, 0);
        Input::QueuePointer({640, 360}, 2);
        // Five frames leave room for a click that comes late and would also show one that comes
        // twice.
        for (int i = 0; i < 5; ++i) engine.Step(1.0 / 60);
    }
    EXPECT_EQ(clicks, 1);
    Input::Reset();
}

}  // namespace
}  // namespace mirello
