/*
 * Turns text descriptions of a palette and of pixel art into named frames and animations.
 * ParsePalette reads the colours, ParseArt collects sprite and anim blocks from one file at a time
 * into a shared ArtSet, and Expand then follows 'from' links, adds swapped frames, turns the
 * facings and checks names. Problems are appended to the caller's error list with file and line,
 * and work goes on, so one run can report many of them. A result is therefore complete only if
 * that list stayed empty. Expand has to come after all files are parsed, because sprites and
 * animations may refer to names from any of them.
 */
#include "atlas/Art.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <sstream>

namespace mirello::atlas {

std::string Error::Format() const { return file + ":" + std::to_string(line) + ": " + message; }

// A character without an entry gives a default Rgba instead of an error. That includes
// kTransparent, which ParsePalette refuses to define.
Rgba Palette::Colour(char c) const {
    auto it = colours.find(c);
    return it == colours.end() ? Rgba{} : it->second;
}

namespace {

// The views point into text, so it has to outlive them. A final newline yields one more empty
// line, and empty text yields a single empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Trailing blanks are invisible in an editor, so they never make a row ragged.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Empty items are kept: "a," gives "a" and "". The callers rely on this to report a stray comma
// instead of passing over it.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only ASCII letters, digits and '_' pass, so a name can never hold the ',' or '=' that separate
// options and lists.
bool ValidName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The whole text has to be a number, so "8x", " 8" and "+8" fail. After "8x" value already holds 8
// although the result is false, so callers have to go by the result.
bool ParseInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Same rule as ParseInt; the decimal separator is '.' whatever the locale.
bool ParseDouble(const std::string& text, double& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// A bad line is reported and skipped, and the palette keeps the good ones. Words after the colour
// are ignored, which leaves room for a name.
Palette ParsePalette(std::string_view text, const std::string& file, std::vector<Error>& errors) {
    Palette palette;
    int lineNo = 0;
    for (std::string_view line : SplitLines(text)) {
        // Counted before any line is skipped, so that errors carry the line number an editor
        // shows.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        auto words = SplitWords(line);
        // The size is in bytes, so a character that UTF-8 writes in several bytes is refused;
        // every pixel in a row has to be a single char.
        if (words.size() < 2 || words[0].size() != 1) {
            errors.push_back({file, lineNo, "expected '<character> <RRGGBB[AA]> [name]'"});
            continue;
        }
        const char c = words[0][0];
        // An indented '#' gets past the comment test above and is caught here. It could not serve
        // as a pixel, since a row starting with it would be read as a comment.
        if (c == kTransparent || c == '#') {
            errors.push_back({file, lineNo, std::string("character '") + c + "' is reserved"});
            continue;
        }
        const std::string& hex = words[1];
        bool ok = hex.size() == 6 || hex.size() == 8;
        for (char h : hex) ok = ok && HexDigit(h) >= 0;
        if (!ok) {
            errors.push_back({file, lineNo, "bad colour '" + hex + "', expected RRGGBB or RRGGBBAA"});
            continue;
        }
        // Both digits have been checked by now, so HexDigit cannot return -1 here. "1f" gives 1 *
        // 16 + 15 = 31.
        auto byte = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
        // Six digits mean an opaque colour: "ff8000" becomes 255, 128, 0 with alpha 255.
        Rgba colour{byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : uint8_t{255}};
        // emplace keeps the first definition, so a repeated character is reported and its later
        // colour dropped.
        if (!palette.colours.emplace(c, colour).second)
            errors.push_back({file, lineNo, std::string("character '") + c + "' defined twice"});
    }
    return palette;
}

// Cells are stored row by row and the width comes from the first row, so all rows must be equally
// long. The parser drops ragged rows before they get here.
Grid MakeGrid(const std::vector<std::string>& rows) {
    Grid grid;
    grid.height = static_cast<int>(rows.size());
    grid.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const auto& row : rows) grid.cells.insert(grid.cells.end(), row.begin(), row.end());
    return grid;
}

// Each output row is an input column read from the bottom up: the rows "abc" and "def" become
// "da", "eb" and "fc".
Grid RotateClockwise(const Grid& grid) {
    Grid out;
    out.width = grid.height;
    out.height = grid.width;
    out.cells.resize(grid.cells.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.At(x, y) = grid.At(y, grid.height - 1 - x);
    return out;
}

// The first matching pair decides and the new character is not looked up again, so the pairs ab
// and bc turn 'a' into 'b', not 'c'. With both set a pair also works backwards: "aab" with ab
// gives "bba" instead of "bbb".
Grid Substitute(const Grid& grid, const std::vector<std::pair<char, char>>& pairs, bool both) {
    Grid out = grid;
    for (char& c : out.cells) {
        for (auto [a, b] : pairs) {
            if (c == a) {
                c = b;
                break;
            }
            if (both && c == b) {
                c = a;
                break;
            }
        }
    }
    return out;
}

// This is a clockwise turn for a pivot measured from the bottom left corner with y upwards, unlike
// grid rows, which run downwards. In a sprite 16 wide, (4, 2) becomes (2, 12).
Pivot RotatePivotClockwise(Pivot pivot, int width, int /*height*/) { return {pivot.y, width - pivot.x}; }

namespace {

// Holds the block being read. sprite is null outside a sprite block and otherwise points at the
// last entry of out.sprites, while rows gathers the current grid until a blank line, a header or
// the end of the text closes it.
struct Parser {
    const std::string& file;
    const Palette& palette;
    ArtSet& out;
    std::vector<Error>& errors;

    SpriteDef* sprite = nullptr;
    std::vector<std::string> rows;
    int rowsLine = 0;

    void Fail(int line, std::string message) { errors.push_back({file, line, std::move(message)}); }

    // Does nothing when no rows are waiting, so several blank lines in a row are harmless. A frame
    // whose size differs from the sprite's first frame is reported and left out, which keeps grids
    // and gridLines in step.
    void EndGrid() {
        if (sprite && !rows.empty()) {
            Grid grid = MakeGrid(rows);
            if (!sprite->grids.empty() &&
                (grid.width != sprite->grids[0].width || grid.height != sprite->grids[0].height)) {
                Fail(rowsLine, "frame is " + std::to_string(grid.width) + "x" + std::to_string(grid.height) +
                                   ", the first frame of '" + sprite->name + "' is " +
                                   std::to_string(sprite->grids[0].width) + "x" +
                                   std::to_string(sprite->grids[0].height));
            } else {
                sprite->grids.push_back(std::move(grid));
                sprite->gridLines.push_back(rowsLine);
            }
        }
        rows.clear();
    }

    // The open grid is closed first, or a sprite whose only pixels end right at the next header
    // would be reported as having none.
    void EndSprite() {
        EndGrid();
        if (!sprite) return;
        if (sprite->from.empty() && sprite->grids.empty())
            Fail(sprite->line, "sprite '" + sprite->name + "' has no pixels");
        if (!sprite->from.empty() && !sprite->grids.empty())
            Fail(sprite->line, "sprite '" + sprite->name + "' has both 'from' and pixels of its own");
        sprite = nullptr;
    }

    // Pairs are added as they are checked, so those before a bad item stay in the list. An empty
    // value fails too, as it splits into one empty item.
    bool CharPairs(int line, const std::string& key, const std::string& value,
                   std::vector<std::pair<char, char>>& pairs) {
        for (const auto& item : SplitList(value)) {
            if (item.size() != 2) {
                Fail(line, key + " wants pairs of two characters like 'ab,cd', got '" + item + "'");
                return false;
            }
            for (char c : item) {
                if (!palette.Has(c)) {
                    Fail(line, std::string("unknown palette character '") + c + "' in " + key);
                    return false;
                }
            }
            pairs.emplace_back(item[0], item[1]);
        }
        return true;
    }

    void Header(int line, const std::vector<std::string>& words) {
        // Done even if this header turns out to be bad. Rows below a bad header are then reported
        // as lying outside a block instead of joining the previous sprite.
        EndSprite();
        const std::string& kind = words[0];
        if (kind != "sprite" && kind != "anim") {
            Fail(line,
                 "unknown directive '" + kind + "' (expected 'sprite' or 'anim'; grid rows cannot contain blanks)");
            return;
        }
        if (words.size() < 2 || !ValidName(words[1])) {
            Fail(line, kind + " needs a name of lower-case letters, digits and '_'");
            return;
        }
        if (kind == "anim") {
            AnimDef anim{words[1], file, line, 8, {}};
            for (size_t i = 2; i < words.size(); ++i) {
                auto eq = words[i].find('=');
                // Without an '=' find gives npos, and substr then takes the whole word as the key.
                // Only the first '=' splits, so "fps=12" becomes "fps" and "12".
                std::string key = words[i].substr(0, eq);
                std::string value = eq == std::string::npos ? "" : words[i].substr(eq + 1);
                if (key == "fps" && ParseInt(value, anim.fps) && anim.fps > 0) continue;
                if (key == "frames" && !value.empty()) {
                    anim.frames = SplitList(value);
                    continue;
                }
                Fail(line, "bad anim option '" + words[i] + "'");
            }
            if (anim.frames.empty()) Fail(line, "anim '" + anim.name + "' lists no frames");
            out.animations.push_back(std::move(anim));
            return;
        }
        out.sprites.push_back({});
        sprite = &out.sprites.back();
        sprite->name = words[1];
        sprite->file = file;
        sprite->line = line;
        for (size_t i = 2; i < words.size(); ++i) {
            auto eq = words[i].find('=');
            std::string key = words[i].substr(0, eq);
            std::string value = eq == std::string::npos ? "" : words[i].substr(eq + 1);
            // facings is a bare word, so "facings=4" falls through to the error at the end. The
            // fps branch below has no body because ParseInt stores the number within the
            // condition.
            if (key == "facings" && eq == std::string::npos) {
                sprite->facings = true;
            } else if (key == "fps" && ParseInt(value, sprite->fps) && sprite->fps > 0) {
            } else if (key == "pivot") {
                auto parts = SplitList(value);
                Pivot p;
                // The count is tested first, so parts[1] is not read when the comma is missing.
                // The sprite's pivot is set only once both numbers are good.
                if (parts.size() != 2 || !ParseDouble(parts[0], p.x) || !ParseDouble(parts[1], p.y))
                    Fail(line, "pivot wants 'pivot=X,Y', got '" + words[i] + "'");
                else
                    sprite->pivot = p;
            } else if (key == "swap") {
                CharPairs(line, key, value, sprite->swap);
            } else if (key == "map") {
                CharPairs(line, key, value, sprite->map);
            } else if (key == "from" && ValidName(value)) {
                sprite->from = value;
            } else {
                Fail(line, "bad sprite option '" + words[i] + "'");
            }
        }
        if (!sprite->map.empty() && sprite->from.empty()) Fail(line, "'map' needs 'from'");
    }

    void Row(int line, std::string_view text) {
        if (!sprite) {
            Fail(line, "pixels outside a sprite block");
            return;
        }
        // Unknown characters are each reported, but the row is kept, so they do not bring on a
        // second complaint about the grid's shape. A ragged row is dropped, which can also make
        // the frame too short for its sprite.
        for (size_t i = 0; i < text.size(); ++i) {
            if (!palette.Has(text[i])) {
                Fail(line,
                     std::string("unknown palette character '") + text[i] + "' at column " + std::to_string(i + 1));
            }
        }
        if (rows.empty()) {
            rowsLine = line;
        } else if (text.size() != rows[0].size()) {
            Fail(line, "ragged row: " + std::to_string(text.size()) + " pixels, the grid's first row has " +
                           std::to_string(rows[0].size()));
            return;
        }
        rows.emplace_back(text);
    }
};

}  // namespace

// Each line is judged by its look: an empty one ends a grid, one starting with '#' is skipped
// without ending it, one with a blank inside is a header, and the rest are pixels. A pixel row
// spelled exactly "sprite" or "anim" is therefore read as a header.
void ParseArt(std::string_view text, const std::string& file, const Palette& palette, ArtSet& out,
              std::vector<Error>& errors) {
    // Sprites point into out.sprites while parsing; reserve so appends in this file never move them.
    out.sprites.reserve(out.sprites.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    Parser parser{file, palette, out, errors, nullptr, {}, 0};
    int lineNo = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNo;
        if (line.empty()) {
            parser.EndGrid();
        } else if (line.front() == '#') {
        } else if (line.find(' ') != std::string_view::npos || line.find('\t') != std::string_view::npos ||
                   line == "sprite" || line == "anim") {
            parser.Header(lineNo, SplitWords(line));
        } else {
            parser.Row(lineNo, line);
        }
    }
    // The text may end without a blank line, so the last grid and its checks are still waiting
    // here.
    parser.EndSprite();
}

Expanded Expand(const ArtSet& art, std::vector<Error>& errors) {
    Expanded result;
    std::map<std::string, const SpriteDef*> byName;
    // The first definition of a repeated name wins. The pointers lead into art, which is not
    // changed here.
    for (const auto& def : art.sprites) byName.emplace(def.name, &def);

    // Grids of a sprite after following its 'from' chain.
    std::map<std::string, std::vector<Grid>> resolved;
    // Names on the chain being followed. If a derives from b and b from a, the second visit to a
    // fails to insert and stops what would be endless recursion.
    std::set<std::string> inProgress;
    // A std::function, so that the lambda can call itself. The pointers it returns stay valid
    // because std::map does not move its entries when others are added. Failures are not
    // remembered, so a broken source is reported again for each sprite that derives from it.
    std::function<const std::vector<Grid>*(const SpriteDef&)> resolve =
        [&](const SpriteDef& def) -> const std::vector<Grid>* {
        if (auto it = resolved.find(def.name); it != resolved.end()) return &it->second;
        if (def.from.empty()) return &resolved.emplace(def.name, def.grids).first->second;
        if (!inProgress.insert(def.name).second) {
            errors.push_back({def.file, def.line, "sprite '" + def.name + "' derives from itself"});
            return nullptr;
        }
        auto source = byName.find(def.from);
        const std::vector<Grid>* base = nullptr;
        if (source == byName.end())
            errors.push_back({def.file, def.line, "sprite '" + def.name + "' derives from unknown '" + def.from + "'"});
        else
            base = resolve(*source->second);
        inProgress.erase(def.name);
        if (!base) return nullptr;
        // Only the grids are passed down; swap, pivot, fps and facings stay with the sprite that
        // sets them. Maps add up along the chain: if b maps 'a' to 'b' and c, derived from b, maps
        // 'b' to 'c', an 'a' in the base ends as 'c' in c.
        std::vector<Grid> grids;
        for (const auto& g : *base) grids.push_back(Substitute(g, def.map, false));
        return &resolved.emplace(def.name, std::move(grids)).first->second;
    };

    std::map<std::string, std::string> frameOrigin;  // name -> "file:line" of its definition
    std::map<std::string, std::string> animOrigin;
    // Registers a name and reports a second use together with the place of the first. Frames and
    // animations have separate maps, so a frame and an animation may share a name.
    auto claim = [&](std::map<std::string, std::string>& origins, const std::string& name, const std::string& file,
                     int line, const char* what) {
        const std::string here = file + ":" + std::to_string(line);
        auto [it, fresh] = origins.emplace(name, here);
        if (!fresh)
            errors.push_back(
                {file, line,
                 std::string("duplicate ") + what + " name '" + name + "' (first defined at " + it->second + ")"});
        return fresh;
    };

    for (const auto& def : art.sprites) {
        const std::vector<Grid>* base = resolve(def);
        // Nothing is reported here: resolve has already done so for a null result, and the parser
        // for a sprite without pixels.
        if (!base || base->empty()) continue;
        // A copy, because the frames are extended and turned below while the stored grids may
        // still be needed by sprites that derive from this one.
        std::vector<Grid> frames = *base;
        // The swapped versions follow all the originals, so two grids become four frames: 0 and 1
        // as drawn, 2 and 3 swapped.
        if (!def.swap.empty())
            for (const auto& g : *base) frames.push_back(Substitute(g, def.swap, true));
        const Grid& first = frames[0];
        // Without a pivot the exact centre is used, halves included: a 5 x 4 sprite gets (2.5, 2).
        Pivot pivot = def.pivot.value_or(Pivot{first.width / 2.0, first.height / 2.0});

        const int facingCount = def.facings ? 4 : 1;
        for (int facing = 0; facing < facingCount; ++facing) {
            std::string stem = def.name;
            if (def.facings) stem += std::string("_") + kFacingNames[facing];
            Animation anim{stem, {}, def.fps};
            for (size_t f = 0; f < frames.size(); ++f) {
                // A lone frame carries the plain stem; several get a number from 0, such as
                // "name_0" and "name_1", with the facing before the number if there is one.
                std::string name = frames.size() > 1 ? stem + "_" + std::to_string(f) : stem;
                if (claim(frameOrigin, name, def.file, def.line, "sprite"))
                    result.frames.push_back({name, frames[f], pivot});
                // Added even when the name was already taken, so the animation keeps its full
                // number of steps.
                anim.frames.push_back(name);
            }
            if (frames.size() > 1 && claim(animOrigin, stem, def.file, def.line, "animation"))
                result.animations.push_back(std::move(anim));
            // Authored facing up; each further facing is one more quarter turn clockwise.
            pivot = RotatePivotClockwise(pivot, frames[0].width, frames[0].height);
            // The grids turn after the pivot, which needed the width they had before this turn.
            for (auto& g : frames) g = RotateClockwise(g);
        }
    }

    // Runs after all sprites, since frames are looked up by their final names. A sprite with two
    // frames has to be listed as "name_0" and "name_1"; its bare name is unknown here unless
    // another frame carries it.
    for (const auto& def : art.animations) {
        bool ok = true;
        for (const auto& frame : def.frames) {
            if (!frameOrigin.count(frame)) {
                errors.push_back({def.file, def.line, "anim '" + def.name + "' uses unknown sprite '" + frame + "'"});
                // The loop goes on, so every unknown frame of the animation is reported. One that
                // fails this check does not claim its name either.
                ok = false;
            }
        }
        if (ok && claim(animOrigin, def.name, def.file, def.line, "animation"))
            result.animations.push_back({def.name, def.frames, def.fps});
    }
    return result;
}

}  // namespace mirello::atlas
