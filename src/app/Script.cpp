#include "app/Script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/Records.hpp"
#include "platform/core/FloatText.hpp"
#include "platform/core/Printable.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Renderer.hpp"

namespace mirello {
namespace {
bool ParseNumber(const std::string& word, double& out) { return ReadFloating(word, out) && std::isfinite(out); }

// Screen coordinates are floats: a number past a float's range is refused, not made infinite.
bool ParseCoordinate(const std::string& word, float& out) { return ReadFloating(word, out) && std::isfinite(out); }

// A bonus kind by number (0 to 7) or by name.
bool ParseBonusType(const std::string& word, int& out) {
    // The position in this table is the bonus number, so "Bonus_Life" and "3" both give 3.
    // Reordering the names would change what numbers in scripts mean.
    static const char* const kNames[] = {"Base_Defense",   "Bonus_DestroyAI", "Bonus_Kaska",  "Bonus_Life",
                                         "Bonus_TimeStop", "Bonus_UpTank",    "Bonus_Pistol", "Bonus_Korablik"};
    for (int k = 0; k < 8; ++k)
        if (word == kNames[k] || word == std::to_string(k)) {
            out = k;
            return true;
        }
    return false;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool ParseWhole(const std::string& word, int64_t& out) {
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// A recording's header line, taken into the result; false for any other line. A header that
// cannot be read gives its reason in `why`.
bool ReadHeader(const std::string& raw, ParsedScript& result, std::string* why) {
    if (raw.rfind(kRecordedSeed, 0) == 0) {
        const std::string value = raw.substr(std::string_view(kRecordedSeed).size());
        uint64_t seed = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (ec != std::errc() || ptr != value.data() + value.size())
            *why = "bad recorded seed";
        else
            result.recordedSeed = seed;
        return true;
    }
    if (raw.rfind(kRecordedFlags, 0) == 0) {
        result.recordedFlags = raw.substr(std::string_view(kRecordedFlags).size());
        return true;
    }
    return false;
}

// "at <seconds>" or "at frame <frame>" into c; the words left as a timed line's ("at" first, the
// command third). The reason when it is neither.
std::string ReadStamp(std::vector<std::string>& w, ScriptCommand& c) {
    if (w.size() >= 2 && w[0] == "at" && w[1] == "frame") {
        if (w.size() < 4 || !ParseWhole(w[2], c.frame) || c.frame < 0)
            return "expected \"at frame <frame number> <command>\"";
        w.erase(w.begin() + 1);
        return {};
    }
    if (w[0] != "at" || w.size() < 3) return "expected \"at <seconds> <command>\"";
    if (!ParseNumber(w[1], c.at) || c.at < 0) return "bad time";
    return {};
}

// The commands a person's hands or the desktop give: keys, presses, the pointer, the stick,
// focus, dropped files and the window's size. false when the command is none of these.
bool ReadInput(const std::vector<std::string>& w, ScriptCommand& c, std::string* why) {
    using K = ScriptCommand::Kind;
    const std::string& cmd = w[2];
    const auto args = static_cast<int>(w.size()) - 3;
    // A bad line of an input command: read, and refused for `text`.
    auto bad = [why](std::string text) {
        *why = std::move(text);
        return true;
    };
    if (cmd == "key") {
        if (args != 2 || (w[3] != "down" && w[3] != "up")) return bad("expected \"key down|up <key>\"");
        if (!Input::IsKnownKey(w[4])) return bad("unknown key " + Printable(w[4], 40));
        c.kind = w[3] == "down" ? K::KeyDown : K::KeyUp;
        c.argument = w[4];
    } else if (cmd == "press" || cmd == "drop") {
        if (args != 1) return bad("expected \"" + cmd + (cmd == "press" ? " <object name>\"" : " <file>\""));
        c.kind = cmd == "press" ? K::Press : K::Drop;
        c.argument = w[3];
    } else if (cmd == "pointer") {
        static const std::pair<const char*, K> kPhases[] = {
            {"down", K::PointerDown}, {"move", K::PointerMove}, {"up", K::PointerUp}};
        const auto* phase = std::find_if(std::begin(kPhases), std::end(kPhases),
                                         [&](const auto& p) { return args == 3 && w[3] == p.first; });
        if (phase == std::end(kPhases) || !ParseCoordinate(w[4], c.point.x) || !ParseCoordinate(w[5], c.point.y))
            return bad("expected \"pointer down|move|up <x> <y>\"");
        c.kind = phase->second;
    } else if (cmd == "focus") {
        if (args != 1 || (w[3] != "lost" && w[3] != "gained")) return bad("expected \"focus lost|gained\"");
        c.kind = w[3] == "lost" ? K::FocusLost : K::FocusGained;
    } else if (cmd == "stick") {
        if (args != 2 || !ParseCoordinate(w[3], c.point.x) || !ParseCoordinate(w[4], c.point.y) ||
            std::fabs(c.point.x) > 1 || std::fabs(c.point.y) > 1)
            return bad("expected \"stick <x> <y>\", each from -1 to 1");
        c.kind = K::Stick;
    } else if (cmd == "window-size") {
        int64_t width = 0, height = 0;
        if (args != 2 || !ParseWhole(w[3], width) || !ParseWhole(w[4], height) || width < 1 ||
            width > RenderOptions::kMaxWidth || height < 1 || height > RenderOptions::kMaxHeight)
            return bad("expected \"window-size <width> <height>\", from 1 x 1 to " +
                       std::to_string(RenderOptions::kMaxWidth) + " x " + std::to_string(RenderOptions::kMaxHeight));
        c.kind = K::WindowSize;
        c.size = {static_cast<int>(width), static_cast<int>(height)};
    } else {
        return false;
    }
    return true;
}

// The commands of the run itself: outputs, the playtest aids, a recording's frame lengths and
// server answers, and the end. The reason when the command is bad or unknown.
std::string ReadRunCommand(const std::vector<std::string>& w, ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const std::string& cmd = w[2];
    const auto args = static_cast<int>(w.size()) - 3;
    if (cmd == "dump" || cmd == "screenshot") {
        if (args != 1) return "expected \"" + cmd + " <file>\"";
        c.kind = cmd == "dump" ? K::Dump : K::Screenshot;
        c.argument = w[3];
    } else if (cmd == "set") {
        if (args != 2) return "expected \"set <Record.field> <value>\"";
        auto apply = ParseRecordSetting(w[3], w[4]);
        if (!apply) return "cannot set " + Printable(w[3], 40) + " to " + Printable(w[4], 40) + ": " + apply.error();
        c.apply = std::move(*apply);
        c.kind = K::Set;
        c.argument = w[3];
    } else if (cmd == "bonus") {
        if (args != 3 || !ParseCoordinate(w[4], c.point.x) || !ParseCoordinate(w[5], c.point.y))
            return "expected \"bonus <type> <x> <y>\"";
        if (!ParseBonusType(w[3], c.bonusType)) return "unknown bonus type " + Printable(w[3], 40);
        c.kind = K::Bonus;
    } else if (cmd == "frame-time") {
        if (args != 1 || !ParseNumber(w[3], c.seconds) || c.seconds <= 0 || c.seconds > 1)
            return "expected \"frame-time <seconds>\", more than 0 and at most 1";
        c.kind = K::FrameTime;
    } else if (cmd == "answer") {
        // A recording's note of the frame a server's answer was taken at; only by frame.
        const std::string& n = args == 1 ? w[3] : cmd;
        auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), c.request);
        if (args != 1 || c.frame < 0 || ec != std::errc() || ptr != n.data() + n.size() || c.request == 0)
            return "expected \"at frame <frame number> answer <request number>\"";
        c.kind = K::Answer;
    } else if (cmd == "quit") {
        if (args != 0) return "\"quit\" takes no arguments";
        c.kind = K::Quit;
    } else {
        return "unknown command " + Printable(cmd, 40);
    }
    return {};
}
}  // namespace

Result<ParsedScript> ParseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        return Fail("script error: line " + std::to_string(lineNo) + ": " + why + ": " + Printable(raw));
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Said plainly, as these would otherwise read as a line without "at".
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            return fail("the script starts with a byte-order mark; save it as UTF-8 without one");
        if (raw.find('\0') != std::string::npos) return fail("NUL byte in the line; a script is plain text");
        std::string why;
        if (ReadHeader(raw, result, &why)) {
            if (!why.empty()) return fail(why);
            continue;
        }
        auto w = Words(raw.substr(0, raw.find('#')));
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        if (why = ReadStamp(w, c); !why.empty()) return fail(why);
        if (!ReadInput(w, c, &why)) why = ReadRunCommand(w, c);
        if (!why.empty()) return fail(why);
        for (size_t k = 2; k < w.size(); ++k) c.source += (k > 2 ? " " : "") + w[k];
        result.commands.push_back(std::move(c));
    }
    // Timed lines in time order, then the framed ones in frame order (each kind stable).
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) {
                         if ((a.frame >= 0) != (b.frame >= 0)) return a.frame < 0;
                         return a.frame >= 0 ? a.frame < b.frame : a.at < b.at;
                     });
    return result;
}

}  // namespace mirello
