/*
 * Tests the path from world to picture: objects with cameras, sprites and text go into an engine's
 * scene, the renderer draws them into an offscreen window, and single pixels of the captured frame
 * are compared with colours worked out by hand. The Render tests share one renderer, while the
 * engine is new for each test, so a test that attaches the renderer or resizes it must undo that.
 * Other tests need no drawing and check the camera's arithmetic, the atlas list, text decoding and
 * key names. The last ones create renderers of their own or run the whole program and look at the
 * screenshot it leaves.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "EngineHarness.hpp"
#include "RenderHarness.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Fonts.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/resources/Resources.hpp"

namespace mirello {
namespace fs = std::filesystem;
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kYellow{255, 255, 0, 255};
constexpr Color32 kBrown{200, 100, 50, 255};
constexpr Color32 kMagenta{255, 0, 255, 255};
// Differs from the sprite colours in each of its channels, so a pixel left undrawn is not mistaken
// for a drawn one, and blending over it gives a result that can be told apart.
constexpr Color32 kBackground{10, 20, 30, 255};

// A small atlas of solid squares, one two-colour bar and one square of four quadrants, so that
// placement, flips and turns show in single pixels.
std::shared_ptr<const SpriteAtlas> TestAtlas() {
    const int w = 32, h = 16;
    // Starts fully transparent, so the parts of the sheet that no square covers would draw
    // nothing.
    std::vector<Color32> px(w * h, Color32{0, 0, 0, 0});
    // Fills columns x0 to x1 - 1 and rows y0 to y1 - 1. Rows count down from the top of the sheet,
    // as do the x and y of the sprite list below.
    auto fill = [&](int x0, int y0, int x1, int y1, Color32 c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px[y * w + x] = c;
    };
    fill(0, 0, 8, 8, kRed);
    fill(8, 0, 16, 8, kGreen);
    fill(16, 0, 20, 4, kWhite);
    fill(20, 0, 24, 4, kBrown);
    // "quad", 8 x 8 from (0, 8): red top-left, green top-right, blue bottom-left, yellow bottom-right.
    fill(0, 8, 4, 12, kRed);
    fill(4, 8, 8, 12, kGreen);
    fill(0, 12, 4, 16, kBlue);
    fill(4, 12, 8, 16, kYellow);
    // "bar", 8 x 2 from (8, 8): left half blue, right half yellow.
    fill(8, 8, 12, 10, kBlue);
    fill(12, 8, 16, 10, kYellow);
    // Pivots are in art pixels from the sprite's bottom-left corner, so 0, 0 is that corner and 4,
    // 4 the middle of an 8 x 8 square. An art pixel covers two world units, which makes "red" 16
    // units wide in the scene.
    const char* json = R"({
      "sprites": {
        "red":    {"x": 0,  "y": 0, "w": 8, "h": 8, "pivotX": 0, "pivotY": 0},
        "green":  {"x": 8,  "y": 0, "w": 8, "h": 8, "pivotX": 4, "pivotY": 4},
        "white":  {"x": 16, "y": 0, "w": 4, "h": 4, "pivotX": 0, "pivotY": 0},
        "brown":  {"x": 20, "y": 0, "w": 4, "h": 4, "pivotX": 0, "pivotY": 0},
        "quad":   {"x": 0,  "y": 8, "w": 8, "h": 8, "pivotX": 0, "pivotY": 0},
        "bar":    {"x": 8,  "y": 8, "w": 8, "h": 2, "pivotX": 0, "pivotY": 0}
      },
      "animations": {
        "blink": {"frames": ["red", "green", "white"], "fps": 10}
      }
    })";
    auto atlas = SpriteAtlas::Parse(Picture::FromPixels(w, h, px), json);
    EXPECT_TRUE(atlas) << atlas.error();
    return std::make_shared<const SpriteAtlas>(std::move(*atlas));
}

::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 0) {
    // The difference is taken per channel and may be as large as the tolerance: with a tolerance
    // of 2, a channel of 126 passes for 128 and one of 125 does not.
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
    // Alpha is not compared, so the alpha of a wanted colour has no influence on the result.
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r) << ","
               << int(want.g) << "," << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

// Screen pixel (x from the left, y from the top) of a captured frame.
Color32 At(const Picture& p, int x, int y) { return p.GetPixel(x, p.Height() - 1 - y); }

// Pixels that are not the background colour inside a screen rectangle.
int Inked(const Picture& p, int x0, int y0, int x1, int y1, Color32 background) {
    int n = 0;
    // The right and bottom edges are left out, so the rectangles 0 to 160 and 160 to 320 share no
    // pixel and miss none.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!(At(p, x, y) == background)) ++n;
    return n;
}

// A 320 x 240 offscreen window for the whole suite; every test brings its own engine and scene.
// The default camera sees world (0, 0)..(320, 240), one world unit per pixel, so world y = 50 is
// screen row 240 - 50 counted from the top.
class Render : public testing::EngineTest {
protected:
    // Static because the suite's set-up runs before there is a test object to hold it.
    static inline std::unique_ptr<Renderer> renderer;

    static void SetUpTestSuite() { renderer = testing::HeadlessTestRenderer(320, 240); }
    static void TearDownTestSuite() { renderer.reset(); }

    void SetUp() override {
        // A fatal failure here keeps the test's body from running, so the tests can use the
        // renderer without asking again.
        ASSERT_TRUE(renderer);
        engine.RegisterScene("Empty", [] {});
        // The screen size is kept outside the engine and cameras read it, so a size left by an
        // earlier test would shift the expected pixels.
        Screen::Set(320, 240);
        SpriteAtlas::SetShared(TestAtlas());
    }
    // The shared atlas outlives the engine too; without this a later test would find the squares
    // of TestAtlas in place of its own.
    void TearDown() override { SpriteAtlas::SetShared(nullptr); }

    // The size is half the height seen: 120 gives 240 world units on 240 rows, one pixel a unit.
    // With the camera in the middle, at (160, 120), the bottom-left corner of the window is world
    // (0, 0).
    Camera* MakeCamera(Vec3 at = {160, 120, -10}, float size = 120, Color32 background = kBackground) {
        auto* o = GameObject::Create("Camera");
        o->transform().SetPosition(at);
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = size;
        cam->backgroundColor = background;
        return cam;
    }
    // The sprite's name also names the object. A sprite made without a parent stands at the top of
    // the scene.
    SpriteRenderer* MakeSprite(const std::string& sprite, Vec3 at, GameObject* parent = nullptr) {
        auto* o = GameObject::Create(sprite, parent);
        o->transform().SetPosition(at);
        return o->AddComponent<SpriteRenderer>(sprite);
    }
    // Every case of a table starts from an empty scene.
    void Fresh() { engine.LoadSceneNow("Empty"); }
    Picture Frame() {
        auto p = renderer->Capture();
        EXPECT_TRUE(p.has_value());
        // A failed capture is already recorded as a failure above; the empty picture lets the
        // function return without reading a value that is not there.
        return p ? *p : Picture();
    }
};

}  // namespace

// The scale is the viewport's height in pixels over twice the camera's size, and offsets from the
// camera are added to the viewport's centre with y turned over. Third row: 720 / 360 is 2 pixels a
// unit, so 10 right and 10 below the camera is (640 + 20, 360 + 20). Upper-half row: 360 / 180 is
// again 2, the centre is at row 180, and 10 units up gives 160.
TEST(CameraMapping, WorldToScreenAndBack) {
    struct Case {
        int screenW, screenH;
        float size;
        Vec3 camera;
        Rect viewport;
        Vec3 world;
        Vec2 screen;
    } cases[] = {
        // Centre of the view is the centre of the viewport.
        {1280, 720, 360, {0, 0, -10}, {0, 0, 1, 1}, {0, 0, 0}, {640, 360}},
        // One unit per pixel; y up in the world is y down on screen.
        {1280, 720, 360, {0, 0, -10}, {0, 0, 1, 1}, {100, 50, 0}, {740, 310}},
        // Half the size doubles the scale, and the camera's position shifts the view.
        {1280, 720, 180, {100, 100, -10}, {0, 0, 1, 1}, {110, 90, 5}, {660, 380}},
        // The wider screen shows more world sideways at the same size.
        {1600, 720, 360, {416, 416, 0}, {0, 0, 1, 1}, {416 - 800, 416 + 360, 0}, {0, 0}},
        // Right half of the screen: its own centre and its height set the scale.
        {1280, 720, 360, {0, 0, 0}, {0.5f, 0, 0.5f, 1}, {0, 0, 0}, {960, 360}},
        // Viewport origin at the bottom: the upper half has its centre a quarter down.
        {1280, 720, 90, {0, 0, 0}, {0, 0.5f, 1, 0.5f}, {10, 10, 0}, {660, 160}},
        {800, 600, 416, {416, 416, 0}, {0, 0, 1, 1}, {0, 0, 0}, {400 - 416 * 600.f / 832, 600}},
    };
    Engine engine;
    for (const Case& c : cases) {
        Screen::Set(c.screenW, c.screenH);
        auto* o = GameObject::Create("Camera");
        o->transform().SetPosition(c.camera);
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = c.size;
        cam->viewport = c.viewport;
        Vec2 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        // The way back must land on the same x and y. The depth is not compared, since a flat view
        // has no depth to give back.
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-2);
        EXPECT_NEAR(back.y, c.world.y, 1e-2);
        // The shape is that of the viewport in pixels and not of the whole screen: the right half
        // of 1280 x 720 is 640 / 720.
        EXPECT_NEAR(cam->aspect(), c.viewport.width * c.screenW / (c.viewport.height * c.screenH), 1e-5);
        Rect seen = cam->worldRect();
        EXPECT_NEAR(seen.height, 2 * c.size, 1e-3);
        EXPECT_NEAR(seen.width, 2 * c.size * cam->aspect(), 1e-3);
        Destroy(o);
        // The step carries out the destruction, so the next row's camera does not share the engine
        // with this one.
        engine.Step(1.0 / 60);
    }
    // Later tests may read the screen size without setting it, so the usual one is put back.
    Screen::Set(1280, 720);
}

TEST(CameraMapping, CamerasGoInDepthOrderAndMainPrefersItsTag) {
    Engine engine;
    auto make = [](const char* name, float depth) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    };
    // Created in an order that differs from their depths, so a list that simply kept the creation
    // order would fail.
    Camera* high = make("high", 5);
    Camera* low = make("low", -1);
    Camera* mid = make("mid", 0);
    // Has the lowest depth of the four, so it would come first in the list and be the main camera
    // if inactive ones were counted.
    Camera* off = make("off", -9);
    off->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::AllActive(), (std::vector<Camera*>{low, mid, high}));
    // With no tag set the first camera by depth is the main one; the tag given below outweighs the
    // depth.
    EXPECT_EQ(Camera::main(), low);
    mid->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), mid);
}

TEST_F(Render, DesktopEventsReachTheEngine) {
    renderer->Attach(engine);
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });  // after the pump, as the game has it
    std::vector<std::string> focus;
    // The hook holds a reference to the local list while the renderer outlives this test, which is
    // why the hooks are cleared at the end.
    renderer->events().focusHooks.push_back([&](bool on) { focus.push_back(on ? "gained" : "lost"); });
    // Builds a bare event and queues it. SDL copies the event into its queue, so a local one is
    // enough, and nothing is handled until the engine steps.
    auto key = [](SDL_Scancode code, bool down, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    auto button = [](bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    // Input state is shared by the whole process; a key left held by another test would not count
    // as newly pressed here.
    Input::Reset();
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, true, 0, 1);        // auto-repeat is not a new press
    key(SDL_SCANCODE_RETURN, true, KMOD_LALT);  // the window's shortcut, not the game's key
    button(true, 30, 200);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // One step takes the whole queue, so the events pushed above all belong to the same frame.
    engine.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown("A"));
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_FALSE(Input::GetKey("Return"));
    EXPECT_TRUE(Input::pointerHeld());
    // Screen pixels as the window gives them: y counts down from the top.
    EXPECT_EQ(Input::pointerPosition(), (Vec2{30, 200}));
    EXPECT_EQ(focus, (std::vector<std::string>{"lost", "gained"}));

    key(SDL_SCANCODE_A, false);
    button(false, 31, 201);
    engine.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyUp("A"));
    // No release of Space was sent, so it stays held over the second frame, and letting go of A
    // does not disturb it.
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_FALSE(engine.quitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Step(kFrame);
    // The window's close event ends up as the same quit request that the program itself can make.
    EXPECT_TRUE(engine.quitRequested());
    // The engine of this test is about to go while the renderer stays for the next one, so hooks,
    // attachment and key state are all taken back here.
    renderer->events().focusHooks.clear();
    renderer->Detach();
    Input::Reset();
}

// Headless, frames nobody sees are not drawn; a screenshot draws the scene as it stands.
TEST_F(Render, FramesDrawnOnlyForScreenshotsUnlessEveryFrameIsAsked) {
    MakeCamera();
    // The false turns off drawing on every frame; the engine still steps and can still be asked
    // for a screenshot.
    renderer->Attach(engine, false);
    ASSERT_TRUE(renderer->Capture());
    // The first capture draws the scene with no sprite in it. That gives the count a known zero,
    // from which the steps below must not move it.
    EXPECT_EQ(renderer->lastFrame().sprites, 0);
    MakeSprite("red", {100, 50, 0});
    Frames(3);
    EXPECT_EQ(renderer->lastFrame().sprites, 0) << "drawn though nobody looks";

    // The process id in the name keeps test processes running at the same time from writing the
    // same file.
    fs::path shot = fs::temp_directory_path() / ("mirello-on-demand-" + std::to_string(::getpid()) + ".png");
    // The screenshot function is a hook on the engine that may be empty, so it is tested before it
    // is called.
    ASSERT_TRUE(engine.screenshot && engine.screenshot(shot.string()));
    EXPECT_EQ(renderer->lastFrame().sprites, 1);
    auto picture = Picture::LoadPng(shot);
    fs::remove(shot);
    ASSERT_TRUE(picture);
    // The square covers columns 100 to 115 and the rows for world y 50 to 66, which are 174 to
    // 189; (104, 186) lies well inside.
    EXPECT_TRUE(Near(At(*picture, 104, 240 - 54), kRed));

    // Attached again without the false, so a plain step now draws and the count rises to both
    // sprites with no capture asked for.
    renderer->Attach(engine);
    MakeSprite("green", {200, 50, 0});
    Frames(1);
    EXPECT_EQ(renderer->lastFrame().sprites, 2);
    renderer->Detach();
}

TEST_F(Render, TouchesArePointersOfTheirOwn) {
    renderer->Attach(engine);
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
    // Queues a touch as SDL reports it, with a finger id chosen by the system and a place given as
    // a part of the window's width and height.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // fractions of the window
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    Input::Reset();
    finger(SDL_FINGERDOWN, 901, 0.25f, 0.5f);  // a thumb on the joystick
    finger(SDL_FINGERDOWN, 77, 0.75f, 0.5f);   // the other on a fire button
    engine.Step(kFrame);
    auto events = Input::pointerEvents();
    ASSERT_EQ(events.size(), 2u);
    // The system's ids 901 and 77 become the small numbers 1 and 2 in order of touching. In the
    // phases checked here 0 is a touch, 1 a move and 2 a release.
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_EQ(events[1].pointerId, 2);
    EXPECT_EQ(events[0].phase, 0);
    // Fractions become screen pixels: a quarter of 320 is 80.
    EXPECT_NEAR(events[0].position.x, 0.25f * Screen::width(), 1e-3);
    EXPECT_NEAR(events[1].position.y, 0.5f * Screen::height(), 1e-3);
    EXPECT_FALSE(Input::pointerHeld()) << "touches are not the mouse";

    finger(SDL_FINGERMOTION, 901, 0.3f, 0.5f);
    finger(SDL_FINGERUP, 901, 0.3f, 0.5f);
    finger(SDL_FINGERDOWN, 55, 0.1f, 0.1f);  // a new finger takes the freed number
    engine.Step(kFrame);
    events = Input::pointerEvents();
    // The list holds just this frame's events, in the order they came. The two touches of the
    // first step are gone from it, else there would be five.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_EQ(events[0].phase, 1);
    EXPECT_EQ(events[1].phase, 2);
    // Number 1 was given up by the release earlier in the same frame and is handed out again at
    // once, while finger 77 still holds number 2.
    EXPECT_EQ(events[2].pointerId, 1);
    renderer->Detach();
    Input::Reset();
}

// The scene uses a picture from the atlas, the box for an unknown sprite name and rendered text,
// so the textures behind each of them must be usable again after the reset.
TEST_F(Render, ALostDeviceGetsItsTexturesBack) {
    MakeCamera();
    MakeSprite("red", {100, 50, 0});
    MakeSprite("box_after_reset", {200, 50, 0});
    GameObject::Create("label")->AddComponent<TextMesh>("Mirello", 30)->transform().SetPosition({160, 150, 0});
    Picture before = Frame();
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    // The renderer is not attached to the engine here, so the event is pumped by hand.
    renderer->PumpEvents();
    // Compares the whole picture, so a texture that came back empty or a label that was lost shows
    // up wherever it stood.
    EXPECT_EQ(Frame().TopDownPixels(), before.TopDownPixels());
}

TEST_F(Render, ResizingTheWindowResizesTheScreenAndTheFrame) {
    MakeCamera();
    renderer->SetWindowSize(400, 300);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
    Picture p = Frame();
    EXPECT_EQ(p.Width(), 400);
    EXPECT_EQ(p.Height(), 300);
    // The camera keeps its height in world units, so the picture scales with the window.
    EXPECT_TRUE(Near(At(p, 399, 299), kBackground));
    // The window belongs to the whole suite, and the pixels expected by other tests hold only at
    // 320 x 240.
    renderer->SetWindowSize(320, 240);
    EXPECT_EQ(Frame().Width(), 320);
}

TEST_F(Render, SpriteLandsOnTheExpectedPixels) {
    // Probes sit on the outermost pixels of a sprite and just beyond them, so a shift or stretch
    // by a single pixel is noticed.
    struct Probe {
        int x, y;  // screen pixel, y from the top
        Color32 colour;
    };
    // Worked out at two world units an art pixel, with the screen row as 240 minus world y.
    // "green" reaches 8 units to each side of its pivot, so it fills columns 92 to 107 and rows
    // 182 to 197. A scale of 2 by 0.5 makes "red" 32 wide and 8 high, columns 100 to 131 and rows
    // 182 to 189. With flipX the quad lies left of its pivot, columns 84 to 99, and its red half
    // is now the one next to the pivot.
    struct Case {
        const char* what;
        const char* sprite;
        Vec3 position;
        float rotation;
        Vec3 scale;
        bool flipX, flipY;
        std::vector<Probe> probes;
    } cases[] = {
        {"pivot at the bottom-left: 16 x 16 world units from (100, 50)",
         "red",
         {100, 50, 0},
         0,
         {1, 1, 1},
         false,
         false,
         {{100, 174, kRed},
          {115, 189, kRed},
          {99, 180, kBackground},
          {116, 180, kBackground},
          {108, 173, kBackground},
          {108, 190, kBackground}}},
        {"pivot in the middle",
         "green",
         {100, 50, 0},
         0,
         {1, 1, 1},
         false,
         false,
         {{92, 182, kGreen},
          {107, 197, kGreen},
          {91, 190, kBackground},
          {108, 190, kBackground},
          {100, 181, kBackground},
          {100, 198, kBackground}}},
        {"scale stretches from the pivot",
         "red",
         {100, 50, 0},
         0,
         {2, 0.5f, 1},
         false,
         false,
         {{100, 182, kRed}, {131, 189, kRed}, {132, 185, kBackground}, {110, 181, kBackground}}},
        {"quadrants upright",
         "quad",
         {100, 50, 0},
         0,
         {1, 1, 1},
         false,
         false,
         {{103, 177, kRed}, {112, 177, kGreen}, {103, 186, kBlue}, {112, 186, kYellow}}},
        {"flipX mirrors about the pivot",
         "quad",
         {100, 50, 0},
         0,
         {1, 1, 1},
         true,
         false,
         {{87, 177, kGreen}, {96, 177, kRed}, {87, 186, kYellow}, {96, 186, kBlue}, {103, 177, kBackground}}},
        {"flipY mirrors about the pivot",
         "quad",
         {100, 50, 0},
         0,
         {1, 1, 1},
         false,
         true,
         {{103, 193, kBlue}, {112, 193, kYellow}, {103, 202, kRed}, {112, 202, kGreen}}},
        {"a negative scale flips like flipX",
         "quad",
         {100, 50, 0},
         0,
         {-1, 1, 1},
         false,
         false,
         {{87, 177, kGreen}, {96, 177, kRed}}},
        // A quarter turn counter-clockwise about the pivot: the bar's left (blue) end stays at the
        // pivot and the bar now points up.
        {"rotation about z turns counter-clockwise",
         "bar",
         {100, 50, 0},
         90,
         {1, 1, 1},
         false,
         false,
         {{97, 188, kBlue}, {97, 176, kYellow}, {110, 188, kBackground}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the empty scene takes the camera away too, so each case makes its own again.
        Fresh();
        MakeCamera();
        auto* s = MakeSprite(c.sprite, c.position);
        // The turn is in degrees. The bar is 16 by 4 units, so at 90 it stands on columns 96 to 99
        // and rows 174 to 189, with its blue half in the lower eight rows.
        s->transform().SetRotation(c.rotation);
        s->transform().SetLocalScale(c.scale);
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        Picture p = Frame();
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(Near(At(p, probe.x, probe.y), probe.colour)) << "at " << probe.x << "," << probe.y;
    }
}

TEST_F(Render, AdjacentBlocksTileWithoutSeamsAtAnOddScale) {
    // At 0.7 pixels per world unit an 8-unit piece is 5.6 pixels wide.
    MakeCamera({160, 120, -10}, 120 * 10.0f / 7.0f);
    // "white" is 4 art pixels or 8 units wide, so the twenty pieces meet edge to edge from world x
    // 40 to 200, with most joints falling inside a pixel.
    for (int i = 0; i < 20; ++i) MakeSprite("white", {40.0f + 8 * i, 100, 0});
    Picture p = Frame();
    Camera* cam = Camera::main();
    // Rounded inwards at both ends, since the outermost columns may be covered in part. The row is
    // taken at world y 104, the middle of the strip, so its upper and lower edges do not matter.
    int x0 = static_cast<int>(std::ceil(cam->WorldToScreenPoint({40, 104, 0}).x));
    int x1 = static_cast<int>(std::floor(cam->WorldToScreenPoint({200, 104, 0}).x));
    int y = static_cast<int>(cam->WorldToScreenPoint({40, 104, 0}).y);
    // A gap of background between two pieces, or a blend with it, would leave a pixel that is not
    // pure white.
    for (int x = x0; x < x1; ++x) EXPECT_TRUE(Near(At(p, x, y), kWhite)) << "seam at x " << x;
}

TEST_F(Render, SortOrderThenDepthThenCreationDecidesWhatIsOnTop) {
    // Creation order is part of the case because it settles what order and depth leave equal. The
    // first two rows differ in it alone and expect opposite colours.
    struct Case {
        const char* what;
        int redOrder;
        float redZ;
        int greenOrder;
        float greenZ;
        bool redFirst;
        Color32 top;
    } cases[] = {
        {"same order and z: the later one", 0, 0, 0, 0, true, kGreen},
        {"same order and z: the later one (other way)", 0, 0, 0, 0, false, kRed},
        {"higher order wins over creation", 1, 0, 0, 0, true, kRed},
        {"higher order wins over z", 0, -5, 2, 5, true, kGreen},
        {"same order: nearer z (smaller) on top", 0, -1, 0, 1, true, kRed},
        {"same order: nearer z on top though created first", 0, 3, 0, 2, false, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        MakeCamera();
        SpriteRenderer *red, *green;
        // Both cover screen pixel (104, 182).
        if (c.redFirst) {
            // "red" covers columns 100 to 115 from its corner and "green" columns 96 to 111 around
            // its middle; both cover rows 174 to 189.
            red = MakeSprite("red", {100, 50, c.redZ});
            green = MakeSprite("green", {104, 58, c.greenZ});
        } else {
            green = MakeSprite("green", {104, 58, c.greenZ});
            red = MakeSprite("red", {100, 50, c.redZ});
        }
        // Set after both objects exist, so the order has to be read when the frame is drawn and
        // not when the sprite is added.
        red->sortingOrder = c.redOrder;
        green->sortingOrder = c.greenOrder;
        EXPECT_TRUE(Near(At(Frame(), 104, 182), c.top));
    }
}

TEST_F(Render, TintMultipliesEveryChannel) {
    // Each channel is the art's value times the tint: brown (200, 100, 50) with (0.5, 0.5, 1)
    // gives (100, 50, 50). Alpha then mixes with the background: white at 0.5 over a red channel
    // of 10 is 127.5 + 5, about 133.
    struct Case {
        const char* sprite;
        Color tint;
        Color32 want;
    } cases[] = {
        {"white", {1, 1, 1, 1}, kWhite},
        {"white", {0.5f, 1, 0.25f, 1}, {128, 255, 64, 255}},
        {"brown", {0.5f, 0.5f, 1, 1}, {100, 50, 50, 255}},
        {"brown", {0, 1, 0, 1}, {0, 100, 0, 255}},
        // Half transparent over the background.
        {"white", {1, 1, 1, 0.5f}, {133, 138, 143, 255}},
    };
    for (const Case& c : cases) {
        Fresh();
        MakeCamera();
        MakeSprite(c.sprite, {100, 50, 0})->color = c.tint;
        // The tolerance of 2 leaves room for the rounding of halves such as 127.5, which may go
        // either way in the drawing.
        EXPECT_TRUE(Near(At(Frame(), 103, 186), c.want, 2))
            << c.sprite << " " << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a;
    }
}

TEST_F(Render, HiddenSpritesDrawNothing) {
    // The ways to be out of sight that must leave no trace, with Shown as the control: it proves
    // that the probed pixel is red when nothing hides the sprite.
    enum How { Shown, Disabled, Inactive, ParentInactive, CulledLayer, Destroyed, NoSprite };
    struct Case {
        How how;
        bool drawn;
    } cases[] = {{Shown, true},        {Disabled, false},  {Inactive, false}, {ParentInactive, false},
                 {CulledLayer, false}, {Destroyed, false}, {NoSprite, false}};
    for (const Case& c : cases) {
        Fresh();
        Camera* cam = MakeCamera();
        GameObject* parent = GameObject::Create("parent");
        SpriteRenderer* s = MakeSprite("red", {100, 50, 0}, parent);
        switch (c.how) {
            case Shown: break;
            case Disabled: s->SetEnabled(false); break;
            case Inactive: s->gameObject()->SetActive(false); break;
            case ParentInactive: parent->SetActive(false); break;
            case CulledLayer:
                s->layer = 3;
                // A camera draws the layers whose bits are set in its mask. Clearing bit 3 hides
                // layer 3 and keeps the rest.
                cam->cullingMask = ~(1u << 3);
                break;
            // An empty name means nothing to draw, unlike an unknown name, which gets the magenta
            // box and is counted as missing.
            case NoSprite: s->sprite.clear(); break;
            case Destroyed:
                Destroy(s->gameObject());
                // The object goes away in the course of a step, so the frame is captured after
                // one.
                engine.Step(1.0 / 60);
                break;
        }
        EXPECT_TRUE(Near(At(Frame(), 105, 180), c.drawn ? kRed : kBackground)) << "case " << c.how;
        // The count shows that the sprite was left out of the frame altogether and not drawn in
        // some other place.
        EXPECT_EQ(renderer->lastFrame().sprites, c.drawn ? 1 : 0) << "case " << c.how;
        EXPECT_EQ(renderer->lastFrame().missing, 0) << "case " << c.how;
    }
}

TEST_F(Render, MissingSpriteIsAMagentaBoxLoggedOnce) {
    LogCapture log;
    MakeCamera();
    // A fresh name each run: the log remembers the names it has spoken of for the whole process.
    static int run = 0;
    std::string name = "no_such_sprite_" + std::to_string(++run);
    auto* s = MakeSprite(name, {100, 50, 0});
    // The box is centred, so it covers columns 92 to 107 and, 4 units above and below y 50, rows
    // 186 to 193.
    s->missingSize = {8, 4};  // art pixels: 16 x 8 world units around the object's position
    // Drawn twice on purpose: a message repeated on each frame would be found twice in the log
    // below.
    Frame();
    Picture p = Frame();
    EXPECT_TRUE(Near(At(p, 92, 186), kMagenta));
    EXPECT_TRUE(Near(At(p, 107, 193), kMagenta));
    EXPECT_TRUE(Near(At(p, 108, 190), kBackground));
    EXPECT_TRUE(Near(At(p, 100, 185), kBackground));
    int said = 0;
    // Adds one for a line that holds the name and nothing for others, so lines logged by something
    // else do not disturb the count.
    for (auto& line : log.lines()) said += line.text.find(name) != std::string::npos;
    EXPECT_EQ(said, 1);
}

// Names are looked up once, and again whenever the name or the atlas changes.
TEST_F(Render, RenamedSpritesAndANewAtlasAreLookedUpAgain) {
    MakeCamera();
    auto* still = MakeSprite("red", {100, 50, 0});
    auto* blinker = MakeSprite("red", {200, 50, 0});
    // The animator writes new names into the sprite renderer beside it, so this object changes its
    // picture without the test touching it.
    blinker->gameObject()->AddComponent<SpriteAnimator>("blink");
    Frames(1);
    Picture p = Frame();
    EXPECT_TRUE(Near(At(p, 104, 186), kRed));
    EXPECT_TRUE(Near(At(p, 204, 186), kRed));

    still->sprite = "green";  // pivot in its middle
    Frames(6);                // the blinker's next frame
    p = Frame();
    // Row 190 is the first below the red square but still inside the green one, which is centred
    // on the position. Background here would mean the old pivot was still in use.
    EXPECT_TRUE(Near(At(p, 100, 190), kGreen));
    EXPECT_TRUE(Near(At(p, 200, 190), kGreen));

    // Another atlas where "green" is blue and the blink is a single frame of it.
    std::vector<Color32> blue(8 * 8, kBlue);
    auto other = SpriteAtlas::Parse(Picture::FromPixels(8, 8, blue), R"({
      "sprites": {"green": {"x": 0, "y": 0, "w": 8, "h": 8, "pivotX": 0, "pivotY": 0}},
      "animations": {"blink": {"frames": ["green"], "fps": 10}}
    })");
    ASSERT_TRUE(other);
    // Both objects keep the name "green" through the exchange, so a lookup remembered by name
    // alone would go on showing the old picture.
    SpriteAtlas::SetShared(std::make_shared<const SpriteAtlas>(std::move(*other)));
    Frames(6);
    EXPECT_EQ(blinker->sprite, "green");
    p = Frame();
    // The new "green" has its pivot in the corner, so it covers rows 174 to 189; both its colour
    // and its place must come from the new atlas.
    EXPECT_TRUE(Near(At(p, 104, 186), kBlue));
    EXPECT_TRUE(Near(At(p, 204, 186), kBlue));
}

TEST_F(Render, WithoutAnAtlasEverySpriteIsAMagentaBox) {
    fs::path empty = fs::temp_directory_path() / ("mirello-no-atlas-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    auto roots = Assets().Roots();
    // With no shared atlas the renderer looks for one among the assets. Pointing them at an empty
    // folder makes that search fail even where the game's own atlas has been built.
    Assets().SetRoots({empty});
    SpriteAtlas::SetShared(nullptr);
    LogCapture log;
    MakeCamera();
    MakeSprite("red", {100, 50, 0});
    Picture p = Frame();
    // The roots are shared by the process and are put back before the checks, so a later test can
    // find its assets whatever the result here.
    Assets().SetRoots(roots);
    fs::remove_all(empty);
    EXPECT_TRUE(Near(At(p, 100, 190), kMagenta));  // a 16-art-pixel box around the position
    EXPECT_TRUE(log.Contains("atlas", LogLevel::Error));
    // The sprite has a proper name, but without an atlas it counts as missing like an unknown one.
    EXPECT_EQ(renderer->lastFrame().missing, 1);
}

TEST_F(Render, TwoCamerasDrawIntoTheirOwnRectangles) {
    // Left half: a close-up of the red square; right half: a wider view on another background.
    Camera* left = MakeCamera({108, 58, 0}, 30, kBlue);
    left->viewport = {0, 0, 0.5f, 1};
    Camera* right = MakeCamera({108, 58, 0}, 120, kYellow);
    right->viewport = {0.5f, 0, 0.5f, 1};
    // A greater depth is drawn later, so the right camera's part comes on top of what the left one
    // has done.
    right->depth = 1;
    MakeSprite("red", {100, 50, 0});
    Picture p = Frame();
    // Left: 4 px per unit, the square is 64 px wide centred on (80, 120) and clipped at x = 160.
    EXPECT_TRUE(Near(At(p, 5, 5), kBlue));
    EXPECT_TRUE(Near(At(p, 80, 120), kRed));
    EXPECT_TRUE(Near(At(p, 49, 89), kRed));
    EXPECT_TRUE(Near(At(p, 47, 120), kBlue));
    // Right: 1 px per unit, the square is 16 px centred on (240, 120).
    EXPECT_TRUE(Near(At(p, 170, 5), kYellow));
    EXPECT_TRUE(Near(At(p, 240, 120), kRed));
    EXPECT_TRUE(Near(At(p, 230, 120), kYellow));
    // The first column of the right half already belongs to the right camera; the left one ends at
    // 159.
    EXPECT_TRUE(Near(At(p, 160, 120), kYellow));

    // A close-up does not spill over its rectangle into the other camera's, even where that one
    // does not clear.
    left->orthographicSize = 4;
    // Eight units now fill 240 rows, 30 pixels a unit, so the square is 480 pixels wide and would
    // reach across the window if it were not cut at the camera's rectangle.
    right->clearFlags = CameraClearFlags::Nothing;
    p = Frame();
    EXPECT_TRUE(Near(At(p, 159, 120), kRed));
    // Neither camera clears this part now, so the frame's own black is left; red would mean that
    // the close-up had spilled over.
    EXPECT_TRUE(Near(At(p, 161, 120), Color32{0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(p, 240, 120), kRed));

    // A camera that does not clear keeps what the earlier one drew beneath its own sprites.
    right->viewport = {0, 0, 1, 1};
    // An empty mask draws no layer, so the second camera covers the whole window yet adds nothing.
    // What is seen at (5, 5) can only come from the first.
    right->cullingMask = 0;
    p = Frame();
    EXPECT_TRUE(Near(At(p, 5, 5), kRed));
    EXPECT_TRUE(Near(At(p, 300, 5), Color32{0, 0, 0, 255}));
}

TEST_F(Render, OverlaysPaintOverEveryCameraInWindowPixels) {
    MakeCamera();
    // Even a very high order does not lift a sprite above an overlay, because overlays come after
    // the cameras are done.
    MakeSprite("red", {0, 0, 0})->sortingOrder = 1000;
    Renderer::overlays.push_back([](Renderer& r) {
        // Window pixels count down from the top, so row 230 is near the bottom. The box hides
        // columns 0 to 9 of the sprite, which itself reaches to column 15.
        SDL_Rect box{0, 230, 10, 10};  // the bottom-left corner, over the red sprite
        SDL_SetTextureColorMod(r.whitePixel(), 0, 0, 255);
        SDL_RenderCopy(r.sdlRenderer(), r.whitePixel(), nullptr, &box);
    });
    Picture p = Frame();
    // The list is shared by every renderer of the process; an overlay left in it would be painted
    // into later tests' frames.
    Renderer::overlays.pop_back();
    EXPECT_TRUE(Near(At(p, 5, 235), kBlue));
    EXPECT_TRUE(Near(At(p, 12, 235), kRed));
    EXPECT_TRUE(Near(At(Frame(), 5, 235), kRed));
}

TEST_F(Render, TextOfEveryScriptInksPixelsWithItsOwnGlyphs) {
    // One row for Latin, one for Cyrillic and one for Chinese, since a font that has one script
    // may lack another.
    struct Case {
        const char* text;
        const char* reversed;  // the same letters in another order
    } cases[] = {{"Mirello", "olleriM"}, {"Привет", "тевирП"}, {"坦克", "克坦"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto draw = [&](const char* text) {
            Fresh();
            MakeCamera();
            auto* o = GameObject::Create("label");
            o->transform().SetPosition({160, 120, 0});
            auto* t = o->AddComponent<TextMesh>(text, 40);
            // Yellow has no blue at all, which the check of the edges below relies on.
            t->color = {1, 1, 0, 1};
            return Frame();
        };
        Picture a = draw(c.text), b = draw(c.reversed);
        // Enough pixels to rule out a stray dot or a thin line passing for a word.
        EXPECT_GT(Inked(a, 0, 0, 320, 240, kBackground), 150);
        // Boxes for missing glyphs would look the same in either order.
        EXPECT_NE(a.TopDownPixels(), b.TopDownPixels());
        // Every inked pixel takes the text's colour (anti-aliased edges blend it with the background).
        bool yellowish = true;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                Color32 px = At(a, x, y);
                // Blending yellow into the background can only lower blue from its 30. A pixel
                // with more blue has been drawn in another colour, for example in white without
                // the tint.
                if (!(px == kBackground) && px.b > kBackground.b) yellowish = false;
            }
        EXPECT_TRUE(yellowish);
    }
}

TEST_F(Render, FontsShowEveryCharacterOfTheirText) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ok());
    for (const char* text : {"Mirello", "Привет", "坦克 123"}) {
        std::string file;
        // Asks for one font that can show the whole text; the last argument receives the file it
        // came from, used to name it when a check fails.
        TTF_Font* font = fonts.ForText(text, "", 24, &file);
        ASSERT_NE(font, nullptr) << text;
        // Spaces are passed over, as they need no visible glyph.
        for (char32_t cp : DecodeUtf8(text))
            EXPECT_TRUE(cp == U' ' || TTF_GlyphIsProvided32(font, cp)) << text << " in " << file;
    }
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        // A byte that cannot be decoded gives one replacement mark and decoding goes on with the
        // next byte: two bytes cut short give two marks, and the letter after a lone lead byte is
        // kept. The literals are split after the escapes because a following "a" or "A" would be
        // read as another hex digit.
        std::string bytes;
        std::u32string want;
    } cases[] = {
        {"Ab", U"Ab"},
        {"\xd0\x9f", U"\u041f"},
        {"\xe5\x9d\xa6", U"\u5766"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"\xe5\x9d", U"\uFFFD\uFFFD"},  // cut short
        {"\xff"
         "a",
         U"\uFFFDa"},
        {"\xd0"
         "A",
         U"\uFFFDA"},  // lead byte without its continuation
    };
    for (auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.want) << c.bytes;
}

TEST_F(Render, TextAnchorPlacesTheBlockAroundThePosition) {
    struct Case {
        // The anchor names the part of the text block that sits on the position. With UpperLeft
        // the block therefore lies to the right of it and below.
        TextAnchor anchor;
        // Which side of the anchor point (160, 120) the ink must stay on: -1 before, +1 after, 0 both.
        int sideX, sideY;
    } cases[] = {
        {TextAnchor::UpperLeft, 1, 1},   {TextAnchor::LowerRight, -1, -1}, {TextAnchor::MiddleCenter, 0, 0},
        {TextAnchor::UpperRight, -1, 1}, {TextAnchor::LowerLeft, 1, -1},
    };
    for (const Case& c : cases) {
        Fresh();
        MakeCamera();
        auto* o = GameObject::Create("label");
        o->transform().SetPosition({160, 120, 0});
        o->AddComponent<TextMesh>("Hello", 30)->anchor = c.anchor;
        Picture p = Frame();
        // The window is cut in two at the anchor point, once across and once down, and the ink on
        // both sides is counted.
        int left = Inked(p, 0, 0, 160, 240, kBackground), right = Inked(p, 160, 0, 320, 240, kBackground);
        int above = Inked(p, 0, 0, 320, 120, kBackground), below = Inked(p, 0, 120, 320, 240, kBackground);
        // A side of 1 or -1 demands ink on that side and none at all on the other, so text that
        // did not appear fails in every case.
        auto check = [](int side, int before, int after) {
            if (side > 0) return before == 0 && after > 0;
            if (side < 0) return after == 0 && before > 0;
            return before > 0 && after > 0;
        };
        EXPECT_TRUE(check(c.sideX, left, right)) << int(c.anchor) << " left " << left << " right " << right;
        EXPECT_TRUE(check(c.sideY, above, below)) << int(c.anchor) << " above " << above << " below " << below;
    }
}

TEST_F(Render, ScreenshotWritesThePixelsOnScreen) {
    MakeCamera();
    MakeSprite("quad", {10, 10, 0});
    MakeSprite("green", {200, 200, 0})->color = {1, 0.5f, 1, 1};
    // One label with two scripts, so the saved picture also covers text that mixes them.
    GameObject::Create("label")->AddComponent<TextMesh>("Mirello 坦克", 20)->transform().SetPosition({160, 120, 0});
    fs::path file = fs::temp_directory_path() / ("mirello-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->Screenshot(file));
    auto saved = Picture::LoadPng(file);
    fs::remove(file);
    ASSERT_TRUE(saved.has_value());
    // Nothing in the scene changes between the two, so the file must hold the same pixels as a
    // fresh capture, including the rows' order.
    Picture now = Frame();
    EXPECT_EQ(saved->Width(), 320);
    EXPECT_EQ(saved->Height(), 240);
    EXPECT_EQ(saved->TopDownPixels(), now.TopDownPixels());
    // GetPixel counts y from the bottom. The quad starts at (10, 10) and its blue quarter reaches
    // to 17 both ways.
    EXPECT_TRUE(Near(saved->GetPixel(12, 12), kBlue));  // bottom-left quadrant of the quad
    // A file that cannot be written is reported, not claimed: here its folder would be a file.
    std::ofstream(file) << "not a folder";
    // The path goes through a plain file as if it were a folder, which fails for any user, even
    // one to whom permissions do not apply.
    EXPECT_FALSE(renderer->Screenshot(file / "shot.png"));
    fs::remove(file);
}

TEST_F(Render, AnimatorStepsFramesInScaledTime) {
    // A sprite's place is the scaled time times 10, rounded down: 9 frames are 0.15 s, place 1,
    // "green". After 21 frames the place is 3, one past the end, so a loop is back at "red" while
    // a single run stays on "white" and is finished. At half speed 18 frames count as 0.15 s. The
    // frame counts avoid the moments of change, where rounding could tip the result.
    struct Case {
        bool loop;
        float timeScale;
        int frames;  // of 1/60 s
        const char* sprite;
        bool finished;
    } cases[] = {
        // 10 frames a second: each sprite shows for 6 frames of 1/60 s.
        {true, 1, 0, "red", false},       {true, 1, 3, "red", false},     {true, 1, 9, "green", false},
        {true, 1, 15, "white", false},    {true, 1, 21, "red", false},    {false, 1, 15, "white", false},
        {false, 1, 21, "white", true},    {false, 1, 400, "white", true}, {true, 0, 30, "red", false},
        {true, 0.5f, 18, "green", false},
    };
    for (const Case& c : cases) {
        Fresh();
        auto* o = GameObject::Create("blinker");
        auto* sr = o->AddComponent<SpriteRenderer>();
        auto* anim = o->AddComponent<SpriteAnimator>("blink", c.loop);
        Time::SetTimeScale(c.timeScale);
        // The first picture is set when the animator is added, before a step has run, so the
        // object does not start out blank.
        EXPECT_EQ(sr->sprite, "red");
        for (int i = 0; i < c.frames; ++i) engine.Step(1.0 / 60);
        EXPECT_EQ(sr->sprite, c.sprite) << c.loop << " " << c.timeScale << " " << c.frames;
        EXPECT_EQ(anim->finished(), c.finished) << c.frames;
        // The time scale is shared state; left at 0 it would hold still whatever runs next.
        Time::SetTimeScale(1);
    }
}

TEST(SpriteAtlasList, ParsesSpritesAndLeavesOutBrokenEntries) {
    std::vector<Color32> pixels(256, kRed);
    // This corner belongs to "nopivot" and not to "ok", so the two sprites differ in being opaque
    // by this one pixel.
    pixels[0].a = 254;  // top-left corner: not quite solid
    Picture pic = Picture::FromPixels(16, 16, pixels);
    LogCapture log;
    // A broken entry is left out with a warning and the rest stays usable. "wide" ends at 8 + 9 =
    // 17 in a sheet 16 wide, "negative" starts outside it and "empty" has no width.
    auto atlas = SpriteAtlas::Parse(pic, R"({
        "sprites": {
            "ok": {"x": 8, "y": 0, "w": 8, "h": 16, "pivotX": 4, "pivotY": 1.5},
            "wide": {"x": 8, "y": 0, "w": 9, "h": 4},
            "negative": {"x": -1, "y": 0, "w": 4, "h": 4},
            "empty": {"x": 0, "y": 0, "w": 0, "h": 4},
            "nopivot": {"x": 0, "y": 0, "w": 4, "h": 6}
        },
        "animations": {
            "run": {"frames": ["ok", "nopivot"], "fps": 8},
            "none": {"frames": [], "fps": 8},
            "still": {"frames": ["ok"], "fps": 0}
        }})");
    ASSERT_TRUE(atlas) << atlas.error();
    const SpriteFrame* ok = atlas->Find("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, 8);
    EXPECT_EQ(ok->h, 16);
    EXPECT_FLOAT_EQ(ok->pivotY, 1.5f);
    const SpriteFrame* np = atlas->Find("nopivot");
    ASSERT_NE(np, nullptr);
    EXPECT_FLOAT_EQ(np->pivotX, 2);  // the middle when not given
    EXPECT_FLOAT_EQ(np->pivotY, 3);
    EXPECT_TRUE(ok->opaque);
    EXPECT_FALSE(np->opaque);
    for (const char* gone : {"wide", "negative", "empty"}) {
        EXPECT_EQ(atlas->Find(gone), nullptr) << gone;
        EXPECT_TRUE(log.Contains(gone)) << gone;
    }
    ASSERT_NE(atlas->FindAnimation("run"), nullptr);
    EXPECT_EQ(atlas->FindAnimation("run")->frames, (std::vector<std::string>{"ok", "nopivot"}));
    // An animation without frames or without speed has no picture to show at a given time, so it
    // is treated as not there.
    EXPECT_EQ(atlas->FindAnimation("none"), nullptr);
    EXPECT_EQ(atlas->FindAnimation("still"), nullptr);

    // These fail as a whole and not entry by entry: no text, not an object, sprites that are not a
    // list of names, no sprites at all, and text that is not JSON. Each must give a reason.
    for (const char* bad : {"", "[1,2]", "{\"sprites\": 3}", "{\"animations\": {}}", "{not json"}) {
        const auto refused = SpriteAtlas::Parse(pic, bad);
        EXPECT_FALSE(refused) << bad;
        EXPECT_FALSE(refused.error().empty()) << bad;
    }
}

TEST(SpriteAtlasList, TheGamesAtlasHasEveryAnimationFrame) {
    auto atlas = SpriteAtlas::Load(Resources());
    // The atlas is a product of the build, so a tree without one skips the check instead of
    // failing it.
    if (!atlas) GTEST_SKIP() << "no built atlas: " << atlas.error();
    EXPECT_GT(atlas->spriteCount(), 0u);
    // Reads the raw list a second time because Parse drops broken entries. The names the file asks
    // for are held against the sprites that survived.
    Json doc = Json::parse(*Resources().LoadText("atlas/sprites.json"));
    for (auto& [name, anim] : doc["animations"].items())
        for (auto& frame : anim["frames"]) EXPECT_NE(atlas->Find(frame.get<std::string>()), nullptr) << name;
}

TEST(Keys, EveryMappedKeyIsOneTheGameKnows) {
    // Different keys may share a name, such as both Enter keys or the back key and Escape. An
    // empty name marks a key the game has no use for.
    struct Case {
        SDL_Scancode code;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_LCTRL, "LeftCtrl"},
        {SDL_SCANCODE_RCTRL, "RightCtrl"},
        {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_UP, "Up"},
        {SDL_SCANCODE_A, "A"},
        {SDL_SCANCODE_Z, "Z"},
        {SDL_SCANCODE_W, "W"},
        {SDL_SCANCODE_0, "0"},
        {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_9, "9"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_AC_BACK, "Escape"},
        {SDL_SCANCODE_F11, "F11"},
        {SDL_SCANCODE_RETURN, "Return"},
        {SDL_SCANCODE_KP_ENTER, "Return"},
        {SDL_SCANCODE_RALT, "Alt"},
        {SDL_SCANCODE_P, "P"},
        {SDL_SCANCODE_F1, ""},
        {SDL_SCANCODE_KP_5, ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(KeyName(c.code), c.name) << c.code;
        // The name must also be known to Input, or presses would arrive under a name that nobody
        // can ask for.
        if (*c.name) {
            EXPECT_TRUE(Input::IsKnownKey(c.name)) << c.name;
        }
    }
}

// Whoever asks, no frame is made past 8K; a window also fits the display's usable area.
TEST(WindowSizeCap, OversizedAsksAreShrunkWithAWarning) {
    struct Case {
        bool headless;
        // The window row leaves these at zero, as its size is worked out from the display below.
        int width, height;
    } cases[] = {{true, 9000, 300}, {true, 300, 5000}, {true, 7680, 4320}, {false, 0, 0}};
    for (const Case& c : cases) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Video is started just to ask for the display's size and ended again, so Create finds it
        // stopped and starts it for itself.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Rect usable{};
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The window asks past the display on one side and within it on the other.
        RenderOptions o;
        o.headless = c.headless;
        o.software = true;  // no GL driver loaded for a window nobody sees
        o.width = c.headless ? c.width : usable.w + 500;
        o.height = c.headless ? c.height : usable.h / 2;
        // What is expected is worked out per side: a headless size is cut at the fixed limit, a
        // window's width at the display, and a side that fits stays as asked.
        const int wantWidth = c.headless ? std::min(c.width, RenderOptions::kMaxWidth) : usable.w;
        const int wantHeight = c.headless ? std::min(c.height, RenderOptions::kMaxHeight) : usable.h / 2;
        SCOPED_TRACE(std::to_string(o.width) + " x " + std::to_string(o.height) + (c.headless ? " headless" : ""));
        LogCapture log;
        auto made = Renderer::Create(o);
        ASSERT_TRUE(made) << made.error();
        std::unique_ptr<Renderer> renderer = std::move(*made);
        EXPECT_EQ(Screen::width(), wantWidth);
        EXPECT_EQ(Screen::height(), wantHeight);
        // The warning must appear exactly when a side was cut, so an ask within the limits has to
        // stay quiet.
        const bool shrunk = wantWidth != o.width || wantHeight != o.height;
        EXPECT_EQ(log.Contains("window size " + std::to_string(o.width) + " x " + std::to_string(o.height),
                               LogLevel::Warning),
                  shrunk);
        if (c.headless) {
            // The limit holds for later changes of size as well as for the first one.
            renderer->SetWindowSize(20000, 20000);
            EXPECT_EQ(Screen::width(), RenderOptions::kMaxWidth);
            EXPECT_EQ(Screen::height(), RenderOptions::kMaxHeight);
        }
    }
}

TEST(HeadlessScreenshot, RunEndsWithAPictureOfTheWindowSize) {
    fs::path dir = fs::temp_directory_path() / ("mirello-render-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path shot = dir / "end.png";
    // Runs the built program as a user would, with its data kept in the test's folder. The single
    // quotes keep paths with spaces whole in the shell.
    std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() +
                      "' --run-for 0.1 --window-size 400x300 --screenshot '" + shot.string() + "' 2>/dev/null";
    int raw = std::system(cmd.c_str());
    // system returns a wait status and not the exit code. A program ended by a signal fails here,
    // before its code is read.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    auto picture = Picture::LoadPng(shot);
    fs::remove_all(dir);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->Width(), 400);
    EXPECT_EQ(picture->Height(), 300);
}

}  // namespace mirello
