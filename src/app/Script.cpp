#include "app/Script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/Records.hpp"
#include "platform/core/FloatText.hpp"
#include "platform/core/Printable.hpp"
#include "platform/input/Input.hpp"

namespace mirello {
namespace {
bool ParseNumber(const std::string& word, double& out) { return ReadFloating(word, out) && std::isfinite(out); }

// Screen coordinates are floats: a number past a float's range is refused, not made infinite.
bool ParseCoordinate(const std::string& word, float& out) { return ReadFloating(word, out) && std::isfinite(out); }

// A bonus kind by number (0 to 7) or by name.
bool ParseBonusType(const std::string& word, int& out) {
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
}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.errorLine = lineNo;
        result.error = "script error: line " + std::to_string(lineNo) + ": " + why + ": " + Printable(raw);
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Said plainly, as these would otherwise read as a line without "at".
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            return fail("the script starts with a byte-order mark; save it as UTF-8 without one");
        if (raw.find('\0') != std::string::npos) return fail("NUL byte in the line; a script is plain text");
        if (raw.rfind(kRecordedSeed, 0) == 0) {
            const std::string value = raw.substr(std::string_view(kRecordedSeed).size());
            uint64_t seed = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || ptr != value.data() + value.size()) return fail("bad recorded seed");
            result.recordedSeed = seed;
            continue;
        }
        if (raw.rfind(kRecordedFlags, 0) == 0) {
            result.recordedFlags = raw.substr(std::string_view(kRecordedFlags).size());
            continue;
        }
        std::string line = raw.substr(0, raw.find('#'));
        auto w = Words(line);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        if (w.size() >= 2 && w[0] == "at" && w[1] == "frame") {
            const std::string& n = w.size() > 2 ? w[2] : w[1];
            auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), c.frame);
            if (w.size() < 4 || ec != std::errc() || ptr != n.data() + n.size() || c.frame < 0)
                return fail("expected \"at frame <frame number> <command>\"");
            w.erase(w.begin() + 1);  // the rest reads as a timed line's
        } else {
            if (w[0] != "at" || w.size() < 3) return fail("expected \"at <seconds> <command>\"");
            if (!ParseNumber(w[1], c.at) || c.at < 0) return fail("bad time");
        }
        const std::string& cmd = w[2];
        auto args = static_cast<int>(w.size()) - 3;
        if (cmd == "key") {
            if (args != 2 || (w[3] != "down" && w[3] != "up")) return fail("expected \"key down|up <key>\"");
            if (!Input::IsKnownKey(w[4])) return fail("unknown key " + Printable(w[4], 40));
            c.kind = w[3] == "down" ? ScriptCommand::Kind::KeyDown : ScriptCommand::Kind::KeyUp;
            c.argument = w[4];
        } else if (cmd == "press") {
            if (args != 1) return fail("expected \"press <object name>\"");
            c.kind = ScriptCommand::Kind::Press;
            c.argument = w[3];
        } else if (cmd == "pointer") {
            float x = 0, y = 0;
            if (args != 3 || !ParseCoordinate(w[4], x) || !ParseCoordinate(w[5], y))
                return fail("expected \"pointer down|move|up <x> <y>\"");
            if (w[3] == "down")
                c.kind = ScriptCommand::Kind::PointerDown;
            else if (w[3] == "move")
                c.kind = ScriptCommand::Kind::PointerMove;
            else if (w[3] == "up")
                c.kind = ScriptCommand::Kind::PointerUp;
            else
                return fail("expected \"pointer down|move|up <x> <y>\"");
            c.point = {x, y};
        } else if (cmd == "focus") {
            if (args != 1 || (w[3] != "lost" && w[3] != "gained")) return fail("expected \"focus lost|gained\"");
            c.kind = w[3] == "lost" ? ScriptCommand::Kind::FocusLost : ScriptCommand::Kind::FocusGained;
        } else if (cmd == "dump" || cmd == "screenshot") {
            if (args != 1) return fail("expected \"" + cmd + " <file>\"");
            c.kind = cmd == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
            c.argument = w[3];
        } else if (cmd == "set") {
            if (args != 2) return fail("expected \"set <Record.field> <value>\"");
            std::string why;
            if (!ParseRecordSetting(w[3], w[4], &c.apply, &why))
                return fail("cannot set " + Printable(w[3], 40) + " to " + Printable(w[4], 40) + ": " + why);
            c.kind = ScriptCommand::Kind::Set;
            c.argument = w[3];
        } else if (cmd == "bonus") {
            float x = 0, y = 0;
            if (args != 3 || !ParseCoordinate(w[4], x) || !ParseCoordinate(w[5], y))
                return fail("expected \"bonus <type> <x> <y>\"");
            if (!ParseBonusType(w[3], c.bonusType)) return fail("unknown bonus type " + Printable(w[3], 40));
            c.kind = ScriptCommand::Kind::Bonus;
            c.point = {x, y};
        } else if (cmd == "frame-time") {
            if (args != 1 || !ParseNumber(w[3], c.seconds) || c.seconds <= 0 || c.seconds > 1)
                return fail("expected \"frame-time <seconds>\", more than 0 and at most 1");
            c.kind = ScriptCommand::Kind::FrameTime;
        } else if (cmd == "stick") {
            float x = 0, y = 0;
            if (args != 2 || !ParseCoordinate(w[3], x) || !ParseCoordinate(w[4], y) || std::fabs(x) > 1 ||
                std::fabs(y) > 1)
                return fail("expected \"stick <x> <y>\", each from -1 to 1");
            c.kind = ScriptCommand::Kind::Stick;
            c.point = {x, y};
        } else if (cmd == "drop") {
            if (args != 1) return fail("expected \"drop <file>\"");
            c.kind = ScriptCommand::Kind::Drop;
            c.argument = w[3];
        } else if (cmd == "answer") {
            // A recording's note of the frame a server's answer was taken at; only by frame.
            const std::string& n = args == 1 ? w[3] : cmd;
            auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), c.request);
            if (args != 1 || c.frame < 0 || ec != std::errc() || ptr != n.data() + n.size() || c.request == 0)
                return fail("expected \"at frame <frame number> answer <request number>\"");
            c.kind = ScriptCommand::Kind::Answer;
        } else if (cmd == "quit") {
            if (args != 0) return fail("\"quit\" takes no arguments");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command " + Printable(cmd, 40));
        }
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
