#pragma once
#include <memory>
#include <vector>

#include "game/map/Grid.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class Picture;

// One entry of a block catalogue: what the template's Block carries, and the template itself.
struct BlockEntry {
    int32_t mapId = 0;
    Color32 colorId{0, 0, 0, 255};
    float xOffset = 0;
    Template prefab;
};

// The block catalogue a picture is read through.
struct LoaderLinks {
    std::vector<std::shared_ptr<const BlockEntry>> blocks;

    void Require(LinkCheck& check) const { check("blocks", blocks); }
};

// Turns level numbers into grids through its block catalogue, and codes back into templates.
class Loader : public Linked<Component, LoaderLinks> {
public:
    // Cells on a side of every level picture, battlefield and caption alike.
    static constexpr int32_t kFieldSize = 26;

    Grid GetLevelMap(int32_t levelId) const;
    Grid ConvertTextureMapToArrayMap(const Picture& mapTexture) const;
    int32_t ConvertColorIdToMapId(Color32 colorId) const;
    const BlockEntry* GetSpawnableObjectByMapId(int32_t mapId) const;

    // The picture number of a level of the current world (the offset applies to captions too).
    static int32_t PictureNumber(int32_t levelId);
};

}  // namespace mirello
