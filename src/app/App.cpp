#include "app/App.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <utility>

#include "app/CommandLine.hpp"
#include "app/Records.hpp"
#include "app/Script.hpp"
#include "app/StateDump.hpp"
#include "game/autoplay/Autoplay.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/enemies/AIMovement.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/LogFile.hpp"
#include "platform/core/Printable.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Versions.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/input/EventPump.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/DesktopConfig.hpp"
#include "platform/storage/Files.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Pressable.hpp"
#include "platform/ui/UiPainter.hpp"
#include "scenes/Bonuses.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/MoreGames.hpp"
#include "scenes/Scenes.hpp"
#include "services/ads/API.hpp"
#include "services/moregames/MoregameManager.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/Page.hpp"
#endif
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;

void Press(const std::string& name) {
    GameObject* target = GameObject::Find(name);
    if (!target) {
        Log::Warning("script: no active object named " + Printable(name) + " to press");
        return;
    }
    if (!Engine::Current().RunsDuringHold(target)) {
        Log::Warning("script: " + Printable(name) + " is under a full-screen advert and cannot be pressed");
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
    const Result<void> shot = engine.screenshot ? engine.screenshot(file) : Fail("nothing is drawn in this run");
    if (shot) return true;
    Log::Error("cannot write the screenshot to " + Printable(file, 1024) + ": " + shot.error());
    return false;
}

// The remaps of the desktop settings whose two keys the game knows.
std::map<std::string, std::string> KnownKeys(const std::map<std::string, std::string>& remap) {
    std::map<std::string, std::string> known;
    for (const auto& [physical, game] : remap) {
        if (Input::IsKnownKey(physical) && Input::IsKnownKey(game))
            known[physical] = game;
        else
            Log::Warning("key." + Printable(physical) + " = " + Printable(game) +
                         ": not two key names the game knows; the key keeps its meaning");
    }
    return known;
}

// The next run opens as this one ends: full screen or not, and the window's last size.
void RememberWindow(const Renderer& renderer, DesktopConfig config) {
    config.fullscreen = renderer.fullscreen();
    if (!renderer.fullscreen()) config.window = renderer.WindowSize();
    config.Save(DesktopConfig::DefaultFolder());
}

// Runs each command once the run's clock has reached its time: after the frame that ends there
// (so "at 1 dump" sees 60 frames), and its input reaches the next frame.
// A recording: every input of the run as the script's "at frame N" lines, after a header with the
// seed and the flags the replay must repeat. Written whole when the run ends.
class Recorder {
public:
    Recorder(std::filesystem::path file, uint64_t seed, const std::string& flags) : file_(std::move(file)) {
        text_ = "# a recording of a run: replay it with --script, the same seed and flags\n";
        text_ += std::string(kRecordedSeed) + std::to_string(seed) + "\n";
        text_ += std::string(kRecordedFlags) + flags + "\n";
    }
    // One input, taken in at the start of frame `frame` + 1: the line runs once frame `frame` is over.
    void Input(uint64_t frame, const std::string& command) {
        text_ += "at frame " + std::to_string(frame) + " " + command + "\n";
        ++inputs_;
    }
    // How long a window's frame lasted: a headless replay steps the same.
    void FrameTime(uint64_t frame, double seconds) {
        char value[32];
        std::snprintf(value, sizeof value, "%.17g", seconds);
        text_ += "at frame " + std::to_string(frame) + " frame-time " + value + "\n";
    }
    // A server's answer, taken at the start of frame `frame`: the replay takes it there too.
    void Answer(uint64_t frame, uint64_t request) {
        text_ += "at frame " + std::to_string(frame) + " answer " + std::to_string(request) + "\n";
    }
    void Note(const std::string& line) { text_ += "# " + line + "\n"; }
    int inputs() const { return inputs_; }
    bool Write(uint64_t lastFrame) {
        text_ += "at frame " + std::to_string(lastFrame) + " quit\n";
        auto written = WriteOutputFile(file_, text_);
        if (written) return true;
        Log::Error("cannot write the recording to " + Printable(file_.string(), 1024) + ": " + written.error());
        return false;
    }

private:
    std::filesystem::path file_;
    std::string text_;
    int inputs_ = 0;
};

std::string PointCommand(const char* kind, Vec2 p) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.9g %.9g", kind, static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

class ScriptPlayer {
public:
    ScriptPlayer(Engine& engine, Renderer* window, std::vector<ScriptCommand> commands, Recorder* recorder)
        : engine_(engine), window_(window), recorder_(recorder) {
        for (auto& c : commands) (c.frame >= 0 ? framed_ : commands_).push_back(std::move(c));
    }

    void RunDue() {
        while (nextFramed_ < framed_.size() &&
               framed_[nextFramed_].frame <= static_cast<int64_t>(engine_.clock().frame))
            Run(framed_[nextFramed_++]);
        double now = engine_.clock().realTime;
        while (next_ < commands_.size() && commands_[next_].at <= now + 1e-9) Run(commands_[next_++]);
    }
    // More commands, timed from now (the page's automation entry).
    void Append(std::vector<ScriptCommand> more) {
        const double now = engine_.clock().realTime;
        const int64_t frame = static_cast<int64_t>(engine_.clock().frame);
        for (auto& c : more) {
            if (c.frame >= 0) {
                c.frame += frame;
                framed_.push_back(std::move(c));
            } else {
                c.at += now;
                commands_.push_back(std::move(c));
            }
        }
        auto byTime = [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; };
        auto byFrame = [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; };
        std::stable_sort(commands_.begin() + static_cast<std::ptrdiff_t>(next_), commands_.end(), byTime);
        std::stable_sort(framed_.begin() + static_cast<std::ptrdiff_t>(nextFramed_), framed_.end(), byFrame);
    }
    // A recording's length of the next frame, once.
    std::optional<double> TakeFrameTime() { return std::exchange(frameTime_, std::nullopt); }
    // Dumps and screenshots that could not be written; the run goes on without them.
    int failedOutputs() const { return failedOutputs_; }

    // A keyboard key goes into the desktop's queue as the keyboard's own event, so that it takes
    // the keyboard's whole path (F11 and Alt+Enter to the window, the rest to the game) and
    // reaches the same frame as before. A gamepad's button goes where a polled pad's goes.
    void Key(const std::string& key, bool down) {
        if (window_ && EventPump::QueueKeyEvent(window_->windowId(), key, down)) return;
        if (window_ && ScancodeOf(key) != 0) Log::Warning("script: the desktop's queue did not take a key");
        Input::QueueKey(key, down);
    }

private:
    Engine& engine_;
    Renderer* window_;
    Recorder* recorder_;
    std::vector<ScriptCommand> commands_, framed_;
    size_t next_ = 0, nextFramed_ = 0;
    int failedOutputs_ = 0;
    std::optional<double> frameTime_;

    void Run(const ScriptCommand& c) {
        using K = ScriptCommand::Kind;
        // Keys, the pointer, the stick and focus are recorded as the frame takes them in; the
        // commands that reach the game another way are recorded here.
        if (recorder_ && (c.kind == K::Press || c.kind == K::Set || c.kind == K::Bonus || c.kind == K::Drop))
            recorder_->Input(engine_.clock().frame, c.source);
        switch (c.kind) {
            case K::KeyDown:
            case K::KeyUp: Key(c.argument, c.kind == K::KeyDown); break;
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
            case K::FrameTime: frameTime_ = c.seconds; break;
            case K::Stick: Input::QueueStick(c.point); break;
            case K::Drop: Input::QueueDroppedFile(c.argument); break;
            case K::Answer: break;  // handed to the worker answers' replay before the run
            case K::WindowSize: Resize(c.size); break;
            case K::Quit: engine_.RequestQuit(); break;
        }
    }

    // Into the desktop's queue as the window's own event, so it takes the window's whole path.
    void Focus(bool gained) {
        const Result<void> queued = window_ ? EventPump::QueueFocusEvent(window_->windowId(), gained)
                                            : Fail("no window to change the focus of");
        if (queued) return;
        // A flood of changes fills the queue: one line for the reason, not one per change.
        if (focusRefusals_++ == 0)
            Log::Warning("script: a focus change is dropped (" + queued.error() +
                         "); later ones dropped are not reported");
    }
    int focusRefusals_ = 0;

    // The window asks the desktop for the size; an offscreen one simply takes it.
    void Resize(std::pair<int, int> size) {
        if (window_)
            window_->SetWindowSize(size.first, size.second);
        else
            Log::Warning("script: no window to give a size");
    }
};

// The window's size as a recording writes it and the script reads it.
std::string WindowSizeCommand(std::pair<int, int> size) {
    return "window-size " + std::to_string(size.first) + " " + std::to_string(size.second);
}

// The process's resident memory now, in KiB (0 where the system does not say): the soak follows it
// level by level.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A killed run leaves its outputs' temporary files behind: those of runs that are gone leave the
// data folder and the folders this run writes its outputs to.
void RemoveLeftovers(const std::filesystem::path& dataDir, const Options& options,
                     const std::vector<ScriptCommand>& script) {
    std::set<std::filesystem::path> folders{dataDir};
    auto add = [&folders](const std::filesystem::path& target) {
        folders.insert(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
    };
    if (options.dumpState) add(*options.dumpState);
    if (options.screenshot) add(*options.screenshot);
    if (options.record) add(*options.record);
    for (const ScriptCommand& c : script)
        if (c.kind == ScriptCommand::Kind::Dump || c.kind == ScriptCommand::Kind::Screenshot) add(c.argument);
    for (const auto& folder : folders) RemoveLeftOutputFiles(folder);
}
// The script to play, read and checked; a recording only with the seed and flags it was made with.
Result<std::vector<ScriptCommand>> LoadScript(const Options& options) {
    if (!options.script) return std::vector<ScriptCommand>{};
    auto text = ReadInputFile(*options.script, kMaxScriptBytes);
    if (!text)
        return Fail("script error: cannot read " + Printable(options.script->string(), 1024) + ": " + text.error());
    auto parsed = ParseScript(*text);
    if (!parsed) return Fail(parsed.error());
    const ParsedScript& result = *parsed;
    if (result.recordedSeed || result.recordedFlags) {
        const std::string flags = GameFlags(options);
        if (result.recordedSeed != options.seed || result.recordedFlags.value_or("") != flags)
            return Fail("script error: the recording was made with --seed " +
                        (result.recordedSeed ? std::to_string(*result.recordedSeed) : "(none)") + " and the flags \"" +
                        Printable(result.recordedFlags.value_or(""), 200) + "\"; this run has --seed " +
                        (options.seed ? std::to_string(*options.seed) : "(none)") + " and \"" + flags + "\"");
    }
    return std::move(parsed->commands);
}

// Servers answer when they will: a recording notes the frame each answer was taken at, and a
// replay takes it at that frame again.
std::unique_ptr<Recorder> StartRecording(const Options& options, uint64_t seed,
                                         const std::vector<ScriptCommand>& script) {
    std::unique_ptr<Recorder> recorder;
    if (options.record) recorder = std::make_unique<Recorder>(*options.record, seed, GameFlags(options));
    if (recorder)
        WorkerAnswers::OnTaken([r = recorder.get()](const WorkerAnswers::Taken& t) { r->Answer(t.frame, t.request); });
    std::vector<WorkerAnswers::Taken> schedule;
    for (const ScriptCommand& c : script)
        if (c.kind == ScriptCommand::Kind::Answer) schedule.push_back({c.request, static_cast<uint64_t>(c.frame)});
    if (!schedule.empty()) WorkerAnswers::Replay(std::move(schedule));
    return recorder;
}

// The sound, the settings store and the state dump's sections, before any frame hook runs.
void OpenStores(Engine& engine, const Options& options, const std::vector<ScriptCommand>& script) {
    // A headless run keeps the same sound state without a device.
    AudioSystem::UseDevice(!options.headless);
    Diagnostics::RegisterSection("audio", [] { return AudioSystem::Dump(); });
    const auto dataDir = options.dataDir ? *options.dataDir : SettingsStore::DefaultDataDir();
    Settings::Open(dataDir);
    RemoveLeftovers(dataDir, options, script);
    ServiceConfig::SetDataFolder(dataDir);
    Diagnostics::RegisterSection("settings", [] { return Settings::Store().Dump(); });
    RegisterStaticRecordDumps();
    // Changes another program kept out of the store file go in as soon as it lets go.
    engine.frameStartHooks.push_back([] { Settings::Store().RetryPending(); });
}

// The window as the player's last run left it, unless this run's flags say otherwise.
RenderOptions ViewOf(const Options& options, const DesktopConfig& desktop, const std::vector<ScriptCommand>& script) {
    RenderOptions view;
    view.headless = options.headless;
    view.vsync = desktop.vsync;
    view.fullscreen = options.fullscreen || (!options.windowed && desktop.fullscreen.value_or(false));
    // A recording opens as its window did: its first line gives the size before the first frame.
    const auto recordedSize = std::find_if(script.begin(), script.end(), [](const ScriptCommand& c) {
        return c.kind == ScriptCommand::Kind::WindowSize && c.frame == 0;
    });
    if (options.windowSize) {
        view.width = options.windowSize->width;
        view.height = options.windowSize->height;
    } else if (recordedSize != script.end()) {
        std::tie(view.width, view.height) = recordedSize->size;
    } else if (desktop.window) {
        std::tie(view.width, view.height) = *desktop.window;
    } else {
        view.sizeFromDisplay = true;
    }
    return view;
}

// The window, or for a headless run the offscreen frame (none when it cannot be made: the run is
// still good for dumps). The reason when a window run has no window.
Result<std::unique_ptr<Renderer>> OpenWindow(Engine& engine, const Options& options, const DesktopConfig& desktop,
                                             const std::vector<ScriptCommand>& script) {
    auto made = Renderer::Create(ViewOf(options, desktop, script));
    if (!made) {
        if (!options.headless) return made;
        // Only screenshots are lost, and they say so.
        Log::Warning("no offscreen renderer (" + made.error() + "); nothing is drawn");
        return std::unique_ptr<Renderer>();
    }
    Renderer& renderer = **made;
    // Headless, nobody sees a frame: the scene is drawn only for a screenshot, so a run goes as
    // fast as the game steps. MIRELLO_DRAW_EVERY_FRAME=1 draws every frame all the same.
    const char* everyFrame = std::getenv("MIRELLO_DRAW_EVERY_FRAME");
    const bool drawEveryFrame = !options.headless || (everyFrame && *everyFrame && std::string(everyFrame) != "0");
    renderer.Attach(engine, drawEveryFrame);
    renderer.events().keyRemap = KnownKeys(desktop.keys);
    renderer.events().focusHooks.push_back([&engine](bool focused) { engine.QueueFocus(focused); });
    renderer.events().pauseHooks.push_back([&engine](bool paused) { engine.QueuePause(paused); });
    Renderer* window = &renderer;
    Diagnostics::RegisterSection("window", [window] { return Json{{"fullscreen", window->fullscreen()}}; });
    return made;
}

// Input, the scenes, the services the first scene finds, and that first scene.
void StartGame(Engine& engine, const Options& options) {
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
}

// Every input of the run into the recording. What the frame takes in at its start is stamped with
// the frame before it, whose end is when the replay's line runs.
void RecordInputs(Engine& engine, Recorder& recorder, Renderer* renderer, bool headless) {
    Recorder* r = &recorder;
    auto taking = [&engine] { return engine.clock().frame > 0 ? engine.clock().frame - 1 : 0; };
    Input::keyWatchers.push_back([r, taking](const std::string& key, bool down) {
        r->Input(taking(), std::string("key ") + (down ? "down " : "up ") + key);
    });
    Input::pointerWatchers.push_back([r, taking](const Input::PointerEvent& e) {
        static const char* kPhases[] = {"pointer down", "pointer move", "pointer up"};
        if (e.pointerId == 0 && e.phase >= 0 && e.phase <= 2)
            r->Input(taking(), PointCommand(kPhases[e.phase], e.position));
    });
    Input::stickWatchers.push_back([r, taking](Vec2 stick) { r->Input(taking(), PointCommand("stick", stick)); });
    if (renderer)
        renderer->events().focusHooks.push_back(
            [r, taking](bool focused) { r->Input(taking(), focused ? "focus gained" : "focus lost"); });
    // A window's size as it opened, and each size it takes from then on (the person's drag, the
    // desktop's own, a script's), seen at the start of the frame that draws for it.
    if (renderer && !headless) {
        r->Input(0, WindowSizeCommand(renderer->WindowSize()));
        engine.frameStartHooks.push_back([r, renderer, taking, last = renderer->WindowSize()]() mutable {
            if (renderer->WindowSize() == last) return;
            last = renderer->WindowSize();
            r->Input(taking(), WindowSizeCommand(last));
        });
    }
}

// The bot at the keys, and its levels told on stdout, one line each, for the soak's table.
struct AutoplayRun {
    std::unique_ptr<Autoplay> bot;
    size_t reported = 0;
    bool toldHandBack = false;

    // The bot's keys take the script's path, the keyboard's own.
    void Start(ScriptPlayer& player) {
        bot = std::make_unique<Autoplay>([&player](const std::string& key, bool down) { player.Key(key, down); },
                                         [](Vec2 at, int phase) { Input::QueuePointer(at, phase); });
        bot->chooserCursor = [] { return MenuNavigate::currLevelSelected; };
        Input::keyWatchers.push_back([b = bot.get()](const std::string& key, bool down) {
            if (down) b->SeeKeyDown(key);
        });
        Input::stickWatchers.push_back([b = bot.get()](Vec2 stick) { b->SeeStick(stick); });
        // A small mark in the top left corner while the bot has the game: drawn over the frame,
        // not made in the scene, so the game's state is the same with the bot as without it.
        Renderer::overlays.push_back([b = bot.get()](Renderer& r) {
            if (!b->active()) return;
            UiPainter painter(r);
            painter.Fill({6, 6, 116, 30}, Color{0, 0, 0, 0.55f});
            painter.Label("autoplay", "", 22, TextAnchor::MiddleCenter, {6, 6, 116, 30}, Color{1, 0.85f, 0.3f, 1},
                          true);
        });
    }

    void Think(Engine& engine, int levels) {
        if (!bot) return;
        bot->Think(static_cast<int64_t>(engine.clock().frame), engine.clock().gameTime);
        for (; reported < bot->outcomes().size(); ++reported) {
            const Autoplay::Outcome& o = bot->outcomes()[reported];
            std::printf("autoplay: world %d level %d %s frame %lld seconds %.2f rss %ld\n", o.world, o.level,
                        o.won ? "won" : "lost", static_cast<long long>(o.frame), o.gameSeconds, ResidentKiB());
            std::fflush(stdout);
        }
        if (!bot->active() && !toldHandBack) {
            toldHandBack = true;
            std::printf("autoplay: handed back at frame %lld\n", static_cast<long long>(bot->handedBackAt()));
            std::fflush(stdout);
        }
        if (levels > 0 && static_cast<int>(bot->outcomes().size()) >= levels && bot->settled()) engine.RequestQuit();
    }
};

// Frames until the run ends: fixed steps headless, the display's pace in a window.
#ifdef __EMSCRIPTEN__
// What the page's entry points reach: the run of the one RunApp that never returns.
struct PageRun {
    Engine* engine = nullptr;
    ScriptPlayer* player = nullptr;
    std::string dump;
} page_run;

// The browser's animation frame paces the page: each one steps the game by the time it took.
void RunFrames(Engine& engine, const Options& options, ScriptPlayer& player, Recorder*, AutoplayRun& autoplay) {
    page_run.engine = &engine;
    page_run.player = &player;
    double lastMs = page::NowMs();
    page::RunLoop([&, lastMs]() mutable {
        const double nowMs = page::NowMs();
        // As a window's frames take the time they took, a headless page's are all 1/60 s.
        const double dt =
            player.TakeFrameTime().value_or(options.headless ? kHeadlessFrame : (nowMs - lastMs) / 1000.0);
        lastMs = nowMs;
        engine.Step(dt);
        player.RunDue();
        autoplay.Think(engine, options.autoplayLevels);
        if (engine.quitRequested()) page::StopLoop();
    });
}
#else
void RunFrames(Engine& engine, const Options& options, ScriptPlayer& player, Recorder* recorder,
               AutoplayRun& autoplay) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto deadline = last;
    while (!engine.quitRequested()) {
        if (options.runFor && engine.clock().realTime + 1e-9 >= *options.runFor) break;
        double dt = player.TakeFrameTime().value_or(kHeadlessFrame);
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
        if (recorder && !options.headless) recorder->FrameTime(engine.clock().frame, dt);
        engine.Step(dt);
        player.RunDue();
        autoplay.Think(engine, options.autoplayLevels);
    }
}
#endif

// Every output not written has had its error line; together they fail the run (status 1).
int WriteOutputs(Engine& engine, const Options& options, const ScriptPlayer& player, Recorder* recorder,
                 bool botPlayed) {
    int failed = player.failedOutputs();
    if (options.screenshot) failed += !TakeScreenshot(engine, options.screenshot->string());
    if (options.dumpState) failed += !WriteStateDump(engine, *options.dumpState);
    if (recorder) {
        WorkerAnswers::OnTaken({});
        failed += !recorder->Write(engine.clock().frame);
        // The bot presses keys all the time: a recording of its run without them has lost the run.
        if (botPlayed && recorder->inputs() == 0) {
            Log::Error("the recording of the bot's run holds no input");
            ++failed;
        }
    }
    return failed > 0 ? 1 : 0;
}

// Lets go of what the run hung on the process, keeps the window for the next run, closes the stores.
void CloseRun(const Options& options, std::unique_ptr<Renderer> renderer, const DesktopConfig& desktop,
              bool botPlayed) {
    if (botPlayed) Renderer::overlays.pop_back();
    Input::keyWatchers.clear();
    Input::pointerWatchers.clear();
    Input::stickWatchers.clear();
    Diagnostics::RegisterSection("window", [] { return Json(); });  // the window goes now
    if (renderer && !options.headless) RememberWindow(*renderer, desktop);
    renderer.reset();
    Settings::Close();
    LogFile::Close();
}
}  // namespace

int RunApp(int argc, char** argv) {
    auto parsed = ParseCommandLine(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "mirello: %s\nusage: mirello [OPTION]... (mirello --help lists them)\n",
                     parsed.error().c_str());
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    if (options.verbose) Log::SetConsoleLevel(LogLevel::Debug);
    auto script = LoadScript(options);
    if (!script) {
        std::fprintf(stderr, "%s\n", script.error().c_str());
        return 2;
    }
    if (!Assets().HasGameData()) {
        std::string searched;
        for (const auto& root : Assets().Roots()) searched += (searched.empty() ? "" : ", ") + root.string();
        std::fprintf(stderr, "mirello: the game's data is not found (searched: %s)\n", searched.c_str());
        return 1;
    }
    // A player's run keeps its log for a bug report; headless runs are read from their stderr.
    CrashReport::Install(LogFile::DefaultFolder());
    if (!options.headless) LogFile::Open(LogFile::DefaultFolder(), options.verbose ? LogLevel::Debug : LogLevel::Info);

    const uint64_t seed = options.seed ? *options.seed : Random::SeedFromClock();
    if (options.seed) Random::Seed(seed);
    std::unique_ptr<Recorder> recorder = StartRecording(options, seed, *script);
    Engine engine;
    OpenStores(engine, options, *script);
    // The window comes before the scenes: they size their cameras from the screen.
    const DesktopConfig desktop =
        options.headless ? DesktopConfig{} : DesktopConfig::Load(DesktopConfig::DefaultFolder());
    auto window = OpenWindow(engine, options, desktop, *script);
    if (!window) {
        std::fprintf(stderr, "mirello: cannot open a window: %s\n", window.error().c_str());
        Settings::Close();
        return 1;
    }
    std::unique_ptr<Renderer> renderer = std::move(*window);
    StartGame(engine, options);

    ScriptPlayer player(engine, renderer.get(), std::move(*script), recorder.get());
    if (recorder) RecordInputs(engine, *recorder, renderer.get(), options.headless);
    AutoplayRun autoplay;
    if (options.autoplay) autoplay.Start(player);
    player.RunDue();
    autoplay.Think(engine, options.autoplayLevels);
    RunFrames(engine, options, player, recorder.get(), autoplay);

    const int status = WriteOutputs(engine, options, player, recorder.get(), autoplay.bot != nullptr);
    CloseRun(options, std::move(renderer), desktop, autoplay.bot != nullptr);
    return status;
}

}  // namespace mirello

#ifdef __EMSCRIPTEN__
// The page's entry points (index.html and its test call them), kept by the link's export list.
extern "C" {
// The state dump, as --dump-state writes it.
const char* mirello_state_dump() {
    auto& run = mirello::page_run;
    if (!run.engine) return "null";
    run.dump = mirello::BuildStateDump(*run.engine).dump();
    return run.dump.c_str();
}
// An automation script, timed from now; 0 when taken, else 1 with the reason in the log.
int mirello_run_script(const char* text) {
    auto& run = mirello::page_run;
    if (!run.player || !text) return 1;
    auto result = mirello::ParseScript(text);
    if (!result) {
        mirello::Log::Error(result.error());
        return 1;
    }
    run.player->Append(std::move(result->commands));
    return 0;
}
double mirello_frame_count() {
    auto& run = mirello::page_run;
    return run.engine ? static_cast<double>(run.engine->clock().frame) : 0;
}
}
#endif
