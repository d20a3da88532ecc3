#include "app/CommandLine.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "localisation/Localisation.hpp"
#include "platform/core/Printable.hpp"
#include "platform/render/Renderer.hpp"

namespace mirello {

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto whole = [](std::string_view part, int& out) {
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return !part.empty() && ec == std::errc() && p == part.data() + part.size() && out >= 1;
    };
    WindowSize size;
    if (!whole(text.substr(0, x), size.width) || !whole(text.substr(x + 1), size.height)) return std::nullopt;
    if (size.width > RenderOptions::kMaxWidth || size.height > RenderOptions::kMaxHeight) return std::nullopt;
    return size;
}

const char* Usage() {
    return "usage: mirello [--data-dir DIR] [--seed N] [--lang NAME] [--windowed | --fullscreen]\n"
           "               [--window-size WxH] [--headless] [--script FILE] [--run-for SECONDS]\n"
           "               [--dump-state FILE] [--screenshot FILE] [--world W --level N] [--showcase]\n"
           "               [--menu] [--debug-ai] [--dev] [--test-ads] [--ads fill|no-fill|offline]\n";
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine r;
    auto& o = r.options;
    // A fresh result: returning a copy of `r` itself would alias the named return value.
    auto fail = [](std::string why) {
        ParsedCommandLine failed;
        failed.ok = false;
        failed.error = std::move(why);
        return failed;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string_view flag) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)flag;
            return std::string(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--showcase") {
            o.showcase = true;
        } else if (a == "--menu") {
            o.menu = true;
        } else if (a == "--debug-ai") {
            o.debugAI = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--test-ads") {
            o.testAds = true;
        } else if (a == "--ads") {
            auto v = value(a);
            if (!v || (*v != "fill" && *v != "no-fill" && *v != "offline"))
                return fail("--ads needs fill, no-fill or offline");
            o.adFill = *v;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir" || a == "--script" || a == "--dump-state" || a == "--screenshot" ||
                   a == "--lang" || a == "--seed" || a == "--run-for" || a == "--world" || a == "--level" ||
                   a == "--window-size") {
            auto v = value(a);
            if (!v || v->empty()) return fail(std::string(a) + " needs a value");
            if (a == "--data-dir") o.dataDir = *v;
            if (a == "--script") o.script = *v;
            if (a == "--dump-state") o.dumpState = *v;
            if (a == "--screenshot") o.screenshot = *v;
            if (a == "--lang") {
                if (!LanguageFromName(*v))
                    return fail("--lang needs a language name such as English, Russian or Chinese");
                o.language = *v;
            }
            if (a == "--seed") {
                uint64_t seed = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
                if (ec != std::errc() || p != v->data() + v->size()) return fail("--seed needs a whole number");
                o.seed = seed;
            }
            if (a == "--world" || a == "--level") {
                int n = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                int top = a == "--world" ? 5 : 35;
                if (ec != std::errc() || p != v->data() + v->size() || n < 1 || n > top)
                    return fail(std::string(a) + " needs a number from 1 to " + std::to_string(top));
                (a == "--world" ? o.world : o.level) = n;
            }
            if (a == "--window-size") {
                auto size = ParseWindowSize(*v);
                if (!size)
                    return fail("--window-size needs WIDTHxHEIGHT, width 1 to " +
                                std::to_string(RenderOptions::kMaxWidth) + " and height 1 to " +
                                std::to_string(RenderOptions::kMaxHeight));
                o.windowSize = size;
            }
            if (a == "--run-for") {
                double secs = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), secs);
                if (ec != std::errc() || p != v->data() + v->size() || !std::isfinite(secs) || secs < 0)
                    return fail("--run-for needs a number of seconds");
                o.runFor = secs;
            }
        } else {
            return fail("unknown option " + Printable(a));
        }
    }
    if (o.windowed && o.fullscreen) return fail("--windowed and --fullscreen exclude each other");
    if ((o.world > 0) != (o.level > 0)) return fail("--world and --level go together");
    if (o.menu && (o.world > 0 || o.showcase)) return fail("--menu excludes --world, --level and --showcase");
    return r;
}

}  // namespace mirello
