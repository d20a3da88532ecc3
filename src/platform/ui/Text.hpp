#pragma once
#include <string>

#include "platform/render/TextMesh.hpp"
#include "platform/ui/Graphic.hpp"

namespace mirello {

// A label placed in its rectangle by the alignment; lines break only at '\n'. The size is in
// reference pixels, so it scales with the canvas. An empty font picks the game's font, with a CJK
// font for text it cannot show; a language switch sets the family of its own.
class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string content, float size = 24) : text(std::move(content)), fontSize(size) {}

    std::string text;
    float fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string font;
    // A text longer than its rectangle (a long translation) gets smaller instead of spilling out.
    bool shrinkToFit = false;

    void Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) override;
};

}  // namespace mirello
