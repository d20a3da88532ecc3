#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/map/BlockPalette.hpp"
#include "game/map/LevelValidator.hpp"

namespace mirello {

// A level being built: the field, the cursor, the chosen block, the undo history and the rules it
// breaks, checked again after every change. The base and its wall stay where the game puts them.
class LevelEditor {
public:
    // The palette in the order Tab goes through it.
    static constexpr std::array<int32_t, 7> kPalette{block::kBrick,     block::kSteel, block::kWater, block::kForest,
                                                     block::kEscalator, block::kSpawn, block::kEmpty};
    // Changes kept for undo; the oldest goes first.
    static constexpr size_t kUndoSteps = 200;
    static constexpr int kRosterSize = 20;
    static constexpr int kEnemyKinds = 4;

    LevelEditor();

    const LevelGrid& grid() const { return grid_; }
    int32_t At(int x, int y) const;
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    int chosenIndex() const { return chosen_; }
    int32_t chosenBlock() const { return kPalette[static_cast<size_t>(chosen_)]; }
    size_t undoDepth() const { return undo_.size(); }
    size_t redoDepth() const { return redo_.size(); }
    const std::vector<LevelFinding>& findings() const { return findings_; }
    bool playable() const { return findings_.empty(); }
    // The corner a rectangle fill starts from, when one is set.
    bool hasMark() const { return markX_ >= 0; }
    int markX() const { return markX_; }
    int markY() const { return markY_; }

    // The twenty enemies in release order, each a kind 0 to 3.
    std::array<int, kRosterSize>& roster() { return roster_; }
    const std::array<int, kRosterSize>& roster() const { return roster_; }
    // How many of the roster are of this kind.
    int CountOf(int kind) const;
    // One more of `kind` in place of one of the most numerous other kind; false when none is left to give.
    bool MoreOf(int kind);

    void MoveCursor(int dx, int dy);
    void PlaceCursor(int x, int y);
    void ChooseNext(int step);
    void Choose(int32_t code);

    // Each edit is one undo step, and only when it changes a cell.
    bool Paint(int x, int y, int32_t code);
    // A stroke of the mouse is one undo step however many cells it covers.
    void BeginStroke();
    bool StrokePaint(int x, int y, int32_t code);
    void EndStroke();
    bool FillRect(int x0, int y0, int x1, int y1, int32_t code);
    // Marks the first corner, or fills from it to the cursor with the chosen block.
    void MarkOrFill();
    bool Clear();
    bool Undo();
    bool Redo();

    // A fresh level or one read back; the history starts over.
    void Load(const LevelGrid& grid);

    // The fixed cells: the base and its wall.
    static bool IsFixed(int x, int y);

private:
    LevelGrid grid_;
    int cursorX_ = level::kFieldSize / 2, cursorY_ = level::kFieldSize / 2;
    int chosen_ = 0;
    int markX_ = -1, markY_ = -1;
    std::vector<LevelGrid> undo_, redo_;
    bool stroke_ = false, strokeChanged_ = false;
    std::vector<LevelFinding> findings_;
    std::array<int, kRosterSize> roster_{};

    void Remember();
    void Changed();
    bool Set(int x, int y, int32_t code);
};

}  // namespace mirello
