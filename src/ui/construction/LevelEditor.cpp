/*
 * Holds a level under construction as a grid of block codes, with undo and redo kept as whole-grid
 * snapshots. An edit that changes something stores the grid as it was, drops the redo history and
 * runs CheckLevel again through Changed. Between BeginStroke and EndStroke, Paint passes its cells
 * to StrokePaint, which shares one snapshot among them. Roster, cursor and chosen block sit
 * outside the history, so undo leaves them alone.
 */
#include "ui/construction/LevelEditor.hpp"

#include <algorithm>

#include "game/map/BlockPalette.hpp"

namespace mirello {
namespace {
constexpr int kLast = level::kFieldSize - 1;
// A fresh roster: mostly basic tanks, a few of each other kind towards the end.
constexpr std::array<int, LevelEditor::kRosterSize> kFirstRoster{0, 0, 0, 0, 1, 0, 0, 1, 0, 2,
                                                                 0, 1, 0, 2, 0, 1, 3, 2, 1, 3};
}  // namespace

LevelEditor::LevelEditor() : grid_(BareLevel()), roster_(kFirstRoster) { Changed(); }

int32_t LevelEditor::At(int x, int y) const {
    // Cells off the field read as empty, which lets Paint and StrokePaint call this before their
    // own range tests.
    if (x < 0 || y < 0 || x > kLast || y > kLast) return block::kEmpty;
    return grid_[static_cast<size_t>(y)][static_cast<size_t>(x)];
}

bool LevelEditor::IsFixed(int x, int y) { return IsBaseCell(x, y) || IsBaseWallCell(x, y); }

int LevelEditor::CountOf(int kind) const { return static_cast<int>(std::count(roster_.begin(), roster_.end(), kind)); }

bool LevelEditor::MoreOf(int kind) {
    if (kind < 0 || kind >= kEnemyKinds) return false;
    int donor = -1;
    // The strict comparison gives ties to the lowest kind. From the first roster, with counts 10,
    // 5, 3 and 2, asking for kind 3 takes from kind 0 and turns the entry at index 14 into a 3.
    for (int k = 0; k < kEnemyKinds; ++k)
        if (k != kind && CountOf(k) > 0 && (donor < 0 || CountOf(k) > CountOf(donor))) donor = k;
    if (donor < 0) return false;
    // The last of the donor's tanks changes kind, so the early waves keep their shape.
    auto it = std::find(roster_.rbegin(), roster_.rend(), donor);
    *it = kind;
    return true;
}

void LevelEditor::MoveCursor(int dx, int dy) { PlaceCursor(cursorX_ + dx, cursorY_ + dy); }

void LevelEditor::PlaceCursor(int x, int y) {
    cursorX_ = std::clamp(x, 0, kLast);
    cursorY_ = std::clamp(y, 0, kLast);
}

void LevelEditor::ChooseNext(int step) {
    const int n = static_cast<int>(kPalette.size());
    // The second remainder lifts a negative result back into range: from index 0 a step of -1
    // gives -1, then 6, the last of seven.
    chosen_ = ((chosen_ + step) % n + n) % n;
}

void LevelEditor::Choose(int32_t code) {
    for (size_t i = 0; i < kPalette.size(); ++i)
        if (kPalette[i] == code) chosen_ = static_cast<int>(i);
}

// Writes the cell without touching history or findings, so callers must see to both.
bool LevelEditor::Set(int x, int y, int32_t code) {
    if (x < 0 || y < 0 || x > kLast || y > kLast || IsFixed(x, y)) return false;
    int32_t& cell = grid_[static_cast<size_t>(y)][static_cast<size_t>(x)];
    if (cell == code) return false;
    cell = code;
    return true;
}

void LevelEditor::Remember() {
    undo_.push_back(grid_);
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
}

void LevelEditor::Changed() { findings_ = CheckLevel(grid_); }

bool LevelEditor::Paint(int x, int y, int32_t code) {
    if (stroke_) return StrokePaint(x, y, code);
    if (IsFixed(x, y) || At(x, y) == code || x < 0 || y < 0 || x > kLast || y > kLast) return false;
    Remember();
    Set(x, y, code);
    Changed();
    return true;
}

void LevelEditor::BeginStroke() {
    stroke_ = true;
    strokeChanged_ = false;
}

bool LevelEditor::StrokePaint(int x, int y, int32_t code) {
    if (IsFixed(x, y) || At(x, y) == code || x < 0 || y < 0 || x > kLast || y > kLast) return false;
    // Only the first cell that changes takes a snapshot; a stroke that changes nothing leaves both
    // histories as they were.
    if (!strokeChanged_) Remember();
    strokeChanged_ = true;
    Set(x, y, code);
    Changed();
    return true;
}

void LevelEditor::EndStroke() { stroke_ = false; }

bool LevelEditor::FillRect(int x0, int y0, int x1, int y1, int32_t code) {
    LevelGrid before = grid_;
    bool any = false;
    // Set stands before the `||` because the other order would stop painting after the first
    // changed cell.
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) any = Set(x, y, code) || any;
    if (!any) return false;
    undo_.push_back(std::move(before));
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
    Changed();
    return true;
}

void LevelEditor::MarkOrFill() {
    if (!hasMark()) {
        markX_ = cursorX_;
        markY_ = cursorY_;
        return;
    }
    FillRect(markX_, markY_, cursorX_, cursorY_, chosenBlock());
    markX_ = markY_ = -1;
}

bool LevelEditor::Clear() {
    if (grid_ == BareLevel()) return false;
    Remember();
    grid_ = BareLevel();
    Changed();
    return true;
}

bool LevelEditor::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(grid_));
    grid_ = std::move(undo_.back());
    undo_.pop_back();
    Changed();
    return true;
}

bool LevelEditor::Redo() {
    if (redo_.empty()) return false;
    // No trimming is needed here: Undo and Redo only pass snapshots between the two lists, so
    // together they stay within kUndoSteps.
    undo_.push_back(std::move(grid_));
    grid_ = std::move(redo_.back());
    redo_.pop_back();
    Changed();
    return true;
}

void LevelEditor::Load(const LevelGrid& grid) {
    grid_ = grid;
    undo_.clear();
    redo_.clear();
    markX_ = markY_ = -1;
    Changed();
}

}  // namespace mirello
