#include "game/map/Loader.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "game/state/OwnLevel.hpp"
#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {

int32_t Loader::PictureNumber(int32_t levelId) {
    static const char* kWorlds[] = {"1", "2", "3", "4", "5"};
    const auto& world = GameLevelProgress::currWorld;
    for (int w = 0; w < 5; ++w)
        if (world && *world == kWorlds[w]) return levelId + w * GameLevelProgress::kLevelsPerWorld;
    return levelId;
}

Grid Loader::GetLevelMap(int32_t levelId) const {
    // An own level's field stands in for the battle levels; the captions stay the game's.
    if (OwnLevel::active && levelId >= 1 && levelId <= GameLevelProgress::kLevelsPerWorld) {
        const LevelGrid& own = OwnLevel::grid;
        if (own.size() != static_cast<size_t>(kFieldSize)) return {};
        Grid grid(kFieldSize, kFieldSize);
        for (int i = 0; i < kFieldSize; ++i)
            for (int j = 0; j < kFieldSize && j < static_cast<int>(own[static_cast<size_t>(i)].size()); ++j)
                grid.Set(i, j, own[static_cast<size_t>(i)][static_cast<size_t>(j)]);
        return grid;
    }
    std::string name = "Levels/" + std::to_string(PictureNumber(levelId));
    // Tanks, the base and the spawn rows all assume this field; a picture from an edited asset
    // folder of any other size is refused rather than built at whatever size it has. The header
    // is asked first, so an outsized picture is never decoded.
    auto fits = [&name](int width, int height) {
        if (width == kFieldSize && height == kFieldSize) return true;
        Log::Error("level picture " + name + " is " + std::to_string(width) + " x " + std::to_string(height) +
                   ", not " + std::to_string(kFieldSize) + " x " + std::to_string(kFieldSize) +
                   "; the level is left empty");
        return false;
    };
    if (auto size = Assets().PictureSize(name); size && !fits(size->first, size->second)) return {};
    auto picture = Assets().LoadPicture(name);
    if (!picture) {
        Log::Error("level picture " + name + " is missing or unreadable");
        return {};
    }
    if (!fits(picture->Width(), picture->Height())) return {};
    return ConvertTextureMapToArrayMap(*picture);
}

Grid Loader::ConvertTextureMapToArrayMap(const Picture& mapTexture) const {
    Grid grid(mapTexture.Height(), mapTexture.Width());
    for (int i = 0; i < mapTexture.Height(); ++i)
        for (int j = 0; j < mapTexture.Width(); ++j) grid.Set(i, j, ConvertColorIdToMapId(mapTexture.GetPixel(j, i)));
    return grid;
}

int32_t Loader::ConvertColorIdToMapId(Color32 colorId) const {
    colorId.a = 255;
    for (auto& entry : blocks)
        if (entry && entry->colorId == colorId) return entry->mapId;
    return 0;
}

const BlockEntry* Loader::GetSpawnableObjectByMapId(int32_t mapId) const {
    for (auto& entry : blocks)
        if (entry && entry->mapId == mapId) return entry.get();
    return nullptr;
}

}  // namespace mirello
