#pragma once
#include <memory>
#include <string>

#include "platform/ui/Graphic.hpp"

namespace mirello {

class RuntimeTexture;

enum class ImageType { Simple, Sliced };

// An atlas sprite stretched over the rectangle, or a plain colour when no sprite is named. A
// sliced image keeps its corners at their size and stretches the edges and the middle, for panels
// of any size from one small sprite.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string spriteName) : sprite(std::move(spriteName)) {}

    std::string sprite;
    // Drawn in place of any sprite while set: a picture made at run time, such as a download.
    std::shared_ptr<const RuntimeTexture> texture;
    ImageType type = ImageType::Simple;
    // Widths of the corners of a sliced sprite, in sprite pixels.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    } border;
    // Reference pixels per sprite pixel in the corners of a sliced image.
    float borderScale = 1;
    // Drawn in place of sprite while not empty; a button's sprite swap sets it.
    std::string overrideSprite;
    // A simple sprite keeps its proportions, centred in the rectangle, rather than filling it.
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite (or the texture): referencePixels reference pixels per
    // sprite pixel. False, and nothing changes, when there is neither.
    bool SetNativeSize(float referencePixels = 1);

    const std::string& shownSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
    void Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) override;
    // The largest rectangle of the sprite's proportions centred in s.
    static Rect Fitted(const std::string& name, Rect s);
    static Rect Fitted(float width, float height, Rect s);
};

}  // namespace mirello
