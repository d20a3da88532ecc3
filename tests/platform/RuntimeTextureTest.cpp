/*
 * Builds small PNG pictures in memory, some valid and some deliberately bad, and follows them from
 * bytes to decoded texture to pixels on screen. The first tests call the decoder directly and
 * compare its result or its refusal with a table of cases. The later ones share one headless
 * renderer for the whole suite and start a local web server for each test, from which a client
 * downloads the picture. The download's callback hands the texture to the components, and a
 * captured frame is then sampled at chosen points. Picture rows count from the bottom while the
 * screen positions in the tests count from the top, so sampling goes through a flip.
 */
#include "platform/render/RuntimeTexture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.hpp"
#include "LocalHttpServer.hpp"
#include "PngChunks.hpp"
#include "RenderHarness.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {
namespace {

using namespace std::chrono_literals;

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// width x height, split in four: red top-left, green top-right, blue bottom-left, white bottom-right.
Picture Quarters(int width, int height) {
    // The cast comes before the multiplication, so the pixel count is worked out in size_t and not
    // in int.
    std::vector<Color32> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For 4 x 2, right starts at x = 2 and bottom at y = 1, so x = 3, y = 1 is written to
            // index 1 * 4 + 3 = 7 as white.
            bool right = x >= width / 2, bottom = y >= height / 2;
            px[static_cast<size_t>(y) * width + x] = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
        }
    return Picture::FromPixels(width, height, std::move(px));
}

// Encodes a picture for use as test input. A failed encode is recorded as a test failure and gives
// an empty string; EXPECT is used because a fatal assertion cannot stand in a function that
// returns a value.
std::string PngBytes(const Picture& picture) {
    auto bytes = picture.EncodePng();
    EXPECT_TRUE(bytes.has_value());
    return bytes ? *bytes : std::string();
}

// The PNG chunk checksum (CRC-32, reflected, polynomial 0xEDB88320).
uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        // When the low bit is set, 0 - 1 wraps to all ones and the polynomial is mixed in; when it
        // is clear the mask is zero and only the shift happens. This avoids a branch for each bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG header that claims a picture of width x height but carries no pixels: checksums right, so
// only the size check stands between it and a decoder asking for the memory.
std::string ClaimedPng(uint32_t width, uint32_t height) {
    // Appends a number with its highest byte first, as PNG wants it: 2048 becomes 00 00 08 00.
    auto be = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    };
    // The length counts the data alone, while the checksum covers the type and the data together,
    // so the two are joined before Crc32 runs.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be(out, static_cast<uint32_t>(data.size()));
        std::string typed = std::string(type, 4) + data;
        out += typed;
        be(out, Crc32(typed));
    };
    std::string ihdr;
    be(ihdr, width);
    be(ihdr, height);
    // The length is passed explicitly because the literal holds zero bytes; without it the string
    // would end after the second byte and the header would be too short.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IEND", "");
    return out;
}

// Texts, compressed texts and other chunks the game never reads are dropped before the decoder
// sees them (a compressed one can cost far more to unpack than it weighs); the chunks that make the
// pixels stay, the transparency among them, and the pixels come out the same.
TEST(RuntimeTexture, OnlyTheChunksThatMakeThePixelsReachTheDecoder) {
    using namespace testing;
    // 2 x 1 from a palette of red and blue; red is fully transparent.
    std::string header;
    PutBigEndian(header, 2);
    PutBigEndian(header, 1);
    header += std::string("\x08\x03\x00\x00\x00", 5);
    // The single row is a filter byte 0 followed by palette entries 0 and 1, so red and then blue.
    // The tRNS chunk has one byte, which makes entry 0 transparent; entry 1 has no byte there and
    // stays opaque.
    const std::string plain = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                              PngChunk("PLTE", std::string("\xff\x00\x00\x00\x00\xff", 6)) +
                              PngChunk("tRNS", std::string(1, '\0')) +
                              PngChunk("IDAT", StoredZlib(std::string("\x00\x00\x01", 3))) + PngChunk("IEND", "");
    // The 17 bytes are 7 for the keyword, 1 for the zero that ends it and 9 for the text. A wrong
    // count would cut the text or read past the literal.
    const std::string text = PngChunk("tEXt", std::string("Comment\0a picture", 17));
    // A megabyte of text for the decoder to unpack.
    const std::string packed = PngChunk("zTXt", std::string("Comment\0\0", 9) + StoredZlib(std::string(1u << 20, 'a')));
    const std::string international = PngChunk("iTXt", std::string("Title\0\0\0\0\0", 10) + "Mirello");
    const std::string time = PngChunk("tIME", std::string("\x07\xea\x01\x02\x03\x04\x05", 7));
    struct Case {
        const char* name;
        std::string chunks;
    };
    const std::vector<Case> cases = {
        {"none", ""},
        {"text", text},
        {"compressed text", packed},
        {"international text", international},
        {"time", time},
        {"all of them", text + packed + international + time},
    };
    // The comparison is on the whole list, so a kept chunk that is lost, repeated or moved out of
    // order fails as well as an extra one that stays.
    const std::vector<std::string> kept = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = WithChunksAfterHeader(plain, c.chunks);
        EXPECT_EQ(PngChunkTypes(Picture::WithoutAncillaryChunks(png)), kept);
        // The 2 MiB byte limit leaves room for the megabyte of text, so the case is about the
        // chunks and not about the size of the file.
        auto decoded = RuntimeTexture::Decode(png, {2u << 20, 16, 16});
        ASSERT_TRUE(decoded) << decoded.error();
        auto texture = *decoded;
        // The picture has one row, so it makes no difference here that y counts from the bottom.
        EXPECT_EQ(texture->picture().GetPixel(0, 0), (Color32{255, 0, 0, 0}));
        EXPECT_EQ(texture->picture().GetPixel(1, 0), (Color32{0, 0, 255, 255}));
    }
    // Input that does not start as a PNG gives an empty string and not the input itself.
    EXPECT_TRUE(Picture::WithoutAncillaryChunks("not a picture").empty());
}

// Checks that each limit is inclusive: a file of exactly the allowed bytes, width and height
// decodes, and lowering any one of the three by one refuses it. Broken, foreign and empty input
// must be refused with a reason too.
TEST(RuntimeTexture, DecodesOnlyWithinItsLimits) {
    const std::string png = PngBytes(Quarters(4, 2));
    ASSERT_FALSE(png.empty());
    struct Case {
        const char* what;
        std::string bytes;
        TextureLimits limits;
        bool decodes;
    } cases[] = {
        {"within the defaults", png, {}, true},
        {"exactly at every limit", png, {png.size(), 4, 2}, true},
        {"one byte over", png, {png.size() - 1, 4, 2}, false},
        {"one pixel too wide", png, {png.size(), 3, 2}, false},
        {"one pixel too tall", png, {png.size(), 4, 1}, false},
        {"cut off", png.substr(0, png.size() / 2), {}, false},
        {"not a PNG", "GIF89a not at all a png", {}, false},
        {"nothing", "", {}, false},
        {"a giant claimed in a small file", ClaimedPng(100000, 100000), {}, false},
        {"a header with no pixels", ClaimedPng(2048, 2048), {}, false},
    };
    for (auto& c : cases) {
        auto decoded = RuntimeTexture::Decode(c.bytes, c.limits);
        // A refusal becomes a null pointer here, while decoded itself is kept because its reason
        // is still compared below.
        auto texture = decoded.value_or(nullptr);
        EXPECT_EQ(texture != nullptr, c.decodes) << c.what;
        // The reason must be empty exactly when a texture came out, so a silent refusal fails and
        // so does a success that carries an error.
        EXPECT_EQ(decoded.error().empty(), c.decodes) << c.what << ": " << decoded.error();
        if (!texture) continue;
        EXPECT_EQ(texture->width(), 4) << c.what;
        EXPECT_EQ(texture->height(), 2) << c.what;
        EXPECT_EQ(texture->picture().GetPixel(0, 1), kRed) << c.what;    // top-left
        EXPECT_EQ(texture->picture().GetPixel(3, 0), kWhite) << c.what;  // bottom-right
    }
    // The id belongs to the texture object and not to its contents: decoding the same bytes twice
    // must give two different ids.
    auto a = RuntimeTexture::Decode(png).value_or(nullptr), b = RuntimeTexture::Decode(png).value_or(nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id(), b->id());
}

// A picture downloaded from a local server and shown by an image and by a sprite, in a headless
// 320 x 240 window whose camera sees world (0, 0)..(320, 240), one unit per pixel.
class RuntimeTextureShow : public testing::EngineTest {
protected:
    // Shared by the tests of the suite, made once before the first of them and released after the
    // last. It may be null if it could not be made, which SetUp checks.
    static inline std::unique_ptr<Renderer> renderer;
    static void SetUpTestSuite() { renderer = testing::HeadlessTestRenderer(320, 240); }
    static void TearDownTestSuite() { renderer.reset(); }

    // Made before the server starts and let go after it stops: its threads read them.
    const std::string png = PngBytes(Quarters(4, 4));
    // Only the width of 64 is over the 32 x 32 limit it is tried against; its height of 8 fits.
    const std::string hugePng = PngBytes(Quarters(64, 8));
    testing::LocalHttpServer local;
    // Declared after the server and so destroyed before it: the client is gone by the time the
    // server it talks to goes away.
    WebClient client;

    void SetUp() override {
        ASSERT_TRUE(renderer);
        Screen::Set(320, 240);
        // With no shared atlas a sprite's name finds nothing, which the missing count at the end
        // of the drawing test depends on.
        SpriteAtlas::SetShared(nullptr);
        local.server.Get("/banner.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        local.server.Get("/huge.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(hugePng, "image/png");
        });
        local.Start();
        auto* cam = GameObject::Create("Camera");
        // The camera stands at the middle of the view. An orthographicSize of 120 is half the
        // visible height, so 240 units fill 240 pixels and one unit is one pixel.
        cam->transform().SetPosition({160, 120, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographicSize = 120;
        c->backgroundColor = {10, 20, 30, 255};
        auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        canvas->referenceResolution = {320, 240};
    }

    // Reads a pixel by its distance from the top. In a capture 240 high, y = 0 from the top is row
    // 239 from the bottom.
    static Color32 Pixel(const Picture& p, int x, int y) { return p.GetPixel(x, p.Height() - 1 - y); }
};

TEST_F(RuntimeTextureShow, DownloadedPictureDrawsInAnImageAndASprite) {
    // A sprite 40 x 40 world units centred on (60, 60): screen x 40..80, y 160..200.
    auto* spriteObject = GameObject::Create("Promo Sprite");
    // World y counts up and screen y counts down, so a centre at (60, 60) appears at screen (60,
    // 240 - 60 = 180).
    spriteObject->transform().SetPosition({60, 60, 0});
    spriteObject->transform().SetLocalScale({5, 5, 1});
    auto* sprite = spriteObject->AddComponent<SpriteRenderer>("promo_not_in_any_atlas");
    // An 80 x 80 image at screen (200, 20).
    auto* imageObject = GameObject::Create("Promo Image", GameObject::Find("Canvas"));
    // The anchor sits on the top edge and y counts up, so -20 means 20 pixels below the top.
    imageObject->AddComponent<RectTransform>()->Place({0, 1}, {80, 80}, {200, -20}, {0, 1});
    auto* image = imageObject->AddComponent<Image>();

    std::optional<WebResponse> answer;
    WebHandle request = client.GetTexture(local.Url("/banner.png"),
                                          [&](const WebResponse& r, std::shared_ptr<const RuntimeTexture> texture) {
                                              answer = r;
                                              image->texture = texture;
                                              sprite->texture = texture;
                                          });
    // Waiting for the answer and not for the texture lets the wait end after a failed download
    // too, and the next check can then print the reason.
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->ok()) << answer->error;
    ASSERT_TRUE(image->texture);

    auto shot = renderer->Capture();
    ASSERT_TRUE(shot);
    struct Spot {
        const char* what;
        int x, y;
        Color32 want;
    } spots[] = {
        {"sprite top-left", 45, 165, kRed},
        {"sprite top-right", 75, 165, kGreen},
        {"sprite bottom-left", 45, 195, kBlue},
        {"sprite bottom-right", 75, 195, kWhite},
        {"left of the sprite", 38, 180, {10, 20, 30, 255}},
        {"image top-left", 201, 21, kRed},
        {"image top-right", 278, 21, kGreen},
        {"image bottom-left", 201, 98, kBlue},
        {"image bottom-right", 278, 98, kWhite},
        {"below the image", 240, 101, {10, 20, 30, 255}},
    };
    // The points lie just inside or just outside the edges. The image covers x 200 to 280 and y 20
    // to 100, so (201, 21) must be red and (240, 101) must already be background.
    for (auto& s : spots) EXPECT_EQ(Pixel(*shot, s.x, s.y), s.want) << s.what;
    EXPECT_EQ(renderer->lastFrame().missing, 0);
    // Two components show the same texture, yet it is uploaded once.
    EXPECT_EQ(renderer->runtimeUploads(), 1u);

    // Sized to the picture; let go of, the upload goes too.
    EXPECT_TRUE(image->SetNativeSize(10));
    // The picture is 4 pixels wide and high, and 4 * 10 gives 40.
    EXPECT_EQ(imageObject->GetComponent<RectTransform>()->sizeDelta, (Vec2{40, 40}));
    image->texture.reset();
    sprite->texture.reset();
    // A new frame is drawn before the counts are read, because they describe what the renderer
    // holds and found missing after the owners let go.
    shot = renderer->Capture();
    EXPECT_EQ(renderer->runtimeUploads(), 0u);
    // The sprite falls back to its name, which no atlas has.
    EXPECT_EQ(renderer->lastFrame().missing, 1);
}

TEST_F(RuntimeTextureShow, PictureOverItsLimitsIsRefused) {
    struct Case {
        const char* what;
        std::string path;
        TextureLimits limits;
        WebFailure failure;
    } cases[] = {
        {"wider than allowed", "/huge.png", {1u << 20, 32, 32}, WebFailure::BadContent},
        {"more bytes than allowed", "/banner.png", {png.size() - 1, 2048, 2048}, WebFailure::TooLarge},
        {"not there", "/missing.png", {}, WebFailure::HttpError},
    };
    for (auto& c : cases) {
        std::optional<WebResponse> answer;
        // Starts as true so that the callback has to clear it; a callback that never looked at the
        // texture could not pass as a refusal.
        bool gotTexture = true;
        WebHandle request = client.GetTexture(
            local.Url(c.path),
            [&](const WebResponse& r, std::shared_ptr<const RuntimeTexture> texture) {
                answer = r;
                gotTexture = texture != nullptr;
            },
            c.limits);
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); })) << c.what;
        // Each case must fail for its own reason: a picture too wide is bad content, a body one
        // byte over is too large, and an unknown path is an HTTP error.
        EXPECT_EQ(answer->failure, c.failure) << c.what << ": " << answer->error;
        EXPECT_FALSE(answer->error.empty()) << c.what;
        EXPECT_FALSE(gotTexture) << c.what;
    }
}

}  // namespace
}  // namespace mirello
