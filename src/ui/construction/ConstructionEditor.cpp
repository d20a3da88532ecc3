/*
 * Turns keys, pointer strokes and dropped files into edits of `editor`, which holds the level, and
 * into operations on the level shelf. Each frame fits the canvas and imports dropped files, then
 * the keys go to one taker: an open question, the name being typed, or the shortcuts. Edits and
 * shelf operations end in Refresh, which redraws the view from the current state. `shelf_` is a
 * listing taken earlier, so whatever changes the shelf lists it again before that redraw. OwnLevel
 * carries the level out to play, and Start takes it back from there.
 */
#include "ui/construction/ConstructionEditor.hpp"

#include <algorithm>
#include <cstdlib>

#include "game/map/BlockPalette.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/OwnLevel.hpp"
#include "localisation/Localisation.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/render/Screen.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ModalPanel.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {
namespace {
constexpr int kSize = level::kFieldSize;
constexpr Color kEmptyCell{0.05f, 0.06f, 0.09f, 1};
constexpr Color kShown{1, 1, 1, 1};

bool Ctrl() { return Input::GetKey("LeftCtrl") || Input::GetKey("RightCtrl"); }
bool Shift() { return Input::GetKey("LeftShift") || Input::GetKey("RightShift"); }
bool Down(const char* key, const char* pad = nullptr) {
    return Input::GetKeyDown(key) || (pad && Input::GetKeyDown(pad));
}

// The picture the game draws a block with; walls are drawn as their four pieces.
const char* SpriteOf(int32_t code) {
    switch (code) {
        case block::kWater: return "water_0";
        case block::kForest: return "forest";
        case block::kEscalator: return "escalator_up_0";
        case block::kSpawn: return "spawn_marker";
        case block::kBase: return "base";
        // Codes without a single picture, brick among them, give an empty name, and Refresh then
        // fills the cell with the flat empty colour.
        default: return "";
    }
}
const char* PieceOf(int32_t code) {
    switch (code) {
        case block::kBrick:
        case block::kBaseWall: return "brick";
        case block::kSteel: return "steel";
        // An empty name makes Refresh switch the four pieces off.
        default: return "";
    }
}

std::string Said(const std::string& key) { return Localisation::GetString(key); }

// The grid in the catalogue's colours, one pixel a cell: a saved level's thumbnail.
std::shared_ptr<const RuntimeTexture> Thumbnail(const LevelGrid& grid) {
    std::vector<Color32> topDown;
    // The grid counts y upwards while the picture takes its top row first, so the rows are read
    // from the last to the first.
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            // A code the catalogue does not know takes the colour of the palette's first entry.
            const BlockKind* kind = FindBlockByCode(grid[static_cast<size_t>(y)][static_cast<size_t>(x)]);
            topDown.push_back(kind ? kind->colour : kBlockPalette[0].colour);
        }
    return RuntimeTexture::FromPicture(Picture::FromPixels(kSize, kSize, std::move(topDown)));
}
}  // namespace

ConstructionEditor* ConstructionEditor::Showing() {
    ConstructionEditor* editor = FindObjectOfType<ConstructionEditor>();
    return editor && editor->IsActiveAndEnabled() ? editor : nullptr;
}

void ConstructionEditor::Fit() {
    // A window without a size would give a scale of 0; the last scale stays instead.
    if (Screen::width() <= 0 || Screen::height() <= 0) return;
    // The field and the column beside it need the whole reference width and height: the canvas
    // fits both, whatever the screen's shape.
    canvas->scaleWithScreenSize = false;
    // The smaller ratio wins: for a reference of 1280 x 720, a 1920 x 720 screen gives min(1.5, 1)
    // = 1, and the spare width stays free.
    canvas->constantScale = std::min(static_cast<float>(Screen::width()) / canvas->referenceResolution.x,
                                     static_cast<float>(Screen::height()) / canvas->referenceResolution.y);
}

void ConstructionEditor::Start() {
    Input::ResetInputAxes();
    Fit();
    // The flag is used up here, so a later visit that does not come from playing starts without
    // this level.
    if (OwnLevel::returning) {
        // Back from playing it: the same level, ready for the next change.
        OwnLevel::returning = false;
        name = OwnLevel::name;
        editor.Load(OwnLevel::grid);
        editor.roster() = OwnLevel::roster;
    }
    if (name.empty()) name = LevelShelf::FreeName("level");
    shelf_ = LevelShelf::List();
    Refresh();
}

void ConstructionEditor::Update() {
    Fit();
    // Comes before the checks below, so files are taken in even while a question is open or a name
    // is being typed.
    for (const std::string& dropped : Input::droppedFiles()) Import(dropped);
    if (!ModalPanel::Showing().empty()) return;  // the question has the keys
    // Letters belong to the name now: without this return, typing a C would also clear the field.
    if (renaming_) {
        TypeName();
        return;
    }
    Keys();
    // The right button erases wherever the pointer goes while it is held.
    const bool right = Input::GetKey("MouseRight");
    // The first frame of the press is phase 0 and opens a stroke, later frames are phase 1 and
    // extend it; the frame that finds the button released sends phase 2 to close it.
    if (right) PointerOnField(Input::pointerPosition(), rightHeld_ ? 1 : 0, true);
    if (!right && rightHeld_) PointerOnField(Input::pointerPosition(), 2, true);
    rightHeld_ = right;
}

void ConstructionEditor::Keys() {
    // Gathers the edits made directly on `editor` into one Refresh at the end; the methods called
    // from here refresh for themselves where they need to.
    bool changed = false;
    struct Move {
        const char* key;
        const char* pad;
        int dx, dy;
    } static constexpr kMoves[] = {{"Left", "GamepadLeft", -1, 0},
                                   {"Right", "GamepadRight", 1, 0},
                                   {"Up", "GamepadUp", 0, 1},
                                   {"Down", "GamepadDown", 0, -1}};
    for (const Move& m : kMoves)
        if (Down(m.key, m.pad)) {
            editor.MoveCursor(m.dx, m.dy);
            changed = true;
        }
    // Paint stands left of `|| true` so that it still runs; whatever it returns, the view is
    // refreshed.
    if (Down("Space", "GamepadA"))
        changed = editor.Paint(editor.cursorX(), editor.cursorY(), editor.chosenBlock()) || true;
    if (Down("Backspace", "GamepadB"))
        changed = editor.Paint(editor.cursorX(), editor.cursorY(), block::kEmpty) || true;
    if (Input::GetKeyDown("Tab")) {
        editor.ChooseNext(Shift() ? -1 : 1);
        changed = true;
    }
    if (Input::GetKeyDown("GamepadRightShoulder")) {
        editor.ChooseNext(1);
        changed = true;
    }
    if (Input::GetKeyDown("GamepadLeftShoulder")) {
        editor.ChooseNext(-1);
        changed = true;
    }
    if (Down("F", "GamepadX")) {
        editor.MarkOrFill();
        changed = true;
    }
    // With Ctrl held the plain letters are ignored, so Ctrl+C does not clear the field and Ctrl+S
    // is not mixed up with a plain key.
    if (Ctrl()) {
        if (Input::GetKeyDown("Z")) UndoStep();
        if (Input::GetKeyDown("Y")) RedoStep();
        if (Input::GetKeyDown("S")) Save();
        if (Input::GetKeyDown("X")) AskDelete();
    } else {
        if (Input::GetKeyDown("GamepadY")) UndoStep();
        if (Input::GetKeyDown("C")) ClearField();
        // Steps down the list and wraps: with three levels, 2 gives (2 + 1) % 3 = 0, and no
        // selection (-1) gives 0. An empty list passes -1, as a modulo by its size would divide by
        // zero.
        if (Input::GetKeyDown("L"))
            PickListRow(shelf_.empty() ? -1 : (selected_ + 1) % static_cast<int>(shelf_.size()));
        if (Input::GetKeyDown("O")) OpenSelected();
        if (Input::GetKeyDown("K")) CopySelected();
        if (Input::GetKeyDown("N")) StartRename();
        // Key "1" stands for kind 0, key "2" for kind 1, and so on.
        for (int kind = 0; kind < LevelEditor::kEnemyKinds; ++kind)
            if (Input::GetKeyDown(std::to_string(kind + 1))) MoreOf(kind);
    }
    if (Down("P", "GamepadStart") && !Ctrl()) Play();
    if (Down("Escape", "GamepadBack")) Leave();
    if (changed) Refresh();
}

// Handles one frame of typing: cancel, confirm, or change the text. The text stays in `typed_`
// until it is confirmed, so cancelling leaves `name` as it was.
void ConstructionEditor::TypeName() {
    if (Input::GetKeyDown("Escape") || Input::GetKeyDown("GamepadBack")) {
        renaming_ = false;
        Refresh();
        return;
    }
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("GamepadA")) {
        renaming_ = false;
        Input::UseKeyDown("Return");
        // An empty or unchanged name counts as a cancel: nothing is renamed and no message is set.
        if (typed_.empty() || typed_ == name) {
            Refresh();
            return;
        }
        // A saved level is renamed on the disk too; a new one just takes the name for its first save.
        bool saved = std::any_of(shelf_.begin(), shelf_.end(), [this](const auto& e) { return e.name == name; });
        // An unsaved level has nothing to rename, so it gets an empty, successful result. The
        // shelf has not judged the new name in that case, which is why IsGoodName is asked below.
        const Result<void> renamed = saved ? LevelShelf::Rename(name, typed_) : Result<void>{};
        if (!renamed) {
            Say("EditorRefused", renamed.error());
        } else if (!saved && !LevelShelf::IsGoodName(typed_)) {
            Say("EditorRefused", "not a name for a level");
        } else {
            name = typed_;
            shelf_ = LevelShelf::List();
            Say("EditorSaved");
        }
        Refresh();
        return;
    }
    if (Input::GetKeyDown("Backspace") && !typed_.empty()) typed_.pop_back();
    if (typed_.size() < LevelShelf::kMaxNameLength) {
        // A space is taken only after another character, so no name starts with one.
        if (Input::GetKeyDown("Space") && !typed_.empty()) typed_ += ' ';
        // Keys are named by capitals; without Shift, 'C' becomes 'C' - 'A' + 'a' = 'c'.
        for (char c = 'A'; c <= 'Z'; ++c)
            if (Input::GetKeyDown(std::string(1, c))) typed_ += Shift() ? c : static_cast<char>(c - 'A' + 'a');
        for (char c = '0'; c <= '9'; ++c)
            if (Input::GetKeyDown(std::string(1, c))) typed_ += c;
    }
    // The underscore serves as the caret. The label is written here because Refresh leaves it
    // alone while `renaming_` is set.
    nameText->text = typed_ + "_";
}

void ConstructionEditor::Save() {
    if (auto saved = LevelShelf::Save(name, editor.grid(), editor.roster()))
        Say("EditorSaved", name);
    else
        Say("EditorRefused", saved.error());
    // The rows are drawn from this listing, so it is read again to show the new or changed level.
    shelf_ = LevelShelf::List();
    Refresh();
}

void ConstructionEditor::Play() {
    // A level that breaks a rule is a draft: it can be saved, not played.
    if (!editor.playable()) {
        Say("LevelDraft");
        Refresh();
        return;
    }
    OwnLevel::Play(name, editor.grid(), editor.roster());
}

void ConstructionEditor::ClearField() {
    editor.Clear();
    Refresh();
}
void ConstructionEditor::UndoStep() {
    editor.Undo();
    Refresh();
}
void ConstructionEditor::RedoStep() {
    editor.Redo();
    Refresh();
}
// The same step as the F key, with its own Refresh because it does not pass through Keys.
void ConstructionEditor::FillMark() {
    editor.MarkOrFill();
    Refresh();
}
// Replaces the level being edited and picks a free name; nothing is saved here, so the level joins
// the shelf with its first Save.
void ConstructionEditor::NewLevel() {
    editor.Load(BareLevel());
    name = LevelShelf::FreeName("level");
    Refresh();
}
void ConstructionEditor::ChooseBlock(int paletteIndex) {
    // An index outside the palette is ignored and the chosen block stays.
    if (paletteIndex < 0 || paletteIndex >= static_cast<int>(LevelEditor::kPalette.size())) return;
    editor.Choose(LevelEditor::kPalette[static_cast<size_t>(paletteIndex)]);
    Refresh();
}
void ConstructionEditor::MoreOf(int kind) {
    editor.MoreOf(kind);
    Refresh();
}

void ConstructionEditor::PickListRow(int row) {
    // -1 stands for no selection, and a row outside the list becomes -1 too: with five levels,
    // rows 0 to 4 are kept and 5 clears the selection.
    selected_ = row >= 0 && row < static_cast<int>(shelf_.size()) ? row : -1;
    Refresh();
}

void ConstructionEditor::OpenSelected() {
    if (selected_ < 0 || selected_ >= static_cast<int>(shelf_.size())) return;
    const LevelShelf::Entry& e = shelf_[static_cast<size_t>(selected_)];
    // A damaged entry is still listed, but opening it only reports the problem; the level being
    // edited stays.
    if (!e.readable) {
        Say("EditorUnreadable", e.problem);
        Refresh();
        return;
    }
    name = e.name;
    editor.Load(e.grid);
    // The roster is read apart from the grid. When that fails the level still opens, with whatever
    // roster the editor has after Load.
    if (auto roster = LevelShelf::ReadRoster(e.name)) editor.roster() = *roster;
    Refresh();
}

// Copies the saved level on the shelf, not the one being edited, and does not open the copy.
void ConstructionEditor::CopySelected() {
    if (selected_ < 0 || selected_ >= static_cast<int>(shelf_.size())) return;
    if (auto copy = LevelShelf::Duplicate(shelf_[static_cast<size_t>(selected_)].name))
        Say("EditorSaved", *copy);
    else
        Say("EditorRefused", copy.error());
    shelf_ = LevelShelf::List();
    Refresh();
}

void ConstructionEditor::AskDelete() {
    // Only asks; the deletion is done in DeleteAnswered, and without a question panel nothing is
    // deleted.
    if (selected_ < 0 || selected_ >= static_cast<int>(shelf_.size()) || !deleteQuestion) return;
    deleteQuestion->SetActive(true);
}

void ConstructionEditor::DeleteAnswered(bool yes) {
    deleteQuestion->SetActive(false);
    // The selection is checked again because the list may have been read anew while the question
    // was open, as dropped files are still imported then.
    if (!yes || selected_ < 0 || selected_ >= static_cast<int>(shelf_.size())) return;
    if (auto deleted = LevelShelf::Delete(shelf_[static_cast<size_t>(selected_)].name); !deleted)
        Say("EditorRefused", deleted.error());
    shelf_ = LevelShelf::List();
    // Keeps the selection inside the shorter list: deleting the last of three turns 2 into min(2,
    // 1) = 1, and deleting the only level gives min(0, -1) = -1, no selection.
    selected_ = std::min(selected_, static_cast<int>(shelf_.size()) - 1);
    Refresh();
}

void ConstructionEditor::StartRename() {
    renaming_ = true;
    // Typing starts from nothing, not from the current name; confirming it empty keeps that name.
    typed_.clear();
    nameText->text = "_";
}

// Adds the file to the shelf only; the level being edited is not replaced.
void ConstructionEditor::Import(const std::string& path) {
    if (auto imported = LevelShelf::Import(path))
        Say("EditorImported", *imported);
    else
        Say("EditorRefused", imported.error());
    shelf_ = LevelShelf::List();
    Refresh();
}

void ConstructionEditor::Leave() {
    // Back to the start menu: the world choice, as a fresh start shows it.
    GameLevelProgress::WordSelected = false;
    GameLevelProgress::LevelSelected = false;
    SceneManager::LoadScene("Game");
}

// Finds the cell under a screen point. Outside the field it returns false and leaves x and y
// untouched.
bool ConstructionEditor::CellAt(Vec2 screen, int* x, int* y) const {
    Vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(field, screen, &local)) return false;
    const Rect r = field->rect();
    // Measured from the rectangle's own corner and scaled to cells: in a field 400 wide starting
    // at -200, a local x of 0 gives 0.5 * kSize, the middle.
    const float cx = (local.x - r.x) / r.width * kSize, cy = (local.y - r.y) / r.height * kSize;
    // Checked before the cast, which cuts towards zero: -0.4 would become 0 and pass for the first
    // column.
    if (cx < 0 || cy < 0 || cx >= kSize || cy >= kSize) return false;
    *x = static_cast<int>(cx);
    *y = static_cast<int>(cy);
    return true;
}

// One stroke runs from phase 0 through any number of 1s to 2, for painting and erasing alike. The
// release paints its own cell as well.
void ConstructionEditor::PointerOnField(Vec2 screen, int phase, bool erase) {
    if (phase == 0) {
        editor.BeginStroke();
        // -1 means no cell yet, so a new stroke is not joined to the end of the one before.
        strokeX_ = -1;
    }
    int x = 0, y = 0;
    // Outside the field nothing is painted and the last cell is kept, so a pointer that comes back
    // in is joined to it by a line.
    if (CellAt(screen, &x, &y)) {
        const int32_t code = erase ? block::kEmpty : editor.chosenBlock();
        // A quick drag skips cells between two events: the line between them is painted too.
        const int fromX = strokeX_ >= 0 ? strokeX_ : x, fromY = strokeX_ >= 0 ? strokeY_ : y;
        // The longer axis sets the number of steps, which leaves no gaps. From (2, 3) to (6, 5)
        // that is max(4, 2) = 4 steps, painting (3, 3), (4, 4), (5, 4) and (6, 5).
        const int steps = std::max(std::abs(x - fromX), std::abs(y - fromY));
        for (int i = 1; i <= steps; ++i)
            editor.StrokePaint(fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps, code);
        // A press, or a move within one cell, has 0 steps and skips the loop; this call paints its
        // cell.
        editor.StrokePaint(x, y, code);
        editor.PlaceCursor(x, y);
        strokeX_ = x;
        strokeY_ = y;
    }
    // Kept out of the block above so that a release outside the field still closes the stroke.
    if (phase == 2) editor.EndStroke();
    Refresh();
}

// Only stores the message: it appears with the next Refresh, so callers follow with one, and it
// stays until another replaces it.
void ConstructionEditor::Say(const std::string& key, const std::string& detail) {
    status_ = Said(key) + (detail.empty() ? "" : ": " + detail);
}

// Rebuilds the whole view, so callers need not say what changed. Cells, pieces and marks share one
// order, row by row from y = 0, and missing or null cell images are passed over.
void ConstructionEditor::Refresh() {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const size_t i = static_cast<size_t>(y * kSize + x);
            const int32_t code = editor.At(x, y);
            if (i < cells.size() && cells[i]) {
                cells[i]->sprite = SpriteOf(code);
                cells[i]->color = cells[i]->sprite.empty() ? kEmptyCell : kShown;
            }
            if (i < pieces.size())
                for (Image* piece : pieces[i])
                    if (piece) {
                        piece->sprite = PieceOf(code);
                        piece->SetEnabled(!piece->sprite.empty());
                    }
            // Every mark goes off first, since the findings below only switch marks on; one left
            // from a solved finding would stay otherwise.
            if (i < marks.size() && marks[i]) marks[i]->SetEnabled(false);
        }
    std::string said;
    for (const LevelFinding& f : editor.findings()) {
        // A finding may name cells outside the field; those get no mark.
        for (auto [x, y] : f.cells)
            if (x >= 0 && y >= 0 && x < kSize && y < kSize && static_cast<size_t>(y * kSize + x) < marks.size())
                if (Image* mark = marks[static_cast<size_t>(y * kSize + x)]) mark->SetEnabled(true);
        const std::string line = Said(f.rule);
        // One line per rule: the marks show every cell it concerns.
        if (said.find(line) == std::string::npos) said += (said.empty() ? "" : "\n") + line;
    }
    findingsText->text = editor.playable() ? Said("LevelPlayable") : Said("LevelDraft") + "\n" + said;
    findingsText->color = editor.playable() ? Color{0.55f, 0.9f, 0.55f, 1} : Color{1, 0.6f, 0.45f, 1};
    // Play checks the same condition itself, because its key does not go through this button.
    playButton->interactable = editor.playable();
    const Rect r = field->rect();
    const float cell = r.width / kSize;
    auto place = [&](RectTransform* t, int x, int y) {
        // The half puts the picture on the cell's centre: with cells 40 wide and r.x = -200,
        // column 2 lands at -200 + 2.5 * 40 = -100.
        t->anchoredPosition = {r.x + (x + 0.5f) * cell, r.y + (y + 0.5f) * cell};
    };
    place(cursor, editor.cursorX(), editor.cursorY());
    corner->gameObject()->SetActive(editor.hasMark());
    place(corner, editor.markX(), editor.markY());
    for (size_t i = 0; i < paletteFrames.size(); ++i)
        if (paletteFrames[i]) paletteFrames[i]->SetEnabled(static_cast<int>(i) == editor.chosenIndex());
    for (int kind = 0; kind < LevelEditor::kEnemyKinds; ++kind)
        rosterTexts[static_cast<size_t>(kind)]->text = std::to_string(editor.CountOf(kind));
    if (!renaming_) nameText->text = name;
    statusText->text = status_;
    RefreshList();
}

void ConstructionEditor::RefreshList() {
    for (size_t row = 0; row < listRows.size(); ++row) {
        ListRow& view = listRows[row];
        // Row n shows shelf entry n; rows beyond the end of the list are hidden and need no
        // further filling.
        const bool has = row < shelf_.size();
        if (view.root) view.root->SetActive(has);
        if (!has) continue;
        const LevelShelf::Entry& e = shelf_[row];
        if (view.label) view.label->text = e.readable ? e.name : e.name + " (" + Said("EditorUnreadable") + ")";
        if (view.thumbnail) {
            // Made anew from the shelf's grid at each refresh, not from the level being edited, so
            // unsaved changes do not show here.
            view.thumbnail->texture = e.readable ? Thumbnail(e.grid) : nullptr;
            view.thumbnail->color = e.readable ? kShown : Color{0.5f, 0.15f, 0.15f, 1};
        }
        if (view.frame) view.frame->SetActive(static_cast<int>(row) == selected_);
    }
}

// Gives the editor's state as Json. "status" is the stored message and "shown" the findings text
// as Refresh last wrote it, so either may differ from the screen or the state until the next
// Refresh.
Json ConstructionEditor::Dump() const {
    Json findings = Json::array();
    for (const LevelFinding& f : editor.findings()) {
        Json cellsOf = Json::array();
        for (auto [x, y] : f.cells) cellsOf.push_back({x, y});
        findings.push_back({{"rule", f.rule}, {"cells", cellsOf}});
    }
    Json list = Json::array();
    for (const auto& e : shelf_)
        list.push_back({{"name", e.name}, {"readable", e.readable}, {"playable", e.playable}, {"problem", e.problem}});
    const BlockKind* chosen = FindBlockByCode(editor.chosenBlock());
    return {{"cursor", {editor.cursorX(), editor.cursorY()}},
            {"block", chosen ? std::string(chosen->name) : ""},
            {"undoDepth", editor.undoDepth()},
            {"redoDepth", editor.redoDepth()},
            {"valid", editor.playable()},
            {"field", editor.grid()},
            {"findings", findings},
            {"name", name},
            {"renaming", renaming_},
            {"roster", editor.roster()},
            {"levels", list},
            {"selected", selected_},
            {"status", status_},
            {"shown", findingsText ? findingsText->text : ""},
            {"deleteQuestion", deleteQuestion->activeSelf()}};
}

// These three feed the phases 0, 1 and 2 of a stroke that paints the chosen block; erasing with
// the right button comes from Update instead.
void FieldPointer::OnPointerDown(PointerEventData& data) { editor->PointerOnField(data.position, 0, false); }
void FieldPointer::OnDrag(PointerEventData& data) { editor->PointerOnField(data.position, 1, false); }
void FieldPointer::OnPointerUp(PointerEventData& data) { editor->PointerOnField(data.position, 2, false); }

}  // namespace mirello
