#pragma once
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.hpp"
#include "platform/input/EventPump.hpp"
#include "platform/resources/Picture.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace mirello {

class Engine;
class Camera;
class Drawable;
class SpriteRenderer;
class TextMesh;
class Fonts;
class SpriteAtlas;
class RuntimeTexture;

// Window pixels, as SDL's own rectangles and points hold them.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
struct PixelPoint {
    int x = 0, y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Auto: the accelerated renderer on a real GPU, SDL's software renderer where the GL driver itself
// draws on the processor; the others force one.
enum class RenderBackend { Auto, Accelerated, Software };

struct RenderOptions {
    // The offscreen video driver and the software renderer: nothing on the desktop, same pixels.
    bool headless = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    // The software renderer even with a window (benchmarks compare like with like).
    bool software = false;
    RenderBackend backend = RenderBackend::Auto;
    // No size was asked for: the window takes the largest whole multiple of width x height that
    // leaves some of the display free (a 4K screen does not get a small window).
    bool sizeFromDisplay = false;
    // Presents wait for the display's refresh where the renderer offers that.
    bool vsync = true;
    std::string title = "Mirello";

    // The largest frame made (8K UHD); a larger ask is shrunk to it, and a window also to the
    // display's usable area, with a warning either way.
    static constexpr int kMaxWidth = 7680;
    static constexpr int kMaxHeight = 4320;
};

// The window, SDL's renderer and the desktop's events. Draws every active camera in depth order,
// each clearing and clipping to its own viewport, with the sprites and texts it sees in sort order.
// Pixel art is scaled nearest-neighbour, and sprite edges are rounded one by one so that blocks
// placed side by side never open a seam.
class Renderer {
public:
    // SDL's own error text as the reason when no window or renderer can be made.
    static Result<std::unique_ptr<Renderer>> Create(const RenderOptions& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Hangs the event pump into the start of the engine's frame, drawing into its draw step (unless
    // frames are drawn only for screenshots) and the screenshot into engine.screenshot. Safe to
    // outlive: hooks of a destroyed renderer do nothing.
    void Attach(Engine& engine, bool drawEveryFrame = true);
    // Unhooks from the engine; the hooks left in it do nothing from now on.
    void Detach();

    // The desktop's events for this window: quit asks the engine to stop, F11 and Alt+Enter toggle
    // fullscreen, focus and minimising reach the pump's hooks.
    EventPump& events() { return events_; }
    void PumpEvents();
    // SDL's number for the window, which its events carry.
    uint32_t windowId() const;

    // Draws into the frame without showing it.
    void Render();
    void Present();
    void DrawFrame() {
        Render();
        Present();
    }

    // What the player sees now: the scene drawn afresh and read back.
    std::optional<Picture> Capture();
    // Written as WriteOutputFile writes; the reason when it is not.
    Result<void> Screenshot(const std::filesystem::path& file);

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void SetWindowSize(int width, int height);
    // The window's size on the desktop, in screen coordinates.
    std::pair<int, int> WindowSize() const;
    const char* driverName() const;

    // Screen-space painters over every camera (the UI), run in order in every frame and capture,
    // also when no camera draws. They draw through QueueCopy and QueueFill, which join the frame's
    // draws after the cameras' and so the kept picture; whoever takes the SDL renderer itself
    // (sdlRenderer, whitePixel) has the frame so far drawn first and draws over it.
    static inline std::vector<std::function<void(Renderer&)>> overlays;
    SDL_Renderer* sdlRenderer() {
        Flush();
        windowHoldsLayer_ = false;
        return renderer_;
    }
    // The shared atlas as a texture (null when there is none).
    SDL_Texture* SharedAtlasTexture();
    // A white pixel for plain colours.
    SDL_Texture* whitePixel() {
        Flush();
        windowHoldsLayer_ = false;
        return white_;
    }
    // The upload of a runtime texture, made on first use and let go once no one holds the texture;
    // null when it cannot be made.
    SDL_Texture* TextureOf(const std::shared_ptr<const RuntimeTexture>& texture);
    // A cached white texture of the text and its size; null when no font can show it.
    SDL_Texture* LabelTexture(const std::string& text, const std::string& family, int pixelSize, int alignment, int* w,
                              int* h);
    // A copy of one of the renderer's own textures (the atlas, a label, an upload), tinted by
    // `mod`, in window pixels over everything drawn before it this frame; a null src is all of it.
    // `blend` false copies without blending, for pixels all opaque drawn at full alpha.
    void QueueCopy(SDL_Texture* texture, const PixelRect* src, const PixelRect& dst, Color32 mod, bool blend = true);
    // A plain rectangle in window pixels: an opaque one replaces what is under it, others blend.
    void QueueFill(const PixelRect& dst, Color32 colour);

    struct FrameStats {
        int cameras = 0;
        int sprites = 0;
        int texts = 0;
        int missing = 0;
        // Every copy and fill of the frame, the interface's too; those it took from the kept
        // picture instead of drawing them, and redraws of the picture.
        int draws = 0;
        int fromLayer = 0;
        int layerRedraws = 0;
        int layerMends = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }
    // Runtime textures uploaded and still held by someone (as of the last frame).
    size_t runtimeUploads() const { return uploads_.size(); }
    // Off: every frame draws everything (to compare the pixels with a kept layer's).
    void UseStaticLayers(bool on) { staticLayersOn_ = on; }
    // Runs the draws queued so far; Render does it at its end.
    void Flush();

private:
    Renderer();
    EventPump events_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* atlasTexture_ = nullptr;
    uint64_t atlasId_ = 0;
    SDL_Texture* white_ = nullptr;
    struct Upload {
        std::weak_ptr<const RuntimeTexture> source;
        SDL_Texture* texture = nullptr;
    };
    std::map<uint64_t, Upload> uploads_;
    std::unique_ptr<Fonts> fonts_;
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    // A number for every texture the renderer makes, never given twice, so a kept picture knows a
    // texture made again at a freed one's address for another one; 0 for a texture not its own.
    std::unordered_map<const SDL_Texture*, uint64_t> contents_;
    static constexpr uint64_t kFillContent = 1;  // a fill's pixels are its colour
    uint64_t nextContent_ = kFillContent + 1;
    SDL_Texture* Made(SDL_Texture* texture);
    void Destroy(SDL_Texture*& texture);
    uint64_t ContentOf(const SDL_Texture* texture) const;
    std::map<std::string, TextTexture> texts_;
    uint64_t frameCounter_ = 0;
    bool fullscreen_ = false;
    // Fullscreen without a window manager to carry it out: a borderless window over the display,
    // and where the window stood before.
    bool coverDisplay_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool FullscreenGranted();
    bool headless_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Engine* engine_ = nullptr;
    FrameStats stats_;

    // One drawable with its world placement, worked out once per frame for every camera.
    struct Item {
        Drawable* drawable;
        SpriteRenderer* sprite;
        TextMesh* text;
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    // A camera's mapping from the world to the window's pixels.
    struct View {
        PixelRect clip;
        Color32 background;
        bool clears = false;
        Rect world;
        Vec3 camera;
        float ppu = 1, cx = 0, cy = 0;
        float X(float wx) const { return cx + (wx - camera.x) * ppu; }
        float Y(float wy) const { return cy - (wy - camera.y) * ppu; }
    };
    // One copy or fill to the window: all that decides its pixels.
    struct DrawOp {
        SDL_Texture* texture = nullptr;  // none: a fill of mod's colour
        PixelRect src, dst;
        PixelRect clip;  // the pixels it may touch: its camera's, or the window's
        Color32 mod;
        int flip = 0;
        double angle = 0;
        PixelPoint centre;
        int order = 0;         // the drawable's sorting order
        bool whole = false;    // the texture's whole picture (src is its size)
        bool blend = true;     // how the texture, or the fill, meets what is under it
        uint64_t content = 0;  // the texture's own number; 0: unknown, never kept
        friend bool operator==(const DrawOp&, const DrawOp&) = default;
        size_t Hash() const;
    };
    // The frame's leading draws kept as one picture of the window while they stay the same.
    struct StaticLayer {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<DrawOp> ops;               // what the picture holds, in order
        std::unordered_map<size_t, int> ages;  // frames each draw has stayed the same, by its hash
    };
    // Fewer steady draws than this are drawn as they come.
    static constexpr size_t kStaticLayerMinimum = 48;
    // A draw joins the picture once it has stayed the same this long, so what changes now and then
    // (water's waves) is drawn each frame instead of redrawing the picture twice for every change.
    static constexpr int kSteadyFrames = 30;
    StaticLayer layer_;
    bool staticLayersOn_ = true;
    // The frame's draws in order, cameras first, then the overlays'; run by Flush.
    std::vector<DrawOp> frame_;
    bool flushed_ = false;              // part of this frame has run already: the rest is drawn as it comes
    std::optional<PixelRect> clipNow_;  // the SDL renderer's clip, when known
    PixelRect frameRect_;               // the window's pixels this frame
    // The software renderer draws into the window's own memory, which keeps the last frame: where
    // it showed the kept picture, the next frame copies it back only where it was drawn over.
    bool windowKeeps_ = false;
    bool windowHoldsLayer_ = false;
    std::vector<PixelRect> drawnOver_;  // what the last frame drew over the picture
    std::vector<PixelRect> mended_;     // where the picture was mended since it was last copied

    void RefreshScreen();
    void DrawCameras(const std::vector<Camera*>& cameras);
    std::vector<Item> CollectItems() const;
    bool BeginCamera(const Camera& cam, View& view);
    static DrawOp FillOp(const PixelRect& area, const PixelRect& clip, Color32 colour);
    void SpriteOp(const Item& it, const View& view, const SpriteAtlas* atlas, SDL_Texture* atlasTexture,
                  std::vector<DrawOp>& ops);
    void TextOp(const Item& it, const View& view, std::vector<DrawOp>& ops);
    void SetClip(const PixelRect& clip);
    static PixelRect Covers(const DrawOp& op);
    static bool Cuttable(const DrawOp& op);
    void Run(const DrawOp& op);
    void RunOps(const std::vector<DrawOp>& ops);
    bool KeepLayer(const std::vector<DrawOp>& picture);
    bool MendLayer(const std::vector<DrawOp>& picture);
    void ToLayer(const PixelRect& area, const std::vector<DrawOp>& picture);
    void CopyLayer(const std::vector<PixelRect>& drawn);
    void MakeWhite();
    void ReleaseTextures();
    SDL_Texture* AtlasTexture(const SpriteAtlas& atlas);
    TextTexture* Text(const std::string& text, const std::string& family, int pixelSize, int alignment);
    void TrimTextCache();
    void TrimUploads();
};

}  // namespace mirello
