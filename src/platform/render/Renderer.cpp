#include "platform/render/Renderer.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <unordered_map>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Fonts.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/render/WindowIcon.hpp"
#include "platform/storage/Files.hpp"

namespace mirello {
namespace {
// The number of texts at which a sweep starts. It is no hard cap, since recently drawn texts
// survive the sweep.
constexpr size_t kTextCacheLimit = 512;
// Glyphs are not rasterised larger than this, however far a camera zooms in.
constexpr int kMaxTextPixels = 512;

// The size the X server gives the window. SDL takes a fullscreen request as granted at once and
// reports the display's size; without a window manager nobody carries the request out and the
// window keeps its size. False off X11 or without the X library.
bool X11WindowSize(SDL_Window* window, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The library SDL itself has loaded for the X11 driver; asked for by name, not linked.
    using Sync = int (*)(Display*, Bool);
    using Geometry = int (*)(Display*, ::Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    static auto sync = library ? reinterpret_cast<Sync>(dlsym(library, "XSync")) : nullptr;
    static auto geometry = library ? reinterpret_cast<Geometry>(dlsym(library, "XGetGeometry")) : nullptr;
    if (!sync || !geometry) return false;
    sync(info.info.x11.display, False);
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth)) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

// Shrinks an asked size to the largest frame and, for a window, to the usable area of its display;
// a size asked from outside (the command line, a script) must not claim gigabytes of frame.
void FitFrame(int display, int& width, int& height) {
    // A negative display skips the display query and leaves only the frame limits.
    int maxWidth = RenderOptions::kMaxWidth, maxHeight = RenderOptions::kMaxHeight;
    SDL_Rect usable{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        maxWidth = std::min(maxWidth, usable.w);
        maxHeight = std::min(maxHeight, usable.h);
    }
    // Zero and negative sizes become 1. Only a reduction is logged below; raising a size to 1 is
    // silent.
    const int w = std::clamp(width, 1, maxWidth), h = std::clamp(height, 1, maxHeight);
    if (w < width || h < height)
        Log::Warning("window size " + std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
                     (display >= 0 ? "the display allows" : "the largest frame") + "; using " + std::to_string(w) +
                     " x " + std::to_string(h));
    width = w;
    height = h;
}

// Nine tenths of the usable area, in whole multiples so pixel art stays sharp.
void ScaleToDisplay(int display, int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || width < 1 || height < 1) return;
    const int times = std::max(1, std::min(usable.w * 9 / 10 / width, usable.h * 9 / 10 / height));
    width *= times;
    height *= times;
}

// Scales a base byte by a tint, rounded to nearest: tint 0.5 on 200 gives 100. Clamping first
// keeps the result within 0 to 255.
uint8_t Channel(float tint, uint8_t base = 255) {
    float v = std::clamp(tint, 0.0f, 1.0f) * static_cast<float>(base);
    return static_cast<uint8_t>(std::lround(v));
}

// The renderer's pixel rectangles and points are laid out as SDL's.
static_assert(sizeof(PixelRect) == sizeof(SDL_Rect) && sizeof(PixelPoint) == sizeof(SDL_Point));
const SDL_Rect* Sdl(const PixelRect* r) { return reinterpret_cast<const SDL_Rect*>(r); }
const SDL_Point* Sdl(const PixelPoint* p) { return reinterpret_cast<const SDL_Point*>(p); }

// The colour and alpha modulation a tint asks of a texture.
Color32 Mod(Color c, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
    return {Channel(c.r, r), Channel(c.g, g), Channel(c.b, b), Channel(c.a)};
}

void SetMod(SDL_Texture* texture, Color32 m) {
    uint8_t r, g, b, a;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    if (r != m.r || g != m.g || b != m.b) SDL_SetTextureColorMod(texture, m.r, m.g, m.b);
    if (a != m.a) SDL_SetTextureAlphaMod(texture, m.a);
}

// The comparisons are strict, so a shape that only touches the edge of the view is left out.
bool Overlaps(const Rect& a, float left, float bottom, float right, float top) {
    return right > a.x && left < a.x + a.width && top > a.y && bottom < a.y + a.height;
}

void LogMissingOnce(const std::string& name) {
    static std::set<std::string> said;
    if (said.insert(name).second) Log::Warning("sprite " + name + " is not in the atlas; drawn as a magenta box");
}
// The GL driver's own name for what draws ("llvmpipe (LLVM 15.0.6, 256 bits)"), or empty when the
// renderer is not GL.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool IsSoftwareRasteriser(const std::string& glName) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glName.find(software) != std::string::npos) return true;
    return false;
}

// A machine with a graphics device shows it here; without one any GL driver draws on the processor,
// and asking it would only load it (tens of megabytes) to find that out.
bool HasGraphicsDevice() {
    std::error_code ec;
    for (const char* device : {"/dev/dri", "/dev/nvidia0", "/dev/nvidiactl"})
        if (std::filesystem::exists(device, ec)) return true;
    return false;
}

SDL_Renderer* ChooseRenderer(SDL_Window* window, const RenderOptions& options) {
    RenderBackend backend = options.backend;
    if (options.headless || options.software) backend = RenderBackend::Software;
    SDL_Renderer* renderer = nullptr;
    std::string why;
    if (backend == RenderBackend::Auto && !HasGraphicsDevice()) {
        backend = RenderBackend::Software;
        why = " (no graphics device)";
    }
    if (backend != RenderBackend::Software) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        const std::string gl = renderer ? GlRendererName(renderer) : "";
        if (renderer && backend == RenderBackend::Auto && IsSoftwareRasteriser(gl)) {
            // The GL driver draws on the processor anyway: SDL's own software renderer straight to
            // the window's pixels does the same work in a fraction of the time and memory.
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            why = " (the GL driver " + gl + " is a software rasteriser)";
        } else if (renderer) {
            why = gl.empty() ? "" : " (" + gl + ")";
        } else {
            why = std::string(" (no accelerated renderer: ") + SDL_GetError() + ")";
        }
    }
    if (!renderer) {
        if (!options.headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    if (renderer && !options.headless && SDL_GetRendererInfo(renderer, &info) == 0)
        Log::Info(std::string("render: drawing with SDL's ") + info.name + " renderer" + why);
    return renderer;
}

}  // namespace

Renderer::Renderer() = default;

Result<std::unique_ptr<Renderer>> Renderer::Create(const RenderOptions& options) {
    auto fail = [](const std::string& what) { return Fail(what + ": " + SDL_GetError()); };
    // The driver is read when video starts, so it has to be chosen before.
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A plain memory frame: otherwise SDL backs it with a GL texture and wakes a whole GL stack.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Touches come as pointers of their own (see PumpEvents), not also as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Runs of sprites from one texture go to the driver as one batch.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    NameWindowClass();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video cannot start");
    // With no display SDL quietly falls back to a driver nobody can see; a windowed game must not
    // run on unseen, unless someone asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!options.headless && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display to show a window on (use --headless to run without one)");
        return fail("no window");
    }

    std::unique_ptr<Renderer> r(new Renderer());
    r->headless_ = options.headless;
    int w = options.width, h = options.height;
    if (options.sizeFromDisplay && !options.headless) ScaleToDisplay(0, w, h);
    // A window opens centred on the first display; an offscreen frame has no display to fit.
    FitFrame(options.headless ? -1 : 0, w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    r->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!r->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no window");
    }
    if (!options.headless) SetWindowIcon(r->window_);
    // Frame pacing of a headless run is its own fixed step; a window may wait for the display.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, !options.headless && options.vsync ? "1" : "0");
    r->renderer_ = ChooseRenderer(r->window_, options);
    if (!r->renderer_) {
        SDL_DestroyWindow(r->window_);
        r->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no renderer");
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    r->windowKeeps_ = SDL_GetRendererInfo(r->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);

    r->MakeWhite();
    Renderer* self = r.get();
    r->events_.onQuit = [self] {
        if (self->engine_) self->engine_->RequestQuit();
    };
    r->events_.onToggleFullscreen = [self] {
        // An offscreen frame has no display to fill: it keeps its size and only notes the choice.
        if (self->headless_)
            self->fullscreen_ = !self->fullscreen_;
        else
            self->SetFullscreen(!self->fullscreen_);
    };
    r->events_.onResized = [self] { self->RefreshScreen(); };
    r->events_.onDeviceReset = [self] {
        self->ReleaseTextures();
        self->MakeWhite();
    };
    if (options.fullscreen && !options.headless) r->SetFullscreen(true);
    r->RefreshScreen();
    Log::Debug(std::string("render: ") + r->driverName() + " renderer, " + std::to_string(Screen::width()) + "x" +
               std::to_string(Screen::height()));
    return r;
}

SDL_Texture* Renderer::Made(SDL_Texture* texture) {
    if (texture) contents_[texture] = nextContent_++;
    return texture;
}

void Renderer::Destroy(SDL_Texture*& texture) {
    if (!texture) return;
    contents_.erase(texture);
    SDL_DestroyTexture(texture);
    texture = nullptr;
}

uint64_t Renderer::ContentOf(const SDL_Texture* texture) const {
    auto it = contents_.find(texture);
    return it == contents_.end() ? 0 : it->second;
}

void Renderer::MakeWhite() {
    white_ = Made(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1));
    if (!white_) return;
    Uint32 white = 0xffffffffu;
    SDL_UpdateTexture(white_, nullptr, &white, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

void Renderer::ReleaseTextures() {
    frame_.clear();
    windowHoldsLayer_ = false;
    for (auto& [key, t] : texts_) Destroy(t.texture);
    texts_.clear();
    for (auto& [id, u] : uploads_) Destroy(u.texture);
    uploads_.clear();
    Destroy(layer_.texture);
    layer_ = {};
    Destroy(atlasTexture_);
    Destroy(white_);
    atlasId_ = 0;
}

// The order matters: hooks are switched off first, textures go while their renderer still exists,
// then the renderer, its window, and video last.
Renderer::~Renderer() {
    Detach();
    ReleaseTextures();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* Renderer::driverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "none";
}

// Hooks already pushed into an engine are not removed; they are switched off instead. They watch
// the flag that is set to false here, and a fresh flag is put in its place for the next Attach.
void Renderer::Detach() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    // The engine is touched only if it is still the current one, because the stored pointer may
    // have outlived it.
    if (engine_ && Engine::CurrentOrNull() == engine_) engine_->screenshot = nullptr;
    engine_ = nullptr;
}

void Renderer::Attach(Engine& engine, bool drawEveryFrame) {
    Detach();
    engine_ = &engine;
    // Each engine keeps its own screen size: the attached one's is this window's from now on.
    RefreshScreen();
    std::weak_ptr<bool> alive = alive_;
    engine.frameStartHooks.push_back([this, alive] {
        if (auto a = alive.lock(); a && *a) PumpEvents();
    });
    // A screenshot draws the scene afresh, so frames nobody sees need not be drawn at all.
    if (drawEveryFrame)
        engine.drawHooks.push_back([this, alive] {
            if (auto a = alive.lock(); a && *a) DrawFrame();
        });
    engine.screenshot = [this, alive](const std::string& file) -> Result<void> {
        if (auto a = alive.lock(); a && *a) return Screenshot(file);
        return Fail("the window is gone");
    };
}

void Renderer::RefreshScreen() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    float dpi = 96.0f;
    int display = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
    Screen::Set(std::max(1, w), std::max(1, h), dpi);
    frameRect_ = {0, 0, Screen::width(), Screen::height()};
    windowHoldsLayer_ = false;  // a new size may be a new window surface
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    events_.pointScale = {pw > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(pw) : 1.0f,
                          ph > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(ph) : 1.0f};
}

void Renderer::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (!on && coverDisplay_) {
        coverDisplay_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        fullscreen_ = false;
        RefreshScreen();
        return;
    }
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("render: fullscreen cannot change: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    if (on && !FullscreenGranted()) {
        // Nobody made the window fullscreen: cover the display with the window itself, so the
        // game lays out for the size the window really has.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            coverDisplay_ = true;
            Log::Warning("render: no window manager made the window fullscreen; it covers the display itself");
        } else {
            fullscreen_ = false;
        }
    }
    RefreshScreen();
}

bool Renderer::FullscreenGranted() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A window manager takes a moment to carry the request out; without one nothing ever changes.
    const Uint64 until = SDL_GetTicks64() + 250;
    for (;;) {
        int realW = 0, realH = 0;
        if (!X11WindowSize(window_, &realW, &realH)) return true;  // not X11: SDL's word stands
        if (realW == w && realH == h) return true;
        if (SDL_GetTicks64() >= until) return false;
        SDL_Delay(10);
    }
}

void Renderer::SetWindowSize(int width, int height) {
    // A failed display lookup is negative, which FitFrame would take as having no display; it is
    // raised to 0 so the first display still sets the limit.
    FitFrame(headless_ ? -1 : std::max(0, SDL_GetWindowDisplayIndex(window_)), width, height);
    SDL_SetWindowSize(window_, width, height);
    RefreshScreen();
}

std::pair<int, int> Renderer::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Renderer::PumpEvents() { events_.Pump(); }

uint32_t Renderer::windowId() const { return SDL_GetWindowID(window_); }

SDL_Texture* Renderer::AtlasTexture(const SpriteAtlas& atlas) {
    if (atlasTexture_ && atlasId_ == atlas.id()) return atlasTexture_;
    Destroy(atlasTexture_);
    atlasId_ = atlas.id();
    const Picture& p = atlas.picture();
    if (p.Empty()) return nullptr;
    // Stored in the window's own order so the software blitter copies rather than converts.
    std::vector<Uint32> argb(static_cast<size_t>(p.Width()) * p.Height());
    SDL_ConvertPixels(p.Width(), p.Height(), SDL_PIXELFORMAT_RGBA32, p.TopDownPixels().data(), p.Width() * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), p.Width() * 4);
    // One texture: an opaque sprite is copied from it without blending, a mode each draw sets.
    atlasTexture_ =
        Made(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.Width(), p.Height()));
    if (!atlasTexture_) {
        Log::Error(std::string("render: atlas texture cannot be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(atlasTexture_, nullptr, argb.data(), p.Width() * 4);
    SDL_SetTextureBlendMode(atlasTexture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlasTexture_, SDL_ScaleModeNearest);
    return atlasTexture_;
}

SDL_Texture* Renderer::TextureOf(const std::shared_ptr<const RuntimeTexture>& source) {
    if (!source) return nullptr;
    auto it = uploads_.find(source->id());
    if (it != uploads_.end()) return it->second.texture;
    const Picture& p = source->picture();
    SDL_Texture* t =
        Made(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.Width(), p.Height()));
    if (t && SDL_UpdateTexture(t, nullptr, p.TopDownPixels().data(), p.Width() * 4) != 0) Destroy(t);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    // A failed upload is remembered too, so it is logged and tried once, not in every frame.
    if (!t) Log::Error(std::string("render: runtime texture cannot be made: ") + SDL_GetError());
    uploads_[source->id()] = {source, t};
    return t;
}

void Renderer::TrimUploads() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.source.expired()) {
            Destroy(it->second.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

Renderer::TextTexture* Renderer::Text(const std::string& text, const std::string& family, int pixelSize,
                                      int alignment) {
    if (!fonts_) fonts_ = std::make_unique<Fonts>();
    std::string file;
    TTF_Font* font = fonts_->ForText(text, family, pixelSize, &file);
    if (!font) return nullptr;
    std::string key = file + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(alignment) + '\x1f' + text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frameCounter_;
        return &it->second;
    }
    TrimTextCache();
    TTF_SetFontWrappedAlign(font, alignment == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                   : TTF_WRAPPED_ALIGN_RIGHT);
    // Wrapped with no width: lines break only at '\n'.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    TextTexture t;
    if (surface) {
        t.texture = Made(SDL_CreateTextureFromSurface(renderer_, surface));
        t.w = surface->w;
        t.h = surface->h;
        SDL_FreeSurface(surface);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    t.lastUsed = frameCounter_;
    return &(texts_[key] = t);
}

void Renderer::TrimTextCache() {
    if (texts_.size() < kTextCacheLimit) return;
    // Texts not drawn in this or the previous frame go first.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + 1 < frameCounter_) {
            Destroy(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Render() {
    ++frameCounter_;
    stats_ = {};
    if (!uploads_.empty()) TrimUploads();
    frame_.clear();
    flushed_ = false;
    SDL_RenderSetViewport(renderer_, nullptr);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = Screen::width(), h = Screen::height();
    frameRect_ = {0, 0, std::max(w, 0), std::max(h, 0)};
    std::vector<Camera*> cameras = Camera::AllActive();
    // Where the first camera paints all of the screen anyway, clearing it first is wasted.
    bool covered = false;
    if (!cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor &&
        cameras.front()->orthographicSize > 0) {
        Rect r = cameras.front()->pixelRect();
        covered = std::lround(r.x) <= 0 && std::lround(r.y) <= 0 && std::lround(r.x + r.width) >= Screen::width() &&
                  std::lround(r.y + r.height) >= Screen::height();
    }
    if (!covered) frame_.push_back(FillOp(frameRect_, frameRect_, {0, 0, 0, 255}));
    DrawCameras(cameras);
    for (size_t i = 0; i < overlays.size(); ++i) overlays[i](*this);
    Flush();
}

std::vector<Renderer::Item> Renderer::CollectItems() const {
    std::vector<Item> items;
    items.reserve(Drawable::All().size());
    for (Drawable* d : Drawable::All()) {
        if (!d->IsActiveAndEnabled()) continue;
        Item it{d, nullptr, nullptr, {}, 0, {}};
        if (d->kind() == Drawable::Kind::Sprite) {
            it.sprite = static_cast<SpriteRenderer*>(d);
            // No sprite set: nothing to show, nothing missing.
            if (it.sprite->sprite.empty() && !it.sprite->texture) continue;
        } else {
            it.text = static_cast<TextMesh*>(d);
            if (it.text->text.empty()) continue;
        }
        const Transform& t = d->transform();
        it.position = t.position();
        it.rotation = t.rotation();
        it.scale = t.lossyScale();
        items.push_back(it);
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.drawable->sortingOrder != b.drawable->sortingOrder)
            return a.drawable->sortingOrder < b.drawable->sortingOrder;
        if (a.position.z != b.position.z) return a.position.z > b.position.z;
        return a.drawable->creationOrder() < b.drawable->creationOrder();
    });
    return items;
}

void Renderer::DrawCameras(const std::vector<Camera*>& cameras) {
    if (cameras.empty()) return;
    const std::vector<Item> items = CollectItems();
    const SpriteAtlas* atlas = SpriteAtlas::Shared().get();
    SDL_Texture* atlasTexture = atlas ? AtlasTexture(*atlas) : nullptr;
    for (Camera* cam : cameras) {
        ++stats_.cameras;
        View view;
        if (!BeginCamera(*cam, view)) continue;
        for (const Item& it : items) {
            const int layer = it.drawable->layer;
            if (layer < 0 || layer > 31 || !(cam->cullingMask & (1u << layer))) continue;
            if (it.sprite)
                SpriteOp(it, view, atlas, atlasTexture, frame_);
            else
                TextOp(it, view, frame_);
        }
    }
}

bool Renderer::BeginCamera(const Camera& cam, View& view) {
    const Rect pr = cam.pixelRect();
    PixelRect& clip = view.clip;
    clip.x = static_cast<int>(std::lround(pr.x));
    clip.y = static_cast<int>(std::lround(pr.y));
    clip.w = static_cast<int>(std::lround(pr.x + pr.width)) - clip.x;
    clip.h = static_cast<int>(std::lround(pr.y + pr.height)) - clip.y;
    if (clip.w <= 0 || clip.h <= 0 || cam.orthographicSize <= 0) return false;
    view.background = cam.backgroundColor;
    view.clears = cam.clearFlags == CameraClearFlags::SolidColor;
    if (view.clears) frame_.push_back(FillOp(clip, clip, view.background));
    view.world = cam.worldRect();
    view.camera = cam.transform().position();
    view.ppu = cam.pixelsPerUnit();
    view.cx = pr.x + pr.width * 0.5f;
    view.cy = pr.y + pr.height * 0.5f;
    return true;
}

void Renderer::SpriteOp(const Item& it, const View& v, const SpriteAtlas* atlas, SDL_Texture* atlasTexture,
                        std::vector<DrawOp>& ops) {
    const SpriteRenderer& s = *it.sprite;
    float angle = std::fmod(it.rotation, 360.0f);
    if (angle < 0) angle += 360.0f;
    const bool turned = angle > 1e-3f && angle < 360.0f - 1e-3f;
    SDL_Texture* runtime = s.texture ? TextureOf(s.texture) : nullptr;
    const SpriteFrame* frame = !runtime && atlas ? s.Frame(*atlas) : nullptr;
    SDL_Texture* texture = runtime ? runtime : frame ? atlasTexture : white_;
    float w, h, px, py;
    if (runtime) {
        w = static_cast<float>(s.texture->width()), h = static_cast<float>(s.texture->height());
        px = w * 0.5f, py = h * 0.5f;
    } else if (frame && texture) {
        w = static_cast<float>(frame->w), h = static_cast<float>(frame->h);
        px = frame->pivotX, py = frame->pivotY;
    } else {
        LogMissingOnce(s.sprite);
        w = s.missingSize.x, h = s.missingSize.y, px = w * 0.5f, py = h * 0.5f;
        texture = white_;
        frame = nullptr;
    }
    if (!texture) return;
    const bool fx = s.flipX != (it.scale.x < 0), fy = s.flipY != (it.scale.y < 0);
    const float kx = SpriteAtlas::kArtPixel * std::fabs(it.scale.x);
    const float ky = SpriteAtlas::kArtPixel * std::fabs(it.scale.y);
    const float left = it.position.x - (fx ? w - px : px) * kx;
    const float right = left + w * kx;
    const float bottom = it.position.y - (fy ? h - py : py) * ky;
    const float top = bottom + h * ky;
    if (turned) {
        const float r = std::max({std::hypot(left - it.position.x, bottom - it.position.y),
                                  std::hypot(right - it.position.x, top - it.position.y),
                                  std::hypot(left - it.position.x, top - it.position.y),
                                  std::hypot(right - it.position.x, bottom - it.position.y)});
        if (!Overlaps(v.world, it.position.x - r, it.position.y - r, it.position.x + r, it.position.y + r)) return;
    } else if (!Overlaps(v.world, left, bottom, right, top)) {
        return;
    }
    DrawOp op;
    op.dst.x = static_cast<int>(std::lround(v.X(left)));
    op.dst.y = static_cast<int>(std::lround(v.Y(top)));
    op.dst.w = static_cast<int>(std::lround(v.X(right))) - op.dst.x;
    op.dst.h = static_cast<int>(std::lround(v.Y(bottom))) - op.dst.y;
    if (op.dst.w <= 0 || op.dst.h <= 0) return;
    Color32 mod = Mod(s.color);
    if (runtime) {
        op.src = {0, 0, s.texture->width(), s.texture->height()};
        ++stats_.sprites;
    } else if (frame) {
        op.src = {frame->x, frame->y, frame->w, frame->h};
        // Most of a battlefield is solid wall: copying it skips the per-pixel blend.
        op.blend = !(frame->opaque && s.color.a >= 1.0f);
        ++stats_.sprites;
    } else {
        op.src = {0, 0, 1, 1};
        mod = Mod(s.color, 255, 0, 255);
        ++stats_.missing;
    }
    op.texture = texture;
    op.content = ContentOf(texture);
    op.clip = v.clip;
    op.order = s.sortingOrder;
    op.mod = mod;
    op.flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    if (turned) {
        op.angle = -angle;
        op.centre = {static_cast<int>(std::lround(v.X(it.position.x))) - op.dst.x,
                     static_cast<int>(std::lround(v.Y(it.position.y))) - op.dst.y};
    }
    ops.push_back(op);
}

void Renderer::TextOp(const Item& it, const View& v, std::vector<DrawOp>& ops) {
    const TextMesh& tm = *it.text;
    float angle = std::fmod(it.rotation, 360.0f);
    if (angle < 0) angle += 360.0f;
    const bool turned = angle > 1e-3f && angle < 360.0f - 1e-3f;
    const float sy = std::fabs(it.scale.y);
    int pixelSize = static_cast<int>(std::lround(tm.fontSize * sy * v.ppu));
    if (pixelSize <= 0) return;
    pixelSize = std::min(pixelSize, kMaxTextPixels);
    TextTexture* tt = Text(tm.text, tm.font, pixelSize, static_cast<int>(tm.alignment));
    if (!tt || !tt->texture) return;
    const float stretch = sy > 0 ? std::fabs(it.scale.x) / sy : 1.0f;
    const float w = tt->w * stretch, h = static_cast<float>(tt->h);
    const int col = static_cast<int>(tm.anchor) % 3, row = static_cast<int>(tm.anchor) / 3;
    const float ax = v.X(it.position.x), ay = v.Y(it.position.y);
    const float x0 = ax - w * 0.5f * col, y0 = ay - h * 0.5f * row;
    const PixelRect& clip = v.clip;
    if (!turned && (x0 + w < clip.x || x0 > clip.x + clip.w || y0 + h < clip.y || y0 > clip.y + clip.h)) return;
    DrawOp op;
    op.texture = tt->texture;
    op.content = ContentOf(tt->texture);
    op.clip = clip;
    op.order = tm.sortingOrder;
    op.whole = true;
    op.src = {0, 0, tt->w, tt->h};
    op.dst = {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(w)),
              static_cast<int>(std::lround(h))};
    op.mod = Mod(tm.color);
    if (turned) {
        op.angle = -angle;
        op.centre = {static_cast<int>(std::lround(ax)) - op.dst.x, static_cast<int>(std::lround(ay)) - op.dst.y};
    }
    ++stats_.texts;
    ops.push_back(op);
}

void Renderer::SetClip(const PixelRect& clip) {
    if (clipNow_ && *clipNow_ == clip) return;
    SDL_RenderSetClipRect(renderer_, Sdl(&clip));
    clipNow_ = clip;
}

void Renderer::Run(const DrawOp& op) {
    SetClip(op.clip);
    if (!op.texture) {
        SDL_SetRenderDrawBlendMode(renderer_, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, op.mod.r, op.mod.g, op.mod.b, op.mod.a);
        SDL_RenderFillRect(renderer_, Sdl(&op.dst));
        return;
    }
    SetMod(op.texture, op.mod);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    const SDL_BlendMode wanted = op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (SDL_GetTextureBlendMode(op.texture, &mode) != 0 || mode != wanted) SDL_SetTextureBlendMode(op.texture, wanted);
    const SDL_Rect* src = op.whole ? nullptr : Sdl(&op.src);
    if (op.angle != 0 || op.flip)
        SDL_RenderCopyEx(renderer_, op.texture, src, Sdl(&op.dst), op.angle, op.angle != 0 ? Sdl(&op.centre) : nullptr,
                         static_cast<SDL_RendererFlip>(op.flip));
    else
        SDL_RenderCopy(renderer_, op.texture, src, Sdl(&op.dst));
}

Renderer::DrawOp Renderer::FillOp(const PixelRect& area, const PixelRect& clip, Color32 colour) {
    DrawOp op;
    op.dst = area;
    op.clip = clip;
    op.mod = colour;
    op.blend = colour.a != 255;
    op.content = kFillContent;
    return op;
}

void Renderer::QueueCopy(SDL_Texture* texture, const PixelRect* src, const PixelRect& dst, Color32 mod, bool blend) {
    if (!texture || dst.w <= 0 || dst.h <= 0) return;
    DrawOp op;
    op.texture = texture;
    op.content = ContentOf(texture);
    op.whole = !src;
    if (src)
        op.src = *src;
    else
        SDL_QueryTexture(texture, nullptr, nullptr, &op.src.w, &op.src.h);
    op.dst = dst;
    op.clip = frameRect_;
    op.mod = mod;
    op.blend = blend;
    frame_.push_back(op);
}

void Renderer::QueueFill(const PixelRect& dst, Color32 colour) {
    if (dst.w <= 0 || dst.h <= 0 || colour.a == 0) return;
    frame_.push_back(FillOp(dst, frameRect_, colour));
}

void Renderer::Flush() {
    if (frame_.empty()) return;
    std::vector<DrawOp> ops;
    ops.swap(frame_);
    stats_.draws += static_cast<int>(ops.size());
    if (flushed_) {
        windowHoldsLayer_ = false;
        for (const DrawOp& op : ops) Run(op);
    } else {
        RunOps(ops);
    }
    flushed_ = true;
    // Whoever draws next finds the window's clip and blending as SDL starts them.
    SetClip(frameRect_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    frame_.swap(ops);
    frame_.clear();
}

namespace {
// The pixels a draw can touch: its rectangle, or for a turned one the square its turn sweeps.
PixelRect Reach(const PixelRect& dst, const PixelPoint& centre, double angle) {
    if (angle == 0) return dst;
    const int r = static_cast<int>(std::ceil(std::hypot(dst.w, dst.h))) + 1;
    return {dst.x + centre.x - r, dst.y + centre.y - r, 2 * r, 2 * r};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Touch(const PixelRect& a, const PixelRect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

long long Area(const PixelRect& r) { return static_cast<long long>(r.w) * r.h; }
}  // namespace

// What a draw can change: its reach within its clip.
PixelRect Renderer::Covers(const DrawOp& op) { return Intersect(Reach(op.dst, op.centre, op.angle), op.clip); }

// A fill or an unscaled, unturned copy gives the same pixels when a mended area cuts it; a scaled
// one would be scaled from another first pixel.
bool Renderer::Cuttable(const DrawOp& op) {
    return !op.texture || (op.angle == 0 && op.flip == 0 && op.src.w == op.dst.w && op.src.h == op.dst.h);
}

size_t Renderer::DrawOp::Hash() const {
    const int fields[] = {src.x,
                          src.y,
                          src.w,
                          src.h,
                          dst.x,
                          dst.y,
                          dst.w,
                          dst.h,
                          clip.x,
                          clip.y,
                          clip.w,
                          clip.h,
                          mod.r | mod.g << 8 | mod.b << 16 | mod.a << 24,
                          flip,
                          static_cast<int>(angle * 1000),
                          centre.x,
                          centre.y,
                          whole,
                          blend,
                          static_cast<int>(content),
                          static_cast<int>(content >> 32),
                          order};
    size_t h = std::hash<const void*>{}(texture);
    for (int v : fields) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

// Draws that were the same the frames before are kept as one picture of the window, and while they
// stay the same a frame starts from a copy of it and draws only the rest: on a battlefield that is
// every wall and the steady controls, on a menu nearly all of it. A draw goes into the picture only
// if nothing drawn after the picture and before it in the frame's order overlaps it, so the frame's
// pixels are those of drawing everything in order.
void Renderer::RunOps(const std::vector<DrawOp>& ops) {
    if (!staticLayersOn_) {
        windowHoldsLayer_ = false;
        for (const DrawOp& op : ops) Run(op);
        return;
    }
    // How many frames each draw has stayed the same.
    std::unordered_map<size_t, int> ages;
    ages.reserve(ops.size() * 2);
    std::vector<size_t> hashes(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        hashes[i] = ops[i].Hash();
        auto was = layer_.ages.find(hashes[i]);
        ages[hashes[i]] = was == layer_.ages.end() ? 0 : std::min(was->second + 1, kSteadyFrames);
    }
    std::vector<uint8_t> kept(ops.size(), 0);
    std::vector<PixelRect> later;  // what the draws left to after the picture cover, so far
    std::vector<DrawOp> picture;
    picture.reserve(ops.size());
    long long keptArea = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        const DrawOp& op = ops[i];
        const PixelRect covers = Covers(op);
        bool keep = op.content != 0 && ages[hashes[i]] >= kSteadyFrames;
        for (size_t j = 0; keep && j < later.size(); ++j) keep = !Touch(covers, later[j]);
        if (keep) {
            kept[i] = 1;
            picture.push_back(op);
            keptArea += Area(Intersect(covers, frameRect_));
        } else if (covers.w > 0 && covers.h > 0) {
            later.push_back(covers);
        }
    }
    layer_.ages.swap(ages);
    const bool same =
        layer_.texture && layer_.width == frameRect_.w && layer_.height == frameRect_.h && layer_.ops == picture;
    // Copying the picture costs about one opaque window of pixels.
    const bool worth = picture.size() >= kStaticLayerMinimum || keptArea >= 2 * Area(frameRect_);
    bool useLayer = same;
    if (!same && worth) useLayer = MendLayer(picture) || KeepLayer(picture);
    if (!useLayer) {
        windowHoldsLayer_ = false;
        for (const DrawOp& op : ops) Run(op);
        return;
    }
    std::vector<PixelRect> drawn;  // what this frame draws over the picture
    for (size_t i = 0; i < ops.size(); ++i)
        if (!kept[i])
            if (const PixelRect c = Intersect(Covers(ops[i]), frameRect_); c.w > 0 && c.h > 0) drawn.push_back(c);
    CopyLayer(drawn);
    stats_.fromLayer += static_cast<int>(picture.size());
    for (size_t i = 0; i < ops.size(); ++i)
        if (!kept[i]) Run(ops[i]);
    drawnOver_.swap(drawn);
    windowHoldsLayer_ = windowKeeps_;
}

// The picture onto the window: all of it, or where the window still shows the picture, only
// where the last frame drew over it, where it was mended and where this frame draws.
void Renderer::CopyLayer(const std::vector<PixelRect>& drawn) {
    SDL_SetTextureBlendMode(layer_.texture, SDL_BLENDMODE_NONE);
    SetClip(frameRect_);
    std::vector<PixelRect> restore;
    bool whole = !windowHoldsLayer_;
    if (!whole) {
        long long area = 0;
        for (const auto rects : {std::cref(drawnOver_), std::cref(mended_), std::cref(drawn)})
            for (const PixelRect& r : rects.get()) {
                restore.push_back(r);
                area += Area(r);
            }
        whole = area >= Area(frameRect_);
    }
    mended_.clear();
    if (whole) {
        SDL_RenderCopy(renderer_, layer_.texture, nullptr, Sdl(&frameRect_));
        return;
    }
    for (const PixelRect& r : restore) SDL_RenderCopy(renderer_, layer_.texture, Sdl(&r), Sdl(&r));
}

// The picture's draws that reach into the area, clipped to it, over black.
void Renderer::ToLayer(const PixelRect& area, const std::vector<DrawOp>& picture) {
    Run(FillOp(area, area, {0, 0, 0, 255}));
    for (DrawOp op : picture) {
        if (!Touch(Covers(op), area)) continue;
        op.clip = Intersect(op.clip, area);
        Run(op);
    }
}

// A picture that changed in a few draws (a brick shot away, a pressed button) is redrawn only
// where those draws reach; false when that is not the cheaper way or the rest of it does not stand
// as it was, so the whole picture is drawn again.
bool Renderer::MendLayer(const std::vector<DrawOp>& picture) {
    if (!layer_.texture || layer_.width != frameRect_.w || layer_.height != frameRect_.h) return false;
    std::unordered_map<size_t, int> balance;
    for (const DrawOp& op : layer_.ops) ++balance[op.Hash()];
    for (const DrawOp& op : picture) --balance[op.Hash()];
    auto changed = [&](const DrawOp& op) { return balance[op.Hash()] != 0; };
    std::vector<PixelRect> dirty;
    size_t i = 0, j = 0;
    const auto& was = layer_.ops;
    while (true) {
        while (i < was.size() && changed(was[i])) dirty.push_back(Covers(was[i])), ++i;
        while (j < picture.size() && changed(picture[j])) dirty.push_back(Covers(picture[j])), ++j;
        if (i == was.size() || j == picture.size()) {
            if (i != was.size() || j != picture.size()) return false;
            break;
        }
        // What stays must stay in the same order, or the overlaps between them would change.
        if (!(was[i] == picture[j])) return false;
        ++i, ++j;
    }
    // Each area grows until no draw that a cut would change crosses its edge.
    long long dirtyArea = 0;
    for (PixelRect& r : dirty) {
        for (bool grew = true; grew;) {
            grew = false;
            for (const DrawOp& op : picture) {
                if (Cuttable(op)) continue;
                const PixelRect c = Covers(op);
                if (!Touch(c, r)) continue;
                const int x0 = std::min(r.x, c.x), y0 = std::min(r.y, c.y);
                const int x1 = std::max(r.x + r.w, c.x + c.w), y1 = std::max(r.y + r.h, c.y + c.h);
                if (x0 != r.x || y0 != r.y || x1 != r.x + r.w || y1 != r.y + r.h) {
                    r = {x0, y0, x1 - x0, y1 - y0};
                    grew = true;
                }
            }
        }
        r = Intersect(r, frameRect_);
        dirtyArea += Area(r);
    }
    if (dirtyArea * 3 > Area(frameRect_)) return false;
    if (SDL_SetRenderTarget(renderer_, layer_.texture) != 0) return false;
    clipNow_.reset();
    for (const PixelRect& r : dirty)
        if (r.w > 0 && r.h > 0) {
            ToLayer(r, picture);
            mended_.push_back(r);
        }
    SDL_SetRenderTarget(renderer_, nullptr);
    clipNow_.reset();
    layer_.ops = picture;
    ++stats_.layerMends;
    return true;
}

// The picture is as large as the window.
bool Renderer::KeepLayer(const std::vector<DrawOp>& picture) {
    const int w = frameRect_.w, h = frameRect_.h;
    if (!layer_.texture || layer_.width != w || layer_.height != h) {
        Destroy(layer_.texture);
        layer_.ops.clear();
        // In the window's own format the picture goes onto the window as a plain copy of memory,
        // not pixel by pixel; the window keeps no alpha, and blending into the picture reads none.
        Uint32 format = SDL_GetWindowPixelFormat(window_);
        if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
        layer_.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
        layer_.width = w, layer_.height = h;
        if (!layer_.texture) return false;
    }
    if (SDL_SetRenderTarget(renderer_, layer_.texture) != 0) return false;
    clipNow_.reset();
    windowHoldsLayer_ = false;
    ToLayer(frameRect_, picture);
    SDL_SetRenderTarget(renderer_, nullptr);
    clipNow_.reset();
    layer_.ops = picture;
    ++stats_.layerRedraws;
    return true;
}

SDL_Texture* Renderer::SharedAtlasTexture() {
    auto atlas = SpriteAtlas::Shared();
    return atlas ? AtlasTexture(*atlas) : nullptr;
}

SDL_Texture* Renderer::LabelTexture(const std::string& text, const std::string& family, int pixelSize, int alignment,
                                    int* w, int* h) {
    // A size below 1 is raised to 1 here, whereas the world text above is skipped. The texture
    // returned stays in the cache's ownership, so the caller must not destroy it.
    auto* t = Text(text, family, std::clamp(pixelSize, 1, kMaxTextPixels), alignment);
    if (!t || !t->texture) return nullptr;
    if (w) *w = t->w;
    if (h) *h = t->h;
    return t->texture;
}

void Renderer::Present() { SDL_RenderPresent(renderer_); }

// Draws a new frame and reads it before any Present, because a back buffer's contents are not
// dependable once presented. The call advances the frame counter and resets the stats like any
// other frame.
std::optional<Picture> Renderer::Capture() {
    Render();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    std::vector<Color32> pixels(static_cast<size_t>(w) * h);
    // The row length of w * 4 relies on Color32 being four bytes in r, g, b, a order.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        Log::Error(std::string("render: frame cannot be read back: ") + SDL_GetError());
        return std::nullopt;
    }
    // The window has no alpha of its own; what the player sees is opaque.
    for (auto& p : pixels) p.a = 255;
    return Picture::FromPixels(w, h, std::move(pixels));
}

Result<void> Renderer::Screenshot(const std::filesystem::path& file) {
    auto picture = Capture();
    auto png = picture ? picture->EncodePng() : std::nullopt;
    if (!png) return Fail("the frame cannot be made into a picture");
    return WriteOutputFile(file, *png);
}

}  // namespace mirello
