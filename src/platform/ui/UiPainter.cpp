#include "platform/ui/UiPainter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Selectable.hpp"

namespace mirello {
namespace {
// Clamped before scaling, so tints beyond 0 to 1 cannot wrap around in the byte: 0.5 gives 128 and
// 1.7 gives 255.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color32 Mod(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Edges rounded one by one, so two rectangles that touch stay touching.
PixelRect Pixels(float x0, float y0, float x1, float y1) {
    int l = static_cast<int>(std::lround(x0)), t = static_cast<int>(std::lround(y0));
    return {l, t, static_cast<int>(std::lround(x1)) - l, static_cast<int>(std::lround(y1)) - t};
}

void LogMissingOnce(std::string_view name) {
    // Painting repeats every frame, so names already reported are remembered for the life of the
    // program.
    static std::set<std::string, std::less<>> said;
    if (said.insert(std::string(name)).second)
        Log::Warning("ui: sprite " + std::string(name) + " is not in the atlas; drawn as a magenta box");
}
}  // namespace

void UiPainter::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The painter is a temporary that lives for one call of the overlay.
    Renderer::overlays.push_back([](Renderer& r) { UiPainter(r).PaintAll(); });
}

void UiPainter::PaintAll() {
    // Graphics faded out entirely by their groups are skipped before any drawing work.
    for (UiNode& node : CollectUi())
        if (node.alpha > 0) node.graphic->Paint(*this, node.space, node.alpha);
    PaintFocus();
}

void UiPainter::PaintFocus() {
    Selectable* focus = EventSystem::selected();
    if (!focus || !focus->IsInteractable()) return;
    // A control under a full-screen advert keeps its focus, but its frame is not drawn over it.
    if (const Engine* engine = Engine::CurrentOrNull(); engine && !engine->RunsDuringHold(focus->gameObject())) return;
    const auto* rect = focus->gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    Rect r = rect->ScreenRect();
    // A frame just outside the control, thick enough to see on a phone-sized window.
    float t = std::clamp(std::round(r.height / 14), 2.0f, 6.0f);
    const Color kFocus{1.0f, 0.84f, 0.2f, 1};
    Fill({r.x - t, r.y - t, r.width + 2 * t, t}, kFocus);
    Fill({r.x - t, r.y + r.height, r.width + 2 * t, t}, kFocus);
    Fill({r.x - t, r.y, t, r.height}, kFocus);
    Fill({r.x + r.width, r.y, t, r.height}, kFocus);
}

void UiPainter::Fill(Rect s, Color color) {
    if (color.a <= 0) return;
    PixelRect dst = Pixels(s.x, s.y, s.x + s.width, s.y + s.height);
    if (dst.w <= 0 || dst.h <= 0) return;
    // A plain fill, not a stretched pixel: the same colours at a fraction of the cost, and an opaque
    // one without any blending at all.
    renderer_.QueueFill(dst, Mod(color));
    ++quads;
}

// Zero borders collapse the outer rows and columns, so a plain sprite costs one quad.
void UiPainter::Sprite(std::string_view name, Rect s, Color color) { SlicedSprite(name, s, color, 0, 0, 0, 0, 1); }

void UiPainter::SlicedSprite(std::string_view name, Rect s, Color color, float left, float bottom, float right,
                             float top, float borderPixels) {
    if (color.a <= 0) return;
    auto atlas = SpriteAtlas::Shared();
    const SpriteFrame* f = atlas ? atlas->Find(name) : nullptr;
    SDL_Texture* texture = f ? renderer_.SharedAtlasTexture() : nullptr;
    if (!texture) {
        LogMissingOnce(name);
        Fill(s, {1, 0, 1, color.a});
        return;
    }
    // A sprite with no transparent pixel at full alpha covers what is under it: no blending.
    Nine(texture, f->x, f->y, f->w, f->h, s, color, left, bottom, right, top, borderPixels,
         !(f->opaque && Channel(color.a) == 255));
}

void UiPainter::Texture(const std::shared_ptr<const RuntimeTexture>& texture, Rect s, Color color, float left,
                        float bottom, float right, float top, float borderPixels) {
    if (color.a <= 0) return;
    SDL_Texture* t = renderer_.TextureOf(texture);
    if (!t) {
        Fill(s, {1, 0, 1, color.a});
        return;
    }
    Nine(t, 0, 0, texture->width(), texture->height(), s, color, left, bottom, right, top, borderPixels, true);
}

void UiPainter::Nine(SDL_Texture* texture, int fx, int fy, int fw, int fh, Rect s, Color color, float left,
                     float bottom, float right, float top, float borderPixels, bool blend) {
    // Sprite-pixel cuts and screen cuts of the nine pieces; with no border it is the middle alone.
    left = std::clamp(left, 0.0f, static_cast<float>(fw));
    right = std::clamp(right, 0.0f, static_cast<float>(fw) - left);
    top = std::clamp(top, 0.0f, static_cast<float>(fh));
    bottom = std::clamp(bottom, 0.0f, static_cast<float>(fh) - top);
    float k = std::max(borderPixels, 0.0f);
    // Corners shrink together when the rectangle is smaller than they are.
    float fitX = (left + right) * k > s.width && left + right > 0 ? s.width / ((left + right) * k) : 1.0f;
    float fitY = (top + bottom) * k > s.height && top + bottom > 0 ? s.height / ((top + bottom) * k) : 1.0f;
    float srcX[4] = {0, left, fw - right, static_cast<float>(fw)};
    float srcY[4] = {0, top, fh - bottom, static_cast<float>(fh)};  // texture rows run downwards
    float dstX[4] = {s.x, s.x + left * k * fitX, s.x + s.width - right * k * fitX, s.x + s.width};
    float dstY[4] = {s.y, s.y + top * k * fitY, s.y + s.height - bottom * k * fitY, s.y + s.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            PixelRect src{fx + static_cast<int>(srcX[col]), fy + static_cast<int>(srcY[row]),
                          static_cast<int>(srcX[col + 1] - srcX[col]), static_cast<int>(srcY[row + 1] - srcY[row])};
            if (src.w <= 0 || src.h <= 0) continue;
            PixelRect dst = Pixels(dstX[col], dstY[row], dstX[col + 1], dstY[row + 1]);
            if (dst.w <= 0 || dst.h <= 0) continue;
            renderer_.QueueCopy(texture, &src, dst, Mod(color), blend);
            ++quads;
        }
}

void UiPainter::Label(const std::string& text, const std::string& family, float pixelSize, TextAnchor anchor, Rect s,
                      Color color, bool shrinkToFit) {
    if (text.empty() || color.a <= 0) return;
    int size = static_cast<int>(std::lround(pixelSize));
    if (size <= 0) return;
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    int w = 0, h = 0;
    SDL_Texture* t = renderer_.LabelTexture(text, family, size, col, &w, &h);
    if (!t) return;
    if (shrinkToFit && w > 0 && h > 0 && (w > s.width || h > s.height)) {
        // Glyph widths do not scale exactly with the size, so step down until it fits.
        float k = std::min(s.width / static_cast<float>(w), s.height / static_cast<float>(h));
        for (int smaller = static_cast<int>(std::floor(static_cast<float>(size) * k)); smaller > 0; --smaller) {
            t = renderer_.LabelTexture(text, family, smaller, col, &w, &h);
            if (!t) return;
            if (w <= s.width && h <= s.height) break;
        }
    }
    float x = s.x + (s.width - static_cast<float>(w)) * 0.5f * static_cast<float>(col);
    float y = s.y + (s.height - static_cast<float>(h)) * 0.5f * static_cast<float>(row);
    const PixelRect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), w, h};
    renderer_.QueueCopy(t, nullptr, dst, Mod(color));
    ++labels;
}

}  // namespace mirello
