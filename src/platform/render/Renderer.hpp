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
    // also when no camera draws. They draw through the accessors below.
    static inline std::vector<std::function<void(Renderer&)>> overlays;
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The shared atlas as a texture (null when there is none) and a white pixel for plain colours.
    SDL_Texture* SharedAtlasTexture();
    SDL_Texture* whitePixel() const { return white_; }
    // The upload of a runtime texture, made on first use and let go once no one holds the texture;
    // null when it cannot be made.
    SDL_Texture* TextureOf(const std::shared_ptr<const RuntimeTexture>& texture);
    // A cached white texture of the text and its size; null when no font can show it.
    SDL_Texture* LabelTexture(const std::string& text, const std::string& family, int pixelSize, int alignment, int* w,
                              int* h);

    struct FrameStats {
        int cameras = 0;
        int sprites = 0;
        int texts = 0;
        int missing = 0;
        // Draws this frame took from a kept layer instead of drawing them, and redraws of a layer.
        int fromLayer = 0;
        int layerRedraws = 0;
        int layerMends = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }
    // Runtime textures uploaded and still held by someone (as of the last frame).
    size_t runtimeUploads() const { return uploads_.size(); }
    // Off: every frame draws everything (to compare the pixels with a kept layer's).
    void UseStaticLayers(bool on) { staticLayersOn_ = on; }

private:
    Renderer();
    EventPump events_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* atlasTexture_ = nullptr;
    SDL_Texture* atlasOpaque_ = nullptr;  // the same pixels, copied without blending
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
    // One copy to the window: all that decides its pixels.
    struct DrawOp {
        SDL_Texture* texture = nullptr;
        PixelRect src, dst;
        Color32 mod;
        int flip = 0;
        double angle = 0;
        PixelPoint centre;
        int order = 0;                 // the drawable's sorting order
        bool whole = false;            // the texture's whole picture
        bool volatileTexture = false;  // its pixels may change while the texture stays
        friend bool operator==(const DrawOp&, const DrawOp&) = default;
        size_t Hash() const;
    };
    // A camera's leading draws kept as one picture while they stay the same.
    struct StaticLayer {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        PixelRect clip;
        Color32 background;
        uint64_t atlas = 0;
        std::vector<DrawOp> ops;               // what the picture holds, in order
        std::unordered_map<size_t, int> ages;  // frames each draw has stayed the same, by its hash
    };
    // Fewer steady draws than this are drawn as they come.
    static constexpr size_t kStaticLayerMinimum = 48;
    // A draw joins the picture once it has stayed the same this long, so what changes now and then
    // (water's waves) is drawn each frame instead of redrawing the picture twice for every change.
    static constexpr int kSteadyFrames = 30;
    std::map<const Camera*, StaticLayer> staticLayers_;
    bool staticLayersOn_ = true;

    void RefreshScreen();
    void DrawCameras(const std::vector<Camera*>& cameras);
    std::vector<Item> CollectItems() const;
    bool BeginCamera(const Camera& cam, View& view);
    void Clear(const PixelRect& area, Color32 colour);
    void SpriteOp(const Item& it, const View& view, const SpriteAtlas* atlas, SDL_Texture* atlasTexture,
                  std::vector<DrawOp>& ops);
    void TextOp(const Item& it, const View& view, std::vector<DrawOp>& ops);
    void Run(const DrawOp& op);
    void RunOps(const std::vector<DrawOp>& ops, StaticLayer* layer, const View& view);
    bool KeepLayer(StaticLayer& layer, const View& view, const std::vector<DrawOp>& picture);
    bool MendLayer(StaticLayer& layer, const View& view, const std::vector<DrawOp>& picture);
    void MakeWhite();
    void ReleaseTextures();
    SDL_Texture* AtlasTexture(const SpriteAtlas& atlas);
    TextTexture* Text(const std::string& text, const std::string& family, int pixelSize, int alignment);
    void TrimTextCache();
    void TrimUploads();
};

}  // namespace mirello
