#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

// Anything a camera draws: sprites and world text. Drawn in order of sortingOrder, then z (a larger
// z is farther from the viewer, so it goes first), then creation.
class Drawable : public Component {
public:
    ~Drawable() override;

    int sortingOrder = 0;
    // 0..31; a camera draws the layers set in its cullingMask.
    int layer = 0;

    uint64_t creationOrder() const { return creationOrder_; }

    // What the renderer draws it as, known without a cast.
    enum class Kind : uint8_t { Sprite, Text };
    Kind kind() const { return kind_; }

    // Every drawable of the running engine, in no particular order; the renderer filters and sorts.
    static const std::vector<Drawable*>& All();

protected:
    explicit Drawable(Kind kind);

private:
    uint64_t creationOrder_ = 0;
    Kind kind_;
    // The registry of the engine it was made in, and its place there, for removal without a search.
    std::vector<Drawable*>* registry_ = nullptr;
    size_t index_ = 0;
};

}  // namespace mirello
