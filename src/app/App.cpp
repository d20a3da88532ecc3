#include "app/App.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/CommandLine.hpp"
#include "app/Records.hpp"
#include "app/Script.hpp"
#include "app/StateDump.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/enemies/AIMovement.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/core/Random.hpp"
#include "platform/input/EventPump.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/Files.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Pressable.hpp"
#include "scenes/Bonuses.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/MoreGames.hpp"
#include "scenes/Scenes.hpp"
#include "services/ads/API.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {
namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;

void Press(const std::string& name) {
    GameObject* target = GameObject::Find(name);
    if (!target) {
        Log::Warning("script: no active object named " + Printable(name) + " to press");
        return;
    }
    bool pressed = false;
    for (auto& c : target->components())
        if (auto* p = dynamic_cast<Pressable*>(c.get())) {
            p->Press();
            pressed = true;
        }
    if (!pressed) Log::Warning("script: " + Printable(name) + " has nothing to press");
}

// One error line for a screenshot that is not written.
bool TakeScreenshot(Engine& engine, const std::string& file) {
    std::string why = "nothing is drawn in this run";
    if (engine.screenshot && engine.screenshot(file, &why)) return true;
    Log::Error("cannot write the screenshot to " + Printable(file, 1024) + ": " + why);
    return false;
}

// Runs each command once the run's clock has reached its time: after the frame that ends there
// (so "at 1 dump" sees 60 frames), and its input reaches the next frame.
class ScriptPlayer {
public:
    ScriptPlayer(Engine& engine, Renderer* window, std::vector<ScriptCommand> commands)
        : engine_(engine), window_(window), commands_(std::move(commands)) {}

    void RunDue() {
        double now = engine_.clock().realTime;
        while (next_ < commands_.size() && commands_[next_].at <= now + 1e-9) Run(commands_[next_++]);
    }
    // Dumps and screenshots that could not be written; the run goes on without them.
    int failedOutputs() const { return failedOutputs_; }

private:
    Engine& engine_;
    Renderer* window_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    int failedOutputs_ = 0;

    void Run(const ScriptCommand& c) {
        using K = ScriptCommand::Kind;
        switch (c.kind) {
            case K::KeyDown: Input::QueueKey(c.argument, true); break;
            case K::KeyUp: Input::QueueKey(c.argument, false); break;
            case K::Press: Press(c.argument); break;
            case K::PointerDown: Input::QueuePointer(c.point, 0); break;
            case K::PointerMove: Input::QueuePointer(c.point, 1); break;
            case K::PointerUp: Input::QueuePointer(c.point, 2); break;
            case K::FocusLost:
            case K::FocusGained: Focus(c.kind == K::FocusGained); break;
            case K::Dump: failedOutputs_ += !WriteStateDump(engine_, c.argument); break;
            case K::Screenshot: failedOutputs_ += !TakeScreenshot(engine_, c.argument); break;
            case K::Set: c.apply(); break;
            case K::Bonus: BonusesManager::Place(BonusTemplates()[c.bonusType], {c.point.x, c.point.y, 0}); break;
            case K::Quit: engine_.RequestQuit(); break;
        }
    }

    // Into the desktop's queue as the window's own event, so it takes the window's whole path.
    void Focus(bool gained) {
        if (!window_ || !EventPump::QueueFocusEvent(window_->windowId(), gained))
            Log::Warning("script: no window to change the focus of");
    }
};
}  // namespace

int RunApp(int argc, char** argv) {
    auto parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "mirello: %s\n%s", parsed.error.c_str(), Usage());
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }

    std::vector<ScriptCommand> script;
    if (options.script) {
        std::string why;
        auto text = ReadInputFile(*options.script, kMaxScriptBytes, &why);
        if (!text) {
            std::fprintf(stderr, "script error: cannot read %s: %s\n",
                         Printable(options.script->string(), 1024).c_str(), why.c_str());
            return 2;
        }
        auto result = ParseScript(*text);
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            return 2;
        }
        script = std::move(result.commands);
    }

    if (options.seed)
        Random::Seed(*options.seed);
    else
        Random::SeedFromClock();

    Engine engine;
    // Made now, before any frame hook runs; a headless run keeps the same sound state without a device.
    AudioSystem::UseDevice(!options.headless);
    Diagnostics::RegisterSection("audio", [] { return AudioSystem::Dump(); });
    const auto dataDir = options.dataDir ? *options.dataDir : SettingsStore::DefaultDataDir();
    Settings::Open(dataDir);
    ServiceConfig::SetDataFolder(dataDir);
    Diagnostics::RegisterSection("settings", [] { return Settings::Store().Dump(); });
    RegisterStaticRecordDumps();
    // Changes another program kept out of the store file go in as soon as it lets go.
    engine.frameStartHooks.push_back([] { Settings::Store().RetryPending(); });

    // The window comes before the scenes: they size their cameras from the screen.
    RenderOptions view;
    view.headless = options.headless;
    view.fullscreen = options.fullscreen;
    if (options.windowSize) {
        view.width = options.windowSize->width;
        view.height = options.windowSize->height;
    }
    std::string renderError;
    std::unique_ptr<Renderer> renderer = Renderer::Create(view, &renderError);
    if (renderer) {
        // Headless, nobody sees a frame: the scene is drawn only for a screenshot, so a run goes as
        // fast as the game steps. MIRELLO_DRAW_EVERY_FRAME=1 draws every frame all the same.
        const char* everyFrame = std::getenv("MIRELLO_DRAW_EVERY_FRAME");
        const bool drawEveryFrame = !options.headless || (everyFrame && *everyFrame && std::string(everyFrame) != "0");
        renderer->Attach(engine, drawEveryFrame);
        renderer->events().focusHooks.push_back([&engine](bool focused) { engine.QueueFocus(focused); });
        renderer->events().pauseHooks.push_back([&engine](bool paused) { engine.QueuePause(paused); });
    } else if (options.headless) {
        // The run itself is still good for dumps; only screenshots are lost, and they say so.
        Log::Warning("no offscreen renderer (" + renderError + "); nothing is drawn");
    } else {
        std::fprintf(stderr, "mirello: cannot open a window: %s\n", renderError.c_str());
        Settings::Close();
        return 1;
    }

    // A headless run opens no browser: the addresses it would open go to the log.
    if (options.headless)
        OsBridge::SetOpenHook([](const std::string& url) { Log::Warning("headless run: would open " + url); });

    // Input takes the frame's events before anything the scenes hang in (the UI routes them).
    const bool gamepads = !options.headless;  // headless runs are driven by their script alone
    engine.frameStartHooks.push_back([gamepads] {
        if (gamepads) Input::PollGamepads();
        Input::BeginFrame();
    });
    RegisterScenes(engine);
    AIMovement::debugAI = options.debugAI;
    if (options.language) SystemLanguage::overrideName = *options.language;
    // A plain start reaches the world choice, whose cartridges choose the world; a playtest opens
    // its level's start screen.
    if (options.world > 0) SetPlaytest(options.world, options.level);
    // The local ad network serves the ads facade, which the first scene makes (or, for a start
    // that opens another scene at once, that scene).
    LocalAdSettings ads = LocalAdSettings::FromJson(ServiceConfig::At("localAds"), options.headless);
    if (options.adFill) ads.banner = ads.interstitial = ads.reward = *LocalAdSettings::ParseFill(*options.adFill);
    LocalAdNetwork::Configure(ads);
    API::devHost = options.dev;
    Diagnostics::RegisterSection("ads", [] {
        return Json{{"API", API::DumpFacade()}, {"network", LocalAdNetwork::Dump()}};
    });
    Diagnostics::RegisterSection("moregames", [] { return MoregameManager::DumpCatalogue(); });
    // Before the first scene: it adds its default before the facade (made by that scene) starts.
    if (!options.showcase) BuildMoregameManager();
    // A plain start begins at the consent scene; a playtest (--world, --menu) opens its own scene
    // at once, past the consent and the splash.
    const bool playtest = options.world > 0 || options.menu;
    OpenFirstScene(engine, options.showcase  ? "Showcase"
                           : options.testAds ? "TestAPI"
                           : playtest        ? "Game"
                                             : FirstScene());

    ScriptPlayer player(engine, renderer.get(), std::move(script));
    player.RunDue();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto deadline = last;
    while (!engine.quitRequested()) {
        if (options.runFor && engine.clock().realTime + 1e-9 >= *options.runFor) break;
        double dt = kHeadlessFrame;
        if (!options.headless) {
            // Frames keep to a fixed timeline at the target rate, so sleeping late once does not
            // slow every later frame; after a stall the timeline starts again from now.
            int fps = engine.clock().targetFrameRate > 0 ? engine.clock().targetFrameRate : 60;
            auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            deadline += period;
            auto now = Clock::now();
            if (deadline < now - period) deadline = now;
            std::this_thread::sleep_until(deadline);
            now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.Step(dt);
        player.RunDue();
    }

    // Every output not written has had its error line; together they fail the run.
    int failed = player.failedOutputs();
    if (options.screenshot) failed += !TakeScreenshot(engine, options.screenshot->string());
    if (options.dumpState) failed += !WriteStateDump(engine, *options.dumpState);
    const int status = failed > 0 ? 1 : 0;
    renderer.reset();
    Settings::Close();
    return status;
}

}  // namespace mirello
