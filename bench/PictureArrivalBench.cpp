#include <benchmark/benchmark.h>
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello {
namespace {

constexpr int kSide = 2048;
constexpr size_t kMaxBytes = 2u << 20;

// The largest picture the more-games catalogue takes: 2048 x 2048, as busy as fits in 2 MiB.
std::string MaximalPicture() {
    std::string best;
    for (uint32_t noisy = 0; noisy <= 4; ++noisy) {
        std::vector<Color32> px(static_cast<size_t>(kSide) * kSide);
        uint32_t r = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                r = r * 1664525u + 1013904223u;
                const bool noise = (r >> 8) % 100 < noisy;
                const auto v = static_cast<uint8_t>(noise ? (r >> 16) : (x ^ y));
                px[static_cast<size_t>(y) * kSide + x] = {v, static_cast<uint8_t>(x >> 3), static_cast<uint8_t>(y >> 3),
                                                          static_cast<uint8_t>(noise ? 128 : 255)};
            }
        auto png = Picture::FromPixels(kSide, kSide, std::move(px)).EncodePng();
        if (!png || png->size() > kMaxBytes) break;
        best = std::move(*png);
    }
    return best;
}

// A 16 x 16 picture carrying compressed texts that unpack to about 7 MB each, a few kilobytes apiece
// in the file.
std::string PictureWithATextBomb() {
    std::vector<Color32> px(16 * 16, Color32{30, 160, 90, 255});
    const std::string plain = *Picture::FromPixels(16, 16, std::move(px)).EncodePng();
    const std::string zeros(7u << 20, '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
              static_cast<uLong>(zeros.size()), 9);
    packed.resize(packedSize);
    const std::string typed = std::string("zTXt") + std::string("Comment\0\0", 9) + packed;
    std::string chunk;
    auto be = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((v >> shift) & 0xFF);
    };
    be(static_cast<uint32_t>(typed.size() - 4));
    chunk += typed;
    be(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    std::string bombs;
    for (int i = 0; i < 16; ++i) bombs += chunk;
    constexpr size_t kAfterHeader = 8 + 12 + 13;
    return plain.substr(0, kAfterHeader) + bombs + plain.substr(kAfterHeader);
}

void Opaque(std::vector<Color32>& pixels) {
    for (Color32& c : pixels) c.a = 255;
}

}  // namespace

// The longest frame of a quiet run (frames paced as a window paces them) while one maximal picture
// is downloaded from a local server, decoded and made opaque, as the more-games catalogue asks for
// its featured game's picture. The reported time is that longest frame; "quiet" is the longest
// frame of the same run before the picture is asked for.
static void BM_LongestFrameWhileAMaximalPictureArrives(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    std::signal(SIGPIPE, SIG_IGN);
    static const std::string picture = MaximalPicture();
    if (picture.empty()) {
        state.SkipWithError("no picture of that size fits in 2 MiB");
        return;
    }
    httplib::Server server;
    server.Get("/full.png",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(picture, "image/png"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/full.png";

    using Clock = std::chrono::steady_clock;
    WebClient client;
    double worst = 0, quietWorst = 0;
    for (auto _ : state) {
        Engine engine;
        auto frame = [&] {
            const auto start = Clock::now();
            engine.Step(1.0 / 60);
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return took;
        };
        double quiet = 0;
        for (int i = 0; i < 30; ++i) quiet = std::max(quiet, frame());
        std::shared_ptr<const RuntimeTexture> got;
        bool answered = false;
        WebHandle request = client.GetTexture(
            url,
            [&](const WebResponse&, std::shared_ptr<const RuntimeTexture> texture) {
                got = std::move(texture);
                answered = true;
            },
            {kMaxBytes, kSide, kSide}, Opaque);
        double longest = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!answered && Clock::now() < deadline) longest = std::max(longest, frame());
        for (int i = 0; i < 5; ++i) longest = std::max(longest, frame());
        if (!got) state.SkipWithError("the picture did not come");
        state.SetIterationTime(longest);
        worst = std::max(worst, longest);
        quietWorst = std::max(quietWorst, quiet);
    }
    state.counters["worstMs"] = worst * 1000;
    state.counters["quietMs"] = quietWorst * 1000;
    state.counters["pictureBytes"] = static_cast<double>(picture.size());
    server.stop();
    serving.join();
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LongestFrameWhileAMaximalPictureArrives)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Decoding that picture, as a download is decoded (on the web worker).
static void BM_DecodeASmallPictureWithCompressedTextBombs(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::string png = PictureWithATextBomb();
    for (auto _ : state) {
        auto texture = RuntimeTexture::Decode(png, {2u << 20, 2048, 2048});
        if (!texture) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(texture);
    }
    state.counters["pictureBytes"] = static_cast<double>(png.size());
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_DecodeASmallPictureWithCompressedTextBombs)->Unit(benchmark::kMillisecond);

}  // namespace mirello
