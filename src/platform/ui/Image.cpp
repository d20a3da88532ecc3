#include "platform/ui/Image.hpp"

#include <cmath>

#include "platform/ui/UiPainter.hpp"

namespace mirello {

void Image::Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) {
    Rect s = space.ScreenRect();
    Color c = FinalColor(groupAlpha);
    const std::string& name = shownSprite();
    if (name.empty()) {
        painter.Fill(s, c);
    } else if (type == ImageType::Sliced) {
        painter.SlicedSprite(name, s, c, border.left, border.bottom, border.right, border.top,
                             borderScale * std::fabs(space.scale.x));
    } else {
        painter.Sprite(name, s, c);
    }
}

}  // namespace mirello
