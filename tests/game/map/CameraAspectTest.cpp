/*
 * Checks the camera size returned for sample aspect ratios, among them ratios on the edge between
 * two sizes, which get no size.
 */
#include <gtest/gtest.h>

#include "game/map/CameraAspectTable.hpp"

namespace mirello {

TEST(CameraAspect, SizeTableAndItsOpenBoundaries) {
    struct Case {
        float aspect;
        std::optional<float> size;
    } cases[] = {
        {0.42f, 670},         {0.4f, std::nullopt},  {0.45f, std::nullopt}, {4.0f / 3.0f, 610},
        {1.3f, std::nullopt}, {1.35f, std::nullopt}, {1.46f, 725},          {1.5f, 540},
        {1.54f, 725},         {1.55f, std::nullopt},  // the boundary between 725 and 570 belongs to neither
        {1.58f, 570},         {1.6f, 500},           {1.62f, 510},          {1.65f, std::nullopt},
        {1.68f, 480},         {1.7f, std::nullopt},  {1.72f, 470},          {1.75f, std::nullopt},
        {16.0f / 9.0f, 450},  {1.8f, std::nullopt},  {1.82f, 460},          {1.85f, std::nullopt},
        {2.0f, 450},          {2.1f, std::nullopt},  {1.0f, std::nullopt},
    };
    // Both sides are optionals, so an expected nullopt passes only when no size comes back: 4/3,
    // about 1.333, gives 610, while 1.3 and 1.35 give nothing.
    for (auto& c : cases) EXPECT_EQ(OrthographicSizeForAspect(c.aspect), c.size) << c.aspect;
}

}  // namespace mirello
