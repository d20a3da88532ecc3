/*
 * Checks a battlefield grid, or a picture that will be read as one, and collects every broken rule
 * it finds. CheckLevel runs its stages in a fixed order: the shape comes first, because the later
 * stages index the grid without bounds checks of their own. CheckCodes then gathers the spawn
 * points, CheckSpawnPlaces gives one flag per point in the same order, and CheckRoutes reads both
 * lists by the same index. The picture functions test size and colours first, and ValidatePicture
 * then passes the converted codes through the level rules.
 */
#include "game/map/LevelValidator.hpp"

#include <array>
#include <deque>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "game/map/BlockPalette.hpp"

namespace mirello {
namespace {

using level::kFieldSize;

// Fills each "{}" of the pattern with the next argument, in order.
template <typename... Args>
std::string Fmt(std::string_view pattern, const Args&... args) {
    // The pattern is a view that shrinks as it is used: each argument writes the text before the
    // next "{}", then itself, and cuts both off the front. What is left after the last argument is
    // written at the end.
    std::ostringstream out;
    // A stream prints uint8_t as a character, so a colour channel of 65 would come out as "A"; the
    // cast to int makes it "65".
    auto put = [&](const auto& arg) {
        size_t at = pattern.find("{}");
        out << pattern.substr(0, at);
        if constexpr (std::is_same_v<std::decay_t<decltype(arg)>, uint8_t>)
            out << static_cast<int>(arg);
        else
            out << arg;
        // Without the npos test, npos + 2 would wrap round to 1, and text already written would be
        // used again.
        pattern = at == std::string_view::npos ? std::string_view{} : pattern.substr(at + 2);
    };
    (put(args), ...);
    out << pattern;
    return out.str();
}

constexpr std::array<int32_t, 9> kKnownCodes{block::kEmpty, block::kBrick,     block::kSteel,
                                             block::kSpawn, block::kBaseWall,  block::kForest,
                                             block::kWater, block::kEscalator, block::kBase};

struct Cell {
    int x, y;
};

// The base fills columns 12 and 13 of rows 0 and 1, which leaves 12 columns free on either side of
// a 26-column field.
constexpr std::array<Cell, 4> kBaseCells{{{12, 0}, {13, 0}, {12, 1}, {13, 1}}};
// The ring closes the left, the top and the right of the base; the bottom edge of the field closes
// the fourth side.
constexpr std::array<Cell, 8> kBaseWallCells{{{11, 2}, {12, 2}, {13, 2}, {14, 2}, {11, 0}, {11, 1}, {14, 0}, {14, 1}}};
// These are the four cells under a tank anchored at column 8, row 1, the approach anchor.
constexpr std::array<Cell, 4> kStartCells{{{8, 0}, {9, 0}, {8, 1}, {9, 1}}};

constexpr int kMaxPixelReports = 8;

bool IsKnown(int32_t code) {
    for (int32_t known : kKnownCodes)
        if (known == code) return true;
    return false;
}

// Brick counts as standable: a tank can shoot its way through, so it never seals a route.
bool TankMayStand(int32_t code) {
    return code == block::kEmpty || code == block::kBrick || code == block::kSpawn || code == block::kForest ||
           code == block::kEscalator;
}

// A freshly released enemy must be able to drive off at once, so no wall of any kind under it.
bool FreeUnderSpawn(int32_t code) {
    return code == block::kEmpty || code == block::kForest || code == block::kEscalator;
}

template <size_t N>
bool Contains(const std::array<Cell, N>& cells, int x, int y) {
    for (Cell c : cells)
        if (c.x == x && c.y == y) return true;
    return false;
}

std::string Where(int x, int y) { return Fmt("column {}, row {}", x, y); }

// A tank is anchored at its upper left cell and covers columns x and x + 1 of rows y - 1 and y. On
// a 26-cell field anchors therefore run over columns 0 to 24 and rows 1 to 25. The range is tested
// before any cell is read, so callers may pass positions off the field.
bool AnchorFits(const LevelGrid& grid, int x, int y) {
    if (x < 0 || x > kFieldSize - 2 || y < 1 || y > kFieldSize - 1) return false;
    for (int row = y - 1; row <= y; ++row)
        for (int col = x; col <= x + 1; ++col)
            if (!TankMayStand(grid[row][col])) return false;
    return true;
}

// Moves are symmetric, so one flood from the start answers both directions: each spawn point
// reaches the approach anchor exactly when the start reaches the spawn point.
std::vector<std::vector<bool>> ReachableAnchors(const LevelGrid& grid, Cell from) {
    // Indexed [row][column] like the grid, one entry per anchor position rather than per cell
    // covered.
    std::vector<std::vector<bool>> seen(kFieldSize, std::vector<bool>(kFieldSize, false));
    // With the start itself blocked nothing is reachable, so every spawn point that is asked for a
    // route will lack one.
    if (!AnchorFits(grid, from.x, from.y)) return seen;
    std::deque<Cell> open{from};
    seen[from.y][from.x] = true;
    constexpr std::array<Cell, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!open.empty()) {
        Cell at = open.front();
        open.pop_front();
        for (Cell step : kSteps) {
            int nx = at.x + step.x, ny = at.y + step.y;
            // The order of the two tests matters: AnchorFits turns away positions off the field
            // before they are used as indexes into seen.
            if (!AnchorFits(grid, nx, ny) || seen[ny][nx]) continue;
            // Marking on entry to the queue, not on leaving it, keeps an anchor with several open
            // neighbours from being queued twice.
            seen[ny][nx] = true;
            open.push_back({nx, ny});
        }
    }
    return seen;
}

}  // namespace

// Keeps only the text of each finding, in CheckLevel's order. The texts can be moved out because
// the list is a temporary that lasts until the loop ends.
std::vector<std::string> ValidateLevel(const LevelGrid& grid) {
    std::vector<std::string> texts;
    for (LevelFinding& f : CheckLevel(grid)) texts.push_back(std::move(f.text));
    return texts;
}

namespace {

// The findings of one check, in the order the stages find them.
struct Findings {
    std::vector<LevelFinding> list;
    void add(const char* rule, std::vector<std::pair<int, int>> cells, std::string text) {
        list.push_back({rule, std::move(cells), std::move(text)});
    }
};

// A field of any other size is not looked at further.
bool CheckShape(const LevelGrid& grid, Findings& found) {
    if (grid.size() != static_cast<size_t>(kFieldSize)) {
        found.add(rule::kFieldSize, {}, Fmt("the field has {} rows, not {}", grid.size(), kFieldSize));
        return false;
    }
    // The loop goes on after a wrong row, so each row of the wrong width gets its own finding.
    bool whole = true;
    for (int y = 0; y < kFieldSize; ++y) {
        if (grid[y].size() != static_cast<size_t>(kFieldSize)) {
            found.add(rule::kFieldSize, {}, Fmt("row {} has {} columns, not {}", y, grid[y].size(), kFieldSize));
            whole = false;
        }
    }
    return whole;
}

// Every cell's code on its own; gives the spawn points, bottom row first.
std::vector<Cell> CheckCodes(const LevelGrid& grid, Findings& found) {
    std::vector<Cell> spawns;
    for (int y = 0; y < kFieldSize; ++y) {
        for (int x = 0; x < kFieldSize; ++x) {
            int32_t code = grid[y][x];
            if (!IsKnown(code)) {
                found.add(rule::kUnknownCode, {{x, y}}, Fmt("{}: unknown code {}", Where(x, y), code));
                continue;
            }
            // This catches base codes in the wrong place; CheckKeptCells catches the right places
            // without them. A base wall at column 12, row 0 therefore gives two findings, one
            // misplaced and one missing.
            if (code == block::kBase && !Contains(kBaseCells, x, y))
                found.add(rule::kBaseMisplaced, {{x, y}}, Fmt("{}: base outside the base cells", Where(x, y)));
            if (code == block::kBaseWall && !Contains(kBaseWallCells, x, y))
                found.add(rule::kBaseMisplaced, {{x, y}}, Fmt("{}: base wall away from the base", Where(x, y)));
            // Collected wherever it lies; CheckSpawnPlaces judges the position.
            if (code == block::kSpawn) spawns.push_back({x, y});
        }
    }
    return spawns;
}

// The cells every level keeps: the base, its wall and the player's start.
void CheckKeptCells(const LevelGrid& grid, Findings& found) {
    for (Cell c : kBaseCells)
        if (grid[c.y][c.x] != block::kBase)
            found.add(rule::kBaseMissing, {{c.x, c.y}}, Fmt("{}: the base is missing here", Where(c.x, c.y)));
    for (Cell c : kBaseWallCells)
        if (grid[c.y][c.x] != block::kBaseWall)
            found.add(rule::kBaseMissing, {{c.x, c.y}}, Fmt("{}: the base wall is missing here", Where(c.x, c.y)));
    // Only the empty code will do here, so even forest, which a tank can drive over, is reported.
    for (Cell c : kStartCells)
        if (grid[c.y][c.x] != block::kEmpty)
            found.add(rule::kStartBlocked, {{c.x, c.y}},
                      Fmt("{}: the player's start cell is not empty", Where(c.x, c.y)));
}

// How many spawn points, and where each one's tank would stand; gives, per spawn point, whether
// its tank has a place of its own to be released on.
std::vector<bool> CheckSpawnPlaces(const LevelGrid& grid, const std::vector<Cell>& spawns, Findings& found) {
    // Counts all points, including those refused below, and does not end the check: the places of
    // the few there are still get looked at.
    if (spawns.size() < static_cast<size_t>(level::kMinSpawnPoints)) {
        found.add(rule::kFewSpawns, {},
                  Fmt("only {} spawn points, at least {} needed", spawns.size(), level::kMinSpawnPoints));
    }
    // For each cell, the index of the spawn point whose tank last took it, or -1 while it is free.
    std::vector<std::vector<int>> claimed(kFieldSize, std::vector<int>(kFieldSize, -1));
    std::vector<bool> spawnFits(spawns.size(), true);
    for (size_t i = 0; i < spawns.size(); ++i) {
        Cell s = spawns[i];
        // Rows 24 and 25 pass. A refused point claims no cells, so it cannot overlap another.
        if (s.y < kFieldSize - 2) {
            found.add(rule::kSpawnLow, {{s.x, s.y}},
                      Fmt("spawn point at {} is below the top two rows", Where(s.x, s.y)));
            spawnFits[i] = false;
            continue;
        }
        // A point in column 25 would need column 26, which does not exist; leaving here keeps the
        // loop below inside the grid.
        if (s.x > kFieldSize - 2) {
            found.add(rule::kSpawnNoRoom, {{s.x, s.y}},
                      Fmt("spawn point at {} leaves no room for the tank", Where(s.x, s.y)));
            spawnFits[i] = false;
            continue;
        }
        for (int row = s.y - 1; row <= s.y; ++row) {
            for (int col = s.x; col <= s.x + 1; ++col) {
                // The anchor cell holds the spawn code itself, which FreeUnderSpawn refuses, so it
                // is exempt. A second spawn point in one of the other three cells does count as
                // blocking.
                bool anchor = row == s.y && col == s.x;
                if (!anchor && !FreeUnderSpawn(grid[row][col])) {
                    found.add(rule::kSpawnBlocked, {{s.x, s.y}, {col, row}},
                              Fmt("spawn point at {}: its tank would stand on {}", Where(s.x, s.y), Where(col, row)));
                    spawnFits[i] = false;
                }
                // Points at column 4, row 24 and column 5, row 25 both need column 5, row 24. The
                // later one in the list loses its flag here.
                if (claimed[row][col] >= 0) {
                    Cell other = spawns[claimed[row][col]];
                    found.add(rule::kSpawnOverlap, {{other.x, other.y}, {s.x, s.y}},
                              Fmt("spawn points at {} and {} overlap", Where(other.x, other.y), Where(s.x, s.y)));
                    spawnFits[i] = false;
                }
                claimed[row][col] = static_cast<int>(i);
            }
        }
    }
    return spawnFits;
}

// A spawn point whose tank cannot be released has its own finding already; a route is asked only
// of the others.
void CheckRoutes(const LevelGrid& grid, const std::vector<Cell>& spawns, const std::vector<bool>& spawnFits,
                 Findings& found) {
    // One flood serves all spawn points. It passes through brick, so a route may be one the tank
    // has to shoot open.
    auto reached = ReachableAnchors(grid, {level::kApproachX, level::kApproachY});
    for (size_t i = 0; i < spawns.size(); ++i) {
        Cell s = spawns[i];
        if (spawnFits[i] && !reached[s.y][s.x]) {
            found.add(rule::kNoRoute, {{s.x, s.y}},
                      Fmt("spawn point at {} has no route to the base approach ({}, {})", Where(s.x, s.y),
                          level::kApproachX, level::kApproachY));
        }
    }
}

}  // namespace

// Past the shape, no stage stops the next, so one call lists the broken rules of all of them.
std::vector<LevelFinding> CheckLevel(const LevelGrid& grid) {
    Findings found;
    if (!CheckShape(grid, found)) return found.list;
    const std::vector<Cell> spawns = CheckCodes(grid, found);
    CheckKeptCells(grid, found);
    const std::vector<bool> spawnFits = CheckSpawnPlaces(grid, spawns, found);
    CheckRoutes(grid, spawns, spawnFits, found);
    return found.list;
}

bool IsBaseCell(int x, int y) { return Contains(kBaseCells, x, y); }
bool IsBaseWallCell(int x, int y) { return Contains(kBaseWallCells, x, y); }

// Holds no spawn points, so CheckLevel reports it for too few of them and for nothing else.
LevelGrid BareLevel() {
    LevelGrid grid(kFieldSize, std::vector<int32_t>(kFieldSize, block::kEmpty));
    for (Cell c : kBaseCells) grid[c.y][c.x] = block::kBase;
    for (Cell c : kBaseWallCells) grid[c.y][c.x] = block::kBaseWall;
    return grid;
}

std::vector<std::string> ValidateColours(int width, int height, const PixelAt& pixel) {
    std::vector<std::string> problems;
    int bad = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color32 c = pixel(x, y);
            if (FindBlockByColour(c)) continue;
            // The count rises before the cap is tested, so pixels past the eighth are still
            // counted for the closing line. Eleven bad pixels give eight lines and "... and 3
            // more".
            if (++bad > kMaxPixelReports) continue;
            // Looking the colour up again at full opacity tells a palette colour with the wrong
            // alpha from a foreign one.
            const char* why = FindBlockByColour({c.r, c.g, c.b, 255}) ? "is not opaque" : "is not a palette colour";
            problems.push_back(Fmt("pixel ({}, {}): colour {}, {}, {}, {} {}", x, y, c.r, c.g, c.b, c.a, why));
        }
    }
    if (bad > kMaxPixelReports)
        problems.push_back(Fmt("... and {} more pixels off the palette", bad - kMaxPixelReports));
    return problems;
}

namespace {
// An empty list means the size is right.
std::vector<std::string> SizeProblem(int width, int height) {
    if (width == kFieldSize && height == kFieldSize) return {};
    return {Fmt("picture is {} x {}, not {} x {}", width, height, kFieldSize, kFieldSize)};
}
}  // namespace

std::vector<std::string> ValidatePicture(int width, int height, const PixelAt& pixel) {
    std::vector<std::string> problems = SizeProblem(width, height);
    if (!problems.empty()) return problems;
    // Colour problems do not end the check here; the level rules are run and their lines follow.
    problems = ValidateColours(width, height, pixel);
    for (std::string& p : ValidateLevel(CodesOfPicture(width, height, pixel))) problems.push_back(std::move(p));
    return problems;
}

std::vector<std::string> ValidateCaption(int width, int height, const PixelAt& pixel) {
    std::vector<std::string> problems = SizeProblem(width, height);
    if (!problems.empty()) return problems;
    problems = ValidateColours(width, height, pixel);
    // Stops here, unlike ValidatePicture: the loop below uses the result of FindBlockByCode
    // without a test, so it counts on palette colours throughout.
    if (!problems.empty()) return problems;
    // Captions are lettering only; a spawn point or a base in one would be built as a live block.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int32_t code = CodeOfPixel(pixel(x, y));
            if (code != block::kEmpty && code != block::kBrick && code != block::kSteel)
                problems.push_back(Fmt("pixel ({}, {}): {} in a caption", x, y, FindBlockByCode(code)->name));
        }
    }
    return problems;
}

// Takes any size, so the caller checks that first. The pixel is asked as (x, y) but stored as
// [y][x], and y counts from the bottom, which makes row 0 the bottom row.
LevelGrid CodesOfPicture(int width, int height, const PixelAt& pixel) {
    LevelGrid grid(height, std::vector<int32_t>(width, block::kEmpty));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) grid[y][x] = CodeOfPixel(pixel(x, y));
    return grid;
}

}  // namespace mirello
