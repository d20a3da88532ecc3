/*
 * Turns argv into an Options value, or into an error text for the first thing that is wrong. One
 * table of flags drives it: each row holds a name, a value placeholder, a help text and a setter,
 * and the parser, the usage text and the name list all read that table. Parsing has two passes:
 * the setters check and store each value in the order given, then the finished options are checked
 * for flags that conflict or need each other. The table and the usage text are built on first use
 * and kept for the rest of the run.
 */
#include "app/CommandLine.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "localisation/Localisation.hpp"
#include "platform/core/FloatText.hpp"
#include "platform/core/Printable.hpp"
#include "platform/render/Renderer.hpp"

namespace mirello {
namespace {

// Takes the flag's value into the options, or says why it cannot.
using Setter = std::function<Result<void>(Options&, const std::string&)>;

// One row of the table. Besides showing in the help, a non-empty value placeholder makes the
// parser consume the next argument. The views point at string literals, so they stay valid as long
// as the table does.
struct Flag {
    std::string_view name;
    std::string_view value;  // empty for a switch
    std::string_view help;
    Setter set;  // a switch's setter is called with an empty value
};

// Accepts the text only if all of it is a number within low to high, both included. A number out
// of range has already been written to out when the call fails, so the caller must drop the
// options then, as ReadFlags does.
Result<void> WholeNumber(const std::string& text, int low, int high, int& out, std::string_view flag) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end pointer catches trailing characters: "5x" parses as 5 but stops at the x, so it is
    // refused.
    if (ec != std::errc() || p != text.data() + text.size() || out < low || out > high)
        return Fail(std::string(flag) + " needs a number from " + std::to_string(low) + " to " + std::to_string(high));
    return {};
}

std::string LanguageNames() {
    std::string names;
    for (Languages language : AllLanguages()) {
        if (!names.empty()) names += ", ";
        names += LanguageName(language);
    }
    return names;
}

// The returned setter can only turn the field on, so repeating a switch changes nothing.
Setter Switch(bool Options::*field) {
    return [field](Options& o, const std::string&) -> Result<void> {
        o.*field = true;
        return {};
    };
}

// Stores the path as typed; whether it exists is not checked here.
Setter PathValue(std::optional<std::filesystem::path> Options::*field) {
    return [field](Options& o, const std::string& v) -> Result<void> {
        o.*field = v;
        return {};
    };
}

// The one table of the command line: the parser reads it and the help is written from it.
const std::vector<Flag>& Flags() {
    // FindFlag hands out pointers into this vector, which hold because it is const and never
    // destroyed before exit. Rows appear in the help in this order. A new row needs no change in
    // the parser, but GameFlags has its own list.
    static const std::vector<Flag> flags = {
        {"--data-dir", "DIR", "folder of the settings store (default $XDG_DATA_HOME/mirello)",
         PathValue(&Options::dataDir)},
        {"--seed", "N", "seed of the shared random generator (default: the clock)",
         [](Options& o, const std::string& v) -> Result<void> {
             // Parsing as unsigned refuses a minus sign, and a number beyond 64 bits sets ec.
             uint64_t seed = 0;
             auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
             if (ec != std::errc() || p != v.data() + v.size()) return Fail("--seed needs a whole number");
             o.seed = seed;
             return {};
         }},
        {"--lang", "NAME", "the system language the game sees for this run (English, Russian, Chinese, ...)",
         [](Options& o, const std::string& v) -> Result<void> {
             if (!LanguageFromName(v)) return Fail("--lang needs a language name, one of: " + LanguageNames());
             // The name is kept as text, so GameFlags can write it back unchanged.
             o.language = v;
             return {};
         }},
        {"--windowed", "", "play in a window", Switch(&Options::windowed)},
        {"--fullscreen", "", "play full screen (F11 or Alt+Enter toggles)", Switch(&Options::fullscreen)},
        {"--window-size", "WxH", "the window's size, at most 7680x4320",
         [](Options& o, const std::string& v) -> Result<void> {
             auto size = ParseWindowSize(v);
             if (!size)
                 return Fail("--window-size needs WIDTHxHEIGHT, width 1 to " +
                             std::to_string(RenderOptions::kMaxWidth) + " and height 1 to " +
                             std::to_string(RenderOptions::kMaxHeight));
             o.windowSize = size;
             return {};
         }},
        {"--headless", "", "no window, no audio device; fixed 1/60 s frames", Switch(&Options::headless)},
        {"--script", "FILE", "automation script (a regular file or a pipe)", PathValue(&Options::script)},
        {"--run-for", "SECONDS", "stop after this many seconds of the run's clock",
         [](Options& o, const std::string& v) -> Result<void> {
             double secs = 0;
             // The isfinite test is needed for NaN, which would pass the test for below zero. Zero
             // seconds is accepted.
             if (!ReadFloating(v, secs) || !std::isfinite(secs) || secs < 0)
                 return Fail("--run-for needs a number of seconds");
             o.runFor = secs;
             return {};
         }},
        {"--dump-state", "FILE", "write the state dump (JSON) when the run ends", PathValue(&Options::dumpState)},
        {"--screenshot", "FILE", "write what the player sees to a PNG when the run ends",
         PathValue(&Options::screenshot)},
        {"--world", "W", "playtest: with --level, open level N of world W (1-5) at once",
         [](Options& o, const std::string& v) { return WholeNumber(v, 1, 5, o.world, "--world"); }},
        {"--level", "N", "playtest: the level (1-35) of --world",
         [](Options& o, const std::string& v) { return WholeNumber(v, 1, 35, o.level, "--level"); }},
        {"--menu", "", "playtest: open on the world choice at once", Switch(&Options::menu)},
        {"--showcase", "", "the art and sound review scene", Switch(&Options::showcase)},
        {"--debug-ai", "", "show the enemies' weight maps over the field", Switch(&Options::debugAI)},
        {"--dev", "", "a development host: no adverts, every rewarded video counts as watched", Switch(&Options::dev)},
        {"--test-ads", "", "open the ads test screen", Switch(&Options::testAds)},
        {"--ads", "MODE", "what the local ad network's loads find: fill, no-fill or offline",
         [](Options& o, const std::string& v) -> Result<void> {
             if (v != "fill" && v != "no-fill" && v != "offline") return Fail("--ads needs fill, no-fill or offline");
             o.adFill = v;
             return {};
         }},
        {"--autoplay", "", "the bot plays, through the keys; a key or gamepad press hands the game back",
         Switch(&Options::autoplay)},
        {"--autoplay-levels", "N", "with --autoplay: end the run once N levels are won or lost",
         [](Options& o, const std::string& v) {
             // The range starts at 1 because CheckCombinations reads 0 as "not given".
             return WholeNumber(v, 1, 1000, o.autoplayLevels, "--autoplay-levels");
         }},
        {"--record", "FILE", "write every input of the run to FILE, as a script stamped by frame",
         PathValue(&Options::record)},
        {"--verbose", "", "debug lines in the log too", Switch(&Options::verbose)},
        {"--version", "", "print the version and the libraries' versions", Switch(&Options::version)},
        {"--help", "", "print this help", Switch(&Options::help)},
    };
    return flags;
}

// Matches whole names only, so "--seed=5" is unknown. Returns null when no row fits.
const Flag* FindFlag(std::string_view name) {
    // The short form is an alias here and not a row, so neither the help nor FlagNames lists it.
    if (name == "-h") name = "--help";
    for (const Flag& flag : Flags())
        if (flag.name == name) return &flag;
    return nullptr;
}

}  // namespace

// Splits at the first x of either case: "1280x720" gives 1280 and 720. In "1280x720x2" the second
// part is "720x2", which has characters left over, so the result is empty, as it is for a missing
// side, a zero or a size over the limits.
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

// Writes part of the options back as command line text, in a fixed order whatever order they were
// given in. World 2, level 7 and dev give "--world 2 --level 7 --dev". Options such as the seed,
// the paths and the window settings are left out.
std::string GameFlags(const Options& o) {
    std::string flags;
    auto add = [&flags](const std::string& flag) { flags += (flags.empty() ? "" : " ") + flag; };
    // Testing the world alone is enough for parsed options, since CheckCombinations lets neither
    // number through without the other.
    if (o.world > 0) add("--world " + std::to_string(o.world) + " --level " + std::to_string(o.level));
    if (o.menu) add("--menu");
    if (o.showcase) add("--showcase");
    if (o.testAds) add("--test-ads");
    if (o.dev) add("--dev");
    if (o.debugAI) add("--debug-ai");
    if (o.adFill) add("--ads " + *o.adFill);
    if (o.language) add("--lang " + *o.language);
    return flags;
}

std::vector<std::string> FlagNames() {
    std::vector<std::string> names;
    for (const Flag& flag : Flags()) names.emplace_back(flag.name);
    return names;
}

const std::string& Usage() {
    static const std::string usage = [] {
        std::string text = "usage: mirello [OPTION]...\n\n";
        for (const Flag& flag : Flags()) {
            std::string left = "  " + std::string(flag.name);
            if (!flag.value.empty()) left += " " + std::string(flag.value);
            // Pads the left part to 24 columns, or to two spaces past its end if that is longer. "
            // --seed N" has 10 characters, so it gets 14 spaces.
            left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
            text += left + std::string(flag.help) + "\n";
        }
        return text;
    }();
    return usage;
}

namespace {

// Each flag's value into the options, in the order given.
Result<Options> ReadFlags(int argc, const char* const* argv) {
    Options options;
    // Starts at 1 to skip the program's name. A repeated valued flag overwrites the earlier value,
    // so the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const Flag* flag = FindFlag(a);
        if (!flag) return Fail("unknown option " + Printable(a));
        std::string value;
        if (!flag->value.empty()) {
            // An empty argument counts as missing, so setters of valued flags never see an empty
            // string. An argument that looks like a flag is still taken as the value: "--script
            // --menu" names a file "--menu".
            if (i + 1 >= argc || !*argv[i + 1]) return Fail(std::string(flag->name) + " needs a value");
            value = argv[++i];
        }
        if (auto taken = flag->set(options, value); !taken) return Fail(taken.error());
    }
    return options;
}

// The flags that only go together, or never do.
Result<void> CheckCombinations(const Options& o) {
    if (o.windowed && o.fullscreen) return Fail("--windowed and --fullscreen exclude each other");
    // Zero means not given, as both ranges start at 1. "--world 2" alone makes the two sides
    // differ and fails.
    if ((o.world > 0) != (o.level > 0)) return Fail("--world and --level go together");
    if (o.menu && (o.world > 0 || o.showcase)) return Fail("--menu excludes --world, --level and --showcase");
    if (o.autoplayLevels > 0 && !o.autoplay) return Fail("--autoplay-levels needs --autoplay");
    return {};
}

}  // namespace

// The combinations are checked only after every flag is read, so the order of flags cannot matter.
// Help and version merely set a field, so a bad flag elsewhere on the line still makes the whole
// parse fail.
Result<Options> ParseCommandLine(int argc, const char* const* argv) {
    Result<Options> options = ReadFlags(argc, argv);
    if (!options) return options;
    if (auto combined = CheckCombinations(*options); !combined) return Fail(combined.error());
    return options;
}

}  // namespace mirello
