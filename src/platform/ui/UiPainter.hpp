#pragma once
#include <string>
#include <string_view>

#include "platform/core/Math.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {

class Renderer;

// Draws the UI through the renderer after the cameras. Rectangles are window pixels from the
// top-left, y down; their edges are rounded one by one so that touching panels never open a seam.
class UiPainter {
public:
    explicit UiPainter(Renderer& renderer) : renderer_(renderer) {}

    // Hangs the painting of every canvas into the renderer's overlays, once per program.
    static void Install();
    // Paints every active root canvas, bottom first.
    void PaintAll();

    void Fill(Rect screen, Color color);
    // A missing name draws magenta, so the gap shows.
    void Sprite(std::string_view name, Rect screen, Color color);
    // Corners of `border` sprite pixels keep borderPixels screen pixels per sprite pixel.
    void SlicedSprite(std::string_view name, Rect screen, Color color, float left, float bottom, float right, float top,
                      float borderPixels);
    // With shrinkToFit a text too big for its rectangle is drawn at the largest size that fits.
    void Label(const std::string& text, const std::string& family, float pixelSize, TextAnchor anchor, Rect screen,
               Color color, bool shrinkToFit = false);

    // Counts of the last paint, for tests and the curious.
    int quads = 0;
    int labels = 0;

private:
    Renderer& renderer_;
};

}  // namespace mirello
