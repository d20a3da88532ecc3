#pragma once
#include <string>

#include "platform/core/Math.hpp"
#include "platform/render/Drawable.hpp"

namespace mirello {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };

// Text in the world: `fontSize` is the font's size in world units, so it grows and shrinks with the
// camera like a sprite. The anchor names the point of the text block placed at the object's position;
// the alignment lines up the lines of a text with several ('\n').
class TextMesh : public Drawable {
public:
    TextMesh() : Drawable(Kind::Text) {}
    explicit TextMesh(std::string content, float size = 16)
        : Drawable(Kind::Text), text(std::move(content)), fontSize(size) {}

    std::string text;
    float fontSize = 16;
    Color color{};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    // A fontconfig family; empty picks the game's font, with a CJK font for text it cannot show.
    std::string font;
};

}  // namespace mirello
