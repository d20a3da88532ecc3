/*
 * Checks how pictures and texts are looked up by name under a list of root folders, and how
 * pictures survive PNG encoding and decoding. Most tests share a fixture that points one Resources
 * object at a root inside a temporary folder; a test writes files there and then reads them back
 * by name. Pixel data goes in top row first through FromPixels, while GetPixel counts y from the
 * bottom, so the expectations depend on which of the two is used. Two tests at the end need no
 * fixture: one changes the process environment and puts it back, the other builds pictures with
 * impossible sizes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/resources/Resources.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kHidden{10, 20, 30, 0};  // fully transparent, its colour must survive
constexpr Color32 kHalf{200, 100, 50, 128};
constexpr Color32 kWhite{255, 255, 255, 255};

// Three columns, two rows; the top row is written first.
Picture SmallPicture() { return Picture::FromPixels(3, 2, {kRed, kGreen, kBlue, kHidden, kHalf, kWhite}); }

// The root sits one level below the temporary folder, so tests can place files in base_ that are
// outside the root yet reachable by a path with "..".
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = folder_.path();
        // With an empty base path, root_ would become the relative path "root" in the working
        // directory; the fatal check stops the test before anything is created there.
        ASSERT_FALSE(base_.empty());
        root_ = base_ / "root";
        fs::create_directories(root_);
        // Replaces the default roots that a new Resources starts with, so lookups see just the
        // files a test has written.
        resources_.SetRoots({root_});
    }
    static void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the next one
        // can already read the file. Binary mode and the string's own length keep line ends and
        // zero bytes as given, which the damaged PNG data depends on.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Read(const fs::path& file) { return testing::ReadBytes(file); }

    testing::TempFolder folder_{"services_res"};
    fs::path base_, root_;
    Resources resources_;
};

// Must match SmallPicture. A failed ASSERT here leaves only this helper, and the calling test
// carries on.
void ExpectSmallPicture(const Picture& picture) {
    ASSERT_EQ(picture.Width(), 3);
    ASSERT_EQ(picture.Height(), 2);
    // The last four cases step just outside each edge of the 3 × 2 picture and expect transparent
    // black rather than a neighbouring pixel.
    struct Case {
        int x, y;
        Color32 colour;
    } cases[] = {
        {0, 0, kHidden},      {1, 0, kHalf},        {2, 0, kWhite},  // y = 0 is the bottom row
        {0, 1, kRed},         {1, 1, kGreen},       {2, 1, kBlue},         {-1, 0, {0, 0, 0, 0}},
        {3, 0, {0, 0, 0, 0}}, {0, 2, {0, 0, 0, 0}}, {0, -1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Color32 got = picture.GetPixel(c.x, c.y);
        // The channels are bytes, which a stream would print as characters, hence the casts to
        // int.
        EXPECT_EQ(got, c.colour) << "(" << c.x << ", " << c.y << ") read " << int(got.r) << "," << int(got.g) << ","
                                 << int(got.b) << "," << int(got.a);
    }
}

TEST_F(ResourcesTest, PixelsCountFromTheBottomLeftAndKeepExactChannels) {
    ExpectSmallPicture(SmallPicture());
    // The fixture creates only the root, so this also relies on SavePng making the missing
    // "Levels" folder.
    ASSERT_TRUE(SmallPicture().SavePng(root_ / "Levels" / "12.png"));
    const auto loaded = resources_.LoadPicture("Levels/12");
    ASSERT_TRUE(loaded.has_value());
    ExpectSmallPicture(*loaded);
    // The same file by its full name.
    const auto byFullName = resources_.LoadPicture("Levels/12.png");
    ASSERT_TRUE(byFullName.has_value());
    ExpectSmallPicture(*byFullName);
}

TEST_F(ResourcesTest, EveryChannelValueRoundTrips) {
    // 16 × 16 pixels covering each byte value in each channel, alpha 0 included.
    std::vector<Color32> pixels;
    // 7 and 13 are odd, so multiplying by them modulo 256 visits each byte value exactly once.
    // Alpha is 0 only at i = 0, where green is 255, so that pixel also shows that colour under
    // zero alpha is kept.
    for (int i = 0; i < 256; ++i)
        pixels.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7),
                          static_cast<uint8_t>((i * 13) % 256)});
    const Picture original = Picture::FromPixels(16, 16, pixels);
    const fs::path file = root_ / "Levels" / "40.png";
    ASSERT_TRUE(original.SavePng(file));
    const auto loaded = Picture::LoadPng(file);
    ASSERT_TRUE(loaded.has_value());
    // Has to hold before the loop below, which indexes both vectors by the same i.
    ASSERT_EQ(loaded->TopDownPixels().size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(loaded->TopDownPixels()[i], pixels[i]) << i;
}

// Pictures of every shape the game writes decode to the very pixels that were encoded: single
// pixels, single rows and columns, noise, and screens of repeated tiles with see-through parts.
TEST_F(ResourcesTest, EncodedPicturesDecodeToTheSamePixels) {
    // The fixed seed gives the same pixels on each run. The noise cases draw from this one
    // generator by reference, so reordering or resizing them changes the pixels of those that
    // follow.
    std::mt19937 rng(7);
    auto noise = [&](int, int) {
        const uint32_t v = rng();
        return Color32{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 24)};
    };
    // Cells are 32 × 32 and every third diagonal of them is brick. At (32, 64) the cell is (1, 2),
    // whose sum 3 makes it brick, and x % 32 == 0 makes it a seam: the pixel is 186, 60, 64 with
    // alpha 0, because x is below 40.
    auto tiles = [](int x, int y) {
        const bool brick = ((x / 32) + (y / 32)) % 3 == 0, seam = x % 32 == 0 || y % 16 == 0;
        return Color32{static_cast<uint8_t>(brick ? 186 : 22), static_cast<uint8_t>(seam ? 60 : 88),
                       static_cast<uint8_t>(y % 256), static_cast<uint8_t>(x < 40 ? 0 : 255)};
    };
    struct Case {
        const char* what;
        int width, height;
        std::function<Color32(int, int)> pixel;
    } cases[] = {
        {"one pixel", 1, 1, noise},
        {"one row", 301, 1, noise},
        {"one column", 1, 257, noise},
        {"noise", 333, 77, noise},
        {"a screen of tiles", 1280, 720, tiles},
        {"a narrow tall screen", 90, 1000, tiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Color32> pixels;
        // Rows run from the top with x changing fastest, so pixel (x, y) lands at index y * width
        // + x; (2, 1) in the 333-wide case is 335. The pixels are stored because calling noise
        // again would give different values.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) pixels.push_back(c.pixel(x, y));
        const auto png = Picture::FromPixels(c.width, c.height, pixels).EncodePng();
        ASSERT_TRUE(png.has_value());
        const auto decoded = Picture::DecodePng(png->data(), png->size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->Width(), c.width);
        EXPECT_EQ(decoded->Height(), c.height);
        EXPECT_TRUE(decoded->TopDownPixels() == pixels);
    }
}

TEST_F(ResourcesTest, BrokenPicturesReadAsNone) {
    const fs::path good = base_ / "good.png";
    ASSERT_TRUE(SmallPicture().SavePng(good));
    const std::string png = Read(good);
    // Keeps the unsigned subtractions of 20 and 12 below from wrapping, and makes half the file
    // longer than the 8-byte signature.
    ASSERT_GT(png.size(), 40u);
    std::string flipped = png;
    flipped[png.size() - 20] ^= 0x55;  // inside the picture data: its checksum no longer matches
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"text", "this is not a picture\n"},
        {"signature only", png.substr(0, 8)},
        {"cut in half", png.substr(0, png.size() / 2)},
        {"end marker missing", png.substr(0, png.size() - 12)},
        {"flipped byte", flipped},
    };
    int number = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each damaged file gets its own name, "Levels/100" to "Levels/105", so no case can pick
        // up bytes or a cached result from another.
        const std::string name = "Levels/" + std::to_string(number++);
        Write(root_ / (name + ".png"), c.bytes);
        EXPECT_FALSE(resources_.LoadPicture(name).has_value());
        EXPECT_FALSE(Picture::LoadPng(root_ / (name + ".png")).has_value());
    }
    EXPECT_FALSE(resources_.LoadPicture("Levels/9999").has_value());
    // A folder where a picture is expected.
    fs::create_directories(root_ / "Levels" / "55.png");
    EXPECT_FALSE(resources_.LoadPicture("Levels/55").has_value());
}

TEST_F(ResourcesTest, PictureSizeComesFromTheHeaderAlone) {
    ASSERT_TRUE(SmallPicture().SavePng(root_ / "Levels" / "12.png"));
    const std::string png = Read(root_ / "Levels" / "12.png");
    // 24 bytes are the 8-byte signature, the chunk's 4-byte length and 4-byte type, then 4 bytes
    // each for width and height. The cut falls right after the height, so a size of 3 × 2 can
    // still be read although the picture itself could not be decoded.
    Write(root_ / "Levels" / "13.png", png.substr(0, 24));  // the header and nothing after it
    Write(root_ / "Levels" / "14.png", "this is not a picture, not even its first bytes");
    struct Case {
        const char* name;
        std::optional<std::pair<int, int>> size;
    } cases[] = {{"Levels/12", std::pair{3, 2}}, {"Levels/12.png", std::pair{3, 2}},
                 {"Levels/13", std::pair{3, 2}}, {"Levels/14", std::nullopt},
                 {"Levels/99", std::nullopt},    {"../root/Levels/12", std::nullopt}};
    // "../root/Levels/12" leads back to a real file inside the root, yet has no size: the name is
    // refused for its form, not for where it ends up.
    for (const auto& c : cases) EXPECT_EQ(resources_.PictureSize(c.name), c.size) << c.name;
}

TEST_F(ResourcesTest, TextNamesWithAndWithoutExtension) {
    Write(root_ / "Localisation" / "English.xml", "<strings><s name=\"a\">A</s></strings>");
    Write(root_ / "Localisation" / "Russian.xml", "<strings><s name=\"a\">А</s></strings>");
    Write(root_ / "Notes" / "order.txt", "txt");
    Write(root_ / "Notes" / "order.json", "json");
    Write(root_ / "Notes" / "order", "bare");
    Write(root_ / "Notes" / "data.json", "{}");
    Write(root_ / "Notes" / "plain", "plain");
    Write(root_ / "Notes" / "empty.txt", "");
    // An empty file gives an empty string, which differs from nullopt, the answer for a text that
    // was not found.
    struct Case {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"Localisation/English", "<strings><s name=\"a\">A</s></strings>"},
        {"Localisation/English.xml", "<strings><s name=\"a\">A</s></strings>"},
        {"Localisation/Russian.xml", "<strings><s name=\"a\">А</s></strings>"},
        {"Localisation/Russian", "<strings><s name=\"a\">А</s></strings>"},
        {"Localisation/German", std::nullopt},
        {"Localisation/English.txt", std::nullopt},  // an extension given is not swapped for another
        {"Notes/order", "txt"},                      // .txt before .json and the bare name
        {"Notes/data", "{}"},
        {"Notes/plain", "plain"},
        {"Notes/empty", ""},
        {"Notes", std::nullopt},  // a folder is not a text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resources_.LoadText(c.name), c.text);
    }
}

TEST_F(ResourcesTest, NamesThatLeaveTheRootsAreRefused) {
    // Files that each refused name would reach if it were followed.
    Write(base_ / "secret.txt", "secret");
    Write(base_ / "Levels" / "1.txt", "secret");
    Write(root_ / "Levels" / "1.txt", "inside");
    ASSERT_TRUE(SmallPicture().SavePng(base_ / "outside.png"));
    const std::string absolute = (base_ / "secret").string();
    const std::string absolutePicture = (base_ / "outside").string();
    const char* refused[] = {
        "../secret",      "Levels/../../secret",
        "../Levels/1",    "./Levels/1",
        "Levels//1",      "Levels/1/",
        "..\\secret",     "",
        absolute.c_str(), absolutePicture.c_str(),
    };
    // The refusal is checked on the name itself and through both loaders, so a loader that skipped
    // the name check would show up here. "./Levels/1" and "Levels//1" stay inside the root and are
    // refused all the same.
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Resources::IsSafeName(name));
        EXPECT_FALSE(resources_.LoadText(name).has_value());
        EXPECT_FALSE(resources_.LoadPicture(name).has_value());
    }
    // The explicit length 22 keeps the zero byte and what follows it. Without it the string would
    // end at "Levels/1", a text that does exist, and the check would fail.
    EXPECT_FALSE(resources_.LoadText(std::string("Levels/1\0/../../secret", 22)).has_value());
    EXPECT_EQ(resources_.LoadText("Levels/1"), "inside");
    EXPECT_FALSE(resources_.LoadPicture("../outside").has_value());
}

TEST_F(ResourcesTest, EarlierRootWins) {
    const fs::path second = base_ / "second";
    ASSERT_TRUE(Picture::FromPixels(1, 1, {kRed}).SavePng(root_ / "Levels" / "1.png"));
    ASSERT_TRUE(Picture::FromPixels(1, 1, {kBlue}).SavePng(second / "Levels" / "1.png"));
    ASSERT_TRUE(Picture::FromPixels(1, 1, {kGreen}).SavePng(second / "Levels" / "2.png"));
    Write(second / "Localisation" / "English.xml", "second");
    // The first root does not exist and must be passed over without ending the search. "Levels/1"
    // is in both later roots and comes out red from the earlier one; "Levels/2" is only in the
    // last.
    resources_.SetRoots({root_ / "missing", root_, second});
    struct Case {
        const char* name;
        Color32 colour;
    } cases[] = {{"Levels/1", kRed}, {"Levels/2", kGreen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = resources_.LoadPicture(c.name);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->GetPixel(0, 0), c.colour);
    }
    EXPECT_EQ(resources_.LoadText("Localisation/English"), "second");
}

TEST_F(ResourcesTest, PicturesAreCachedUntilCleared) {
    const fs::path file = root_ / "Levels" / "3.png";
    ASSERT_TRUE(Picture::FromPixels(1, 1, {kRed}).SavePng(file));
    ASSERT_EQ(resources_.LoadPicture("Levels/3")->GetPixel(0, 0), kRed);
    ASSERT_TRUE(Picture::FromPixels(1, 1, {kBlue}).SavePng(file));
    // Still red although the file now holds blue: the cached picture is returned and the change on
    // disk goes unnoticed until ClearCache.
    EXPECT_EQ(resources_.LoadPicture("Levels/3")->GetPixel(0, 0), kRed);
    resources_.ClearCache();
    EXPECT_EQ(resources_.LoadPicture("Levels/3")->GetPixel(0, 0), kBlue);

    // A picture that was missing is found once it appears.
    EXPECT_FALSE(resources_.LoadPicture("Levels/4").has_value());
    // The failed lookup just before must not be remembered, since the cache is not cleared between
    // it and the next load.
    ASSERT_TRUE(Picture::FromPixels(1, 1, {kGreen}).SavePng(root_ / "Levels" / "4.png"));
    EXPECT_EQ(resources_.LoadPicture("Levels/4")->GetPixel(0, 0), kGreen);
}

TEST(Resources, EnvironmentRootsComeFirst) {
    const char* old = std::getenv("MIRELLO_ASSETS");
    // Copied into a string because the pointer from getenv may stop being valid once the variable
    // is changed below.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("MIRELLO_ASSETS");
    const auto builtIn = Resources::DefaultRoots();
    EXPECT_EQ(builtIn, (std::vector<fs::path>{MIRELLO_BUILD_ASSETS, MIRELLO_SOURCE_ASSETS}));

    setenv("MIRELLO_ASSETS", "/one:/two::", 1);
    // The empty parts after "/two" add no root, and the built-in roots still follow the listed
    // ones.
    std::vector<fs::path> expected = {"/one", "/two"};
    expected.insert(expected.end(), builtIn.begin(), builtIn.end());
    EXPECT_EQ(Resources::DefaultRoots(), expected);
    EXPECT_EQ(Resources().Roots(), expected);

    // The environment belongs to the whole process, so later tests would see the change. The
    // checks above are EXPECT, not ASSERT, so a failed one still reaches this point.
    if (saved)
        setenv("MIRELLO_ASSETS", saved->c_str(), 1);
    else
        unsetenv("MIRELLO_ASSETS");
}

TEST(Picture, WrongSizesGiveAnEmptyPicture) {
    struct Case {
        int w, h;
        size_t count;
    } cases[] = {{2, 2, 3}, {0, 1, 0}, {-1, -1, 1}, {3, 0, 0}};
    // For 2 × 2 the count is one short of 4. For -1 × -1 the product is 1 and matches the count,
    // so comparing the product alone would let it through; the sign has to be checked too.
    for (const auto& c : cases) {
        const Picture picture = Picture::FromPixels(c.w, c.h, std::vector<Color32>(c.count, kRed));
        EXPECT_TRUE(picture.Empty()) << c.w << "x" << c.h;
        EXPECT_EQ(picture.GetPixel(0, 0), (Color32{0, 0, 0, 0}));
        EXPECT_FALSE(picture.SavePng(fs::path(::testing::TempDir()) / "services_never.png"));
    }
}

}  // namespace
}  // namespace mirello
