#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"

namespace mirello {
namespace {

// A column of three buttons on a 1280 x 720 canvas (one reference pixel a screen pixel), keys fed
// through the input as the window would.
class UiFocus : public testing::EngineTest {
public:
    GameObject* canvas = nullptr;
    Button *top = nullptr, *middle = nullptr, *bottom = nullptr;

    UiFocus() {
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {1280, 720};
        canvas->AddComponent<RectTransform>()->Stretch();
        top = Make("Top", 500, 100);
        middle = Make("Middle", 500, 200);
        bottom = Make("Bottom", 500, 300);
        Frames(1);
    }
    ~UiFocus() override {
        Input::Reset();
        EventSystem::Reset();
    }
    Button* Make(const std::string& name, float x, float topEdge, GameObject* parent = nullptr) {
        auto* o = GameObject::Create(name, parent ? parent : canvas);
        o->AddComponent<RectTransform>()->Place({0, 1}, {200, 60}, {x, -topEdge}, {0, 1});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.Subscribe([this, name] { journal.push_back(name); });
        return b;
    }
    // One press of a key, as a frame with the key going down and one with it going up.
    void Key(const char* key) {
        Input::QueueKey(key, true);
        Frames(1);
        Input::QueueKey(key, false);
        Frames(1);
    }
    std::string Focus() const {
        Selectable* s = EventSystem::selected();
        return s ? s->gameObject()->name : "none";
    }
};

TEST_F(UiFocus, ArrowsMoveTheFocusAndReturnPressesIt) {
    struct Step {
        const char* key;
        const char* focus;
    } steps[] = {
        {"Down", "Top"},  // nothing in focus: the first control
        {"Down", "Middle"},    {"GamepadDown", "Bottom"},
        {"Down", "none"},                        // nothing further down: the keys go back to the screen
        {"Up", "Top"},         {"Left", "Top"},  // nothing that way sideways: the focus stays
        {"GamepadUp", "none"},
    };
    for (auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focus(), s.focus) << s.key;
    }
    Key("Down");
    Key("Down");
    Key("Return");
    Key("GamepadA");
    EXPECT_EQ(journal, (std::vector<std::string>{"Middle", "Middle"}));
}

TEST_F(UiFocus, LeftRightAndReturnWithNothingInFocusStayWithTheScreen) {
    bool seen[3] = {};
    const char* keys[3] = {"Left", "Right", "Return"};
    // A screen's own reader (a carousel) runs after the frame start where the keys are routed.
    struct Reader : Component {
        bool* seen;
        const char** keys;
        void Update() override {
            for (int k = 0; k < 3; ++k) seen[k] = seen[k] || Input::GetKeyDown(keys[k]);
        }
    };
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    reader->seen = seen;
    reader->keys = keys;
    for (const char* k : keys) Key(k);
    EXPECT_EQ(Focus(), "none");
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_TRUE(journal.empty());
    // With a focus the keys it answers are used up: the reader sees none of them.
    seen[0] = seen[1] = seen[2] = false;
    Key("Down");
    Key("Return");
    EXPECT_FALSE(seen[2]);
    EXPECT_EQ(journal, (std::vector<std::string>{"Top"}));
}

TEST_F(UiFocus, OnlyReachableControlsTakeTheFocus) {
    middle->interactable = false;
    bottom->navigation = Selectable::Navigation::None;
    Button* marked = Make("Marked", 900, 300);
    marked->selectFirst = true;
    Frames(1);
    Key("Down");
    EXPECT_EQ(Focus(), "Marked") << "a control marked first wins over the top-left one";
    Key("Left");
    EXPECT_EQ(Focus(), "Top") << "the closed and the key-less controls are passed over";

    // A dialog's backdrop over the column: only the dialog's own button can be reached.
    GameObject* dialog = GameObject::Create("Dialog", canvas);
    dialog->AddComponent<RectTransform>()->Stretch();
    dialog->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    Make("Ok", 500, 500, dialog);
    Frames(1);
    EXPECT_EQ(Focus(), "none") << "the focused control went under the backdrop";
    Key("Up");
    EXPECT_EQ(Focus(), "Ok");
    Key("Up");
    EXPECT_EQ(Focus(), "none");
}

TEST_F(UiFocus, APressThatOpensAPanelTakesTheFocusIntoIt) {
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<RectTransform>()->Stretch();
    Make("Inside", 900, 100, panel)->selectFirst = true;
    panel->SetActive(false);
    top->onClick.Subscribe([&] {
        top->gameObject()->SetActive(false);
        panel->SetActive(true);
    });
    Key("Down");
    Key("Return");
    EXPECT_EQ(Focus(), "Inside");
}

TEST_F(UiFocus, PointerAndKeysMix) {
    auto centre = [](Button* b) {
        Rect r = b->gameObject()->GetComponent<RectTransform>()->ScreenRect();
        return Vec2{r.x + r.width / 2, r.y + r.height / 2};
    };
    Input::QueuePointer(centre(bottom), 0);
    Input::QueuePointer(centre(bottom), 2);
    Frames(1);
    EXPECT_EQ(Focus(), "Bottom") << "a click puts the focus on the control";
    Key("Up");
    EXPECT_EQ(Focus(), "Middle");
    Input::QueuePointer({50, 650}, 0);  // nothing there
    Input::QueuePointer({50, 650}, 2);
    Frames(1);
    EXPECT_EQ(Focus(), "none");
    EXPECT_EQ(journal, (std::vector<std::string>{"Bottom"}));
}

TEST_F(UiFocus, AFocusedSliderTakesLeftAndRight) {
    auto* o = GameObject::Create("Volume", canvas);
    o->AddComponent<RectTransform>()->Place({0, 1}, {200, 30}, {500, -400}, {0, 1});
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->SetValue(0.5f);
    Frames(1);
    EventSystem::SetSelected(slider);
    Key("Right");
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5);
    Key("GamepadLeft");
    Key("Left");
    EXPECT_NEAR(slider->value(), 0.4f, 1e-5);
    EXPECT_EQ(Focus(), "Volume");
    Key("Up");
    EXPECT_EQ(Focus(), "Bottom");
}

}  // namespace
}  // namespace mirello
