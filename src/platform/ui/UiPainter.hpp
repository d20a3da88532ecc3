#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.hpp"
#include "platform/render/TextMesh.hpp"

struct SDL_Texture;

namespace mirello {

class Renderer;
class RuntimeTexture;

// Draws the UI through the renderer after the cameras. Rectangles are window pixels from the
// top-left, y down; their edges are rounded one by one so that touching panels never open a seam.
class UiPainter {
public:
    explicit UiPainter(Renderer& renderer) : renderer_(renderer) {}

    // Hangs the painting of every canvas into the renderer's overlays, once per program.
    static void Install();
    // Paints every active root canvas, bottom first, then the frame of the keys' focus.
    void PaintAll();
    void PaintFocus();

    void Fill(Rect screen, Color color);
    // A missing name draws magenta, so the gap shows.
    void Sprite(std::string_view name, Rect screen, Color color);
    // Corners of `border` sprite pixels keep borderPixels screen pixels per sprite pixel.
    void SlicedSprite(std::string_view name, Rect screen, Color color, float left, float bottom, float right, float top,
                      float borderPixels);
    // A runtime texture in place of a sprite, plain or sliced the same way.
    void Texture(const std::shared_ptr<const RuntimeTexture>& texture, Rect screen, Color color, float left = 0,
                 float bottom = 0, float right = 0, float top = 0, float borderPixels = 1);
    // With shrinkToFit a text too big for its rectangle is drawn at the largest size that fits.
    void Label(const std::string& text, const std::string& family, float pixelSize, TextAnchor anchor, Rect screen,
               Color color, bool shrinkToFit = false);

    // Counts of the last paint, for tests and the curious.
    int quads = 0;
    int labels = 0;

private:
    Renderer& renderer_;
    // The nine pieces of the texture's region (x, y, w, h in its pixels from the top-left).
    void Nine(SDL_Texture* texture, int x, int y, int w, int h, Rect screen, Color color, float left, float bottom,
              float right, float top, float borderPixels, bool blend);
};

}  // namespace mirello
