#include "platform/render/SpriteRenderer.hpp"

#include "platform/render/SpriteAtlas.hpp"

namespace mirello {

const SpriteFrame* SpriteRenderer::Frame(const SpriteAtlas& atlas) const {
    // The id tells a new atlas made at the address of one that is gone.
    if (&atlas != frameAtlas_ || atlas.id() != frameAtlasId_ || sprite != frameName_) {
        frame_ = atlas.Find(sprite);
        frameAtlas_ = &atlas;
        frameAtlasId_ = atlas.id();
        frameName_ = sprite;
    }
    return frame_;
}

}  // namespace mirello
