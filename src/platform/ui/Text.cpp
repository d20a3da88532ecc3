/*
 * Draws a label by handing its text and style to the painter, with the font size multiplied by the
 * vertical scale.
 */
#include "platform/ui/Text.hpp"

#include <cmath>

#include "platform/ui/UiPainter.hpp"

namespace mirello {

void Text::Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) {
    painter.Label(text, font, fontSize * std::fabs(space.scale.y), alignment, space.ScreenRect(),
                  FinalColor(groupAlpha), shrinkToFit);
}

}  // namespace mirello
