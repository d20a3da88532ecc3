#include "platform/render/Renderer.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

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
constexpr size_t kTextCacheLimit = 512;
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
    int maxWidth = RenderOptions::kMaxWidth, maxHeight = RenderOptions::kMaxHeight;
    SDL_Rect usable{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        maxWidth = std::min(maxWidth, usable.w);
        maxHeight = std::min(maxHeight, usable.h);
    }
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

uint8_t Channel(float tint, uint8_t base = 255) {
    float v = std::clamp(tint, 0.0f, 1.0f) * static_cast<float>(base);
    return static_cast<uint8_t>(std::lround(v));
}

// One drawable with its world placement, worked out once per frame for every camera.
struct Item {
    Drawable* drawable;
    SpriteRenderer* sprite;
    TextMesh* text;
    Vec3 position;
    float rotation;
    Vec3 scale;
};

void SetMod(SDL_Texture* texture, Color c, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
    uint8_t cr = Channel(c.r, r), cg = Channel(c.g, g), cb = Channel(c.b, b), ca = Channel(c.a);
    uint8_t or_, og, ob, oa;
    SDL_GetTextureColorMod(texture, &or_, &og, &ob);
    SDL_GetTextureAlphaMod(texture, &oa);
    if (or_ != cr || og != cg || ob != cb) SDL_SetTextureColorMod(texture, cr, cg, cb);
    if (oa != ca) SDL_SetTextureAlphaMod(texture, ca);
}

bool Overlaps(const Rect& a, float left, float bottom, float right, float top) {
    return right > a.x && left < a.x + a.width && top > a.y && bottom < a.y + a.height;
}

void LogMissingOnce(const std::string& name) {
    static std::set<std::string> said;
    if (said.insert(name).second) Log::Warning("sprite " + name + " is not in the atlas; drawn as a magenta box");
}
}  // namespace

Renderer::Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(const RenderOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Renderer> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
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
    bool software = options.headless || options.software;
    if (!software) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        SDL_DestroyWindow(r->window_);
        r->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no renderer");
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);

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

void Renderer::MakeWhite() {
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!white_) return;
    Uint32 white = 0xffffffffu;
    SDL_UpdateTexture(white_, nullptr, &white, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

void Renderer::ReleaseTextures() {
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
    for (auto& [id, u] : uploads_)
        if (u.texture) SDL_DestroyTexture(u.texture);
    uploads_.clear();
    for (SDL_Texture** t : {&atlasTexture_, &atlasOpaque_, &white_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    atlasId_ = 0;
}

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

void Renderer::Detach() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    if (engine_ && Engine::CurrentOrNull() == engine_) engine_->screenshot = nullptr;
    engine_ = nullptr;
}

void Renderer::Attach(Engine& engine, bool drawEveryFrame) {
    Detach();
    engine_ = &engine;
    std::weak_ptr<bool> alive = alive_;
    engine.frameStartHooks.push_back([this, alive] {
        if (auto a = alive.lock(); a && *a) PumpEvents();
    });
    // A screenshot draws the scene afresh, so frames nobody sees need not be drawn at all.
    if (drawEveryFrame)
        engine.drawHooks.push_back([this, alive] {
            if (auto a = alive.lock(); a && *a) DrawFrame();
        });
    engine.screenshot = [this, alive](const std::string& file, std::string* error) {
        if (auto a = alive.lock(); a && *a) return Screenshot(file, error);
        if (error) *error = "the window is gone";
        return false;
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
    for (SDL_Texture** t : {&atlasTexture_, &atlasOpaque_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    atlasId_ = atlas.id();
    const Picture& p = atlas.picture();
    if (p.Empty()) return nullptr;
    // Stored in the window's own order so the software blitter copies rather than converts.
    std::vector<Uint32> argb(static_cast<size_t>(p.Width()) * p.Height());
    SDL_ConvertPixels(p.Width(), p.Height(), SDL_PIXELFORMAT_RGBA32, p.TopDownPixels().data(), p.Width() * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), p.Width() * 4);
    for (auto [t, blend] :
         {std::pair{&atlasTexture_, SDL_BLENDMODE_BLEND}, std::pair{&atlasOpaque_, SDL_BLENDMODE_NONE}}) {
        *t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.Width(), p.Height());
        if (!*t) {
            Log::Error(std::string("render: atlas texture cannot be made: ") + SDL_GetError());
            break;
        }
        SDL_UpdateTexture(*t, nullptr, argb.data(), p.Width() * 4);
        SDL_SetTextureBlendMode(*t, blend);
        SDL_SetTextureScaleMode(*t, SDL_ScaleModeNearest);
    }
    if (!atlasOpaque_) {
        if (atlasTexture_) SDL_DestroyTexture(atlasTexture_);
        atlasTexture_ = nullptr;
    }
    return atlasTexture_;
}

SDL_Texture* Renderer::TextureOf(const std::shared_ptr<const RuntimeTexture>& source) {
    if (!source) return nullptr;
    auto it = uploads_.find(source->id());
    if (it != uploads_.end()) return it->second.texture;
    const Picture& p = source->picture();
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.Width(), p.Height());
    if (t && SDL_UpdateTexture(t, nullptr, p.TopDownPixels().data(), p.Width() * 4) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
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
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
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
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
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
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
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
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::vector<Camera*> cameras = Camera::AllActive();
    // Where the first camera paints all of the screen anyway, clearing it first is wasted.
    bool covered = false;
    if (!cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor &&
        cameras.front()->orthographicSize > 0) {
        Rect r = cameras.front()->pixelRect();
        covered = std::lround(r.x) <= 0 && std::lround(r.y) <= 0 && std::lround(r.x + r.width) >= Screen::width() &&
                  std::lround(r.y + r.height) >= Screen::height();
    }
    if (!covered) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    DrawCameras(cameras);
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (size_t i = 0; i < overlays.size(); ++i) overlays[i](*this);
}

void Renderer::DrawCameras(const std::vector<Camera*>& cameras) {
    if (cameras.empty()) return;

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

    const SpriteAtlas* atlas = SpriteAtlas::Shared().get();
    SDL_Texture* atlasTexture = atlas ? AtlasTexture(*atlas) : nullptr;

    for (Camera* cam : cameras) {
        ++stats_.cameras;
        Rect pr = cam->pixelRect();
        SDL_Rect clip;
        clip.x = static_cast<int>(std::lround(pr.x));
        clip.y = static_cast<int>(std::lround(pr.y));
        clip.w = static_cast<int>(std::lround(pr.x + pr.width)) - clip.x;
        clip.h = static_cast<int>(std::lround(pr.y + pr.height)) - clip.y;
        if (clip.w <= 0 || clip.h <= 0 || cam->orthographicSize <= 0) continue;
        SDL_RenderSetClipRect(renderer_, &clip);
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color32 bg = cam->backgroundColor;
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
            SDL_RenderFillRect(renderer_, &clip);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        const Rect view = cam->worldRect();
        const Vec3 camPos = cam->transform().position();
        const float ppu = cam->pixelsPerUnit();
        const float cx = pr.x + pr.width * 0.5f, cy = pr.y + pr.height * 0.5f;
        auto sx = [&](float wx) { return cx + (wx - camPos.x) * ppu; };
        auto sy = [&](float wy) { return cy - (wy - camPos.y) * ppu; };

        for (const Item& it : items) {
            int layer = it.drawable->layer;
            if (layer < 0 || layer > 31 || !(cam->cullingMask & (1u << layer))) continue;
            float angle = std::fmod(it.rotation, 360.0f);
            if (angle < 0) angle += 360.0f;
            bool turned = angle > 1e-3f && angle < 360.0f - 1e-3f;

            if (it.sprite) {
                const SpriteRenderer& s = *it.sprite;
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
                if (!texture) continue;
                bool fx = s.flipX != (it.scale.x < 0), fy = s.flipY != (it.scale.y < 0);
                float kx = SpriteAtlas::kArtPixel * std::fabs(it.scale.x);
                float ky = SpriteAtlas::kArtPixel * std::fabs(it.scale.y);
                float left = it.position.x - (fx ? w - px : px) * kx;
                float right = left + w * kx;
                float bottom = it.position.y - (fy ? h - py : py) * ky;
                float top = bottom + h * ky;
                if (turned) {
                    float r = std::max({std::hypot(left - it.position.x, bottom - it.position.y),
                                        std::hypot(right - it.position.x, top - it.position.y),
                                        std::hypot(left - it.position.x, top - it.position.y),
                                        std::hypot(right - it.position.x, bottom - it.position.y)});
                    if (!Overlaps(view, it.position.x - r, it.position.y - r, it.position.x + r, it.position.y + r))
                        continue;
                } else if (!Overlaps(view, left, bottom, right, top)) {
                    continue;
                }
                SDL_Rect dst;
                dst.x = static_cast<int>(std::lround(sx(left)));
                dst.y = static_cast<int>(std::lround(sy(top)));
                dst.w = static_cast<int>(std::lround(sx(right))) - dst.x;
                dst.h = static_cast<int>(std::lround(sy(bottom))) - dst.y;
                if (dst.w <= 0 || dst.h <= 0) continue;
                SDL_Rect src{0, 0, 1, 1};
                if (runtime) {
                    src = {0, 0, s.texture->width(), s.texture->height()};
                    SetMod(texture, s.color);
                    ++stats_.sprites;
                } else if (frame) {
                    src = {frame->x, frame->y, frame->w, frame->h};
                    // Most of a battlefield is solid wall: copying it skips the per-pixel blend.
                    if (frame->opaque && s.color.a >= 1.0f) texture = atlasOpaque_;
                    SetMod(texture, s.color);
                    ++stats_.sprites;
                } else {
                    SetMod(texture, s.color, 255, 0, 255);
                    ++stats_.missing;
                }
                int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
                if (turned) {
                    SDL_Point centre{static_cast<int>(std::lround(sx(it.position.x))) - dst.x,
                                     static_cast<int>(std::lround(sy(it.position.y))) - dst.y};
                    SDL_RenderCopyEx(renderer_, texture, &src, &dst, -angle, &centre,
                                     static_cast<SDL_RendererFlip>(flip));
                } else if (flip) {
                    SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                } else {
                    SDL_RenderCopy(renderer_, texture, &src, &dst);
                }
            } else {
                const TextMesh& tm = *it.text;
                float sy_ = std::fabs(it.scale.y);
                int pixelSize = static_cast<int>(std::lround(tm.fontSize * sy_ * ppu));
                if (pixelSize <= 0) continue;
                pixelSize = std::min(pixelSize, kMaxTextPixels);
                TextTexture* tt = Text(tm.text, tm.font, pixelSize, static_cast<int>(tm.alignment));
                if (!tt || !tt->texture) continue;
                float stretch = sy_ > 0 ? std::fabs(it.scale.x) / sy_ : 1.0f;
                float w = tt->w * stretch, h = static_cast<float>(tt->h);
                int col = static_cast<int>(tm.anchor) % 3, row = static_cast<int>(tm.anchor) / 3;
                float ax = sx(it.position.x), ay = sy(it.position.y);
                float x0 = ax - w * 0.5f * col, y0 = ay - h * 0.5f * row;
                if (!turned && (x0 + w < clip.x || x0 > clip.x + clip.w || y0 + h < clip.y || y0 > clip.y + clip.h))
                    continue;
                SDL_Rect dst{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                             static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
                SetMod(tt->texture, tm.color);
                ++stats_.texts;
                if (turned) {
                    SDL_Point centre{static_cast<int>(std::lround(ax)) - dst.x,
                                     static_cast<int>(std::lround(ay)) - dst.y};
                    SDL_RenderCopyEx(renderer_, tt->texture, nullptr, &dst, -angle, &centre, SDL_FLIP_NONE);
                } else {
                    SDL_RenderCopy(renderer_, tt->texture, nullptr, &dst);
                }
            }
        }
    }
}

SDL_Texture* Renderer::SharedAtlasTexture() {
    auto atlas = SpriteAtlas::Shared();
    return atlas ? AtlasTexture(*atlas) : nullptr;
}

SDL_Texture* Renderer::LabelTexture(const std::string& text, const std::string& family, int pixelSize, int alignment,
                                    int* w, int* h) {
    auto* t = Text(text, family, std::clamp(pixelSize, 1, kMaxTextPixels), alignment);
    if (!t || !t->texture) return nullptr;
    if (w) *w = t->w;
    if (h) *h = t->h;
    return t->texture;
}

void Renderer::Present() { SDL_RenderPresent(renderer_); }

std::optional<Picture> Renderer::Capture() {
    Render();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    std::vector<Color32> pixels(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        Log::Error(std::string("render: frame cannot be read back: ") + SDL_GetError());
        return std::nullopt;
    }
    // The window has no alpha of its own; what the player sees is opaque.
    for (auto& p : pixels) p.a = 255;
    return Picture::FromPixels(w, h, std::move(pixels));
}

bool Renderer::Screenshot(const std::filesystem::path& file, std::string* error) {
    auto picture = Capture();
    auto png = picture ? picture->EncodePng() : std::nullopt;
    if (!png) {
        if (error) *error = "the frame cannot be made into a picture";
        return false;
    }
    return WriteOutputFile(file, *png, error);
}

}  // namespace mirello
