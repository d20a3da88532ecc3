#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "ui/construction/LevelEditor.hpp"
#include "ui/construction/LevelShelf.hpp"

namespace mirello {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;

// The editor's view, wired by the scene build.
struct ConstructionEditorLinks {
    struct ListRow {
        GameObject* root = nullptr;
        Image* thumbnail = nullptr;
        GameObject* frame = nullptr;  // lit on the chosen row
        Text* label = nullptr;
    };
    // Scaled so that its whole reference area shows on any screen shape.
    Canvas* canvas = nullptr;
    RectTransform* field = nullptr;
    std::vector<Image*> cells;                  // [row * 26 + column], row 0 at the bottom
    std::vector<std::array<Image*, 4>> pieces;  // a wall cell's four pieces, as the game draws them
    std::vector<Image*> marks;                  // the cells a broken rule concerns
    RectTransform* cursor = nullptr;
    RectTransform* corner = nullptr;
    std::vector<Image*> paletteFrames;
    Text* findingsText = nullptr;
    Text* nameText = nullptr;
    Text* statusText = nullptr;
    std::array<Text*, LevelEditor::kEnemyKinds> rosterTexts{};
    Button* playButton = nullptr;
    std::vector<ListRow> listRows;
    GameObject* deleteQuestion = nullptr;

    void Require(LinkCheck& check) const {
        check("canvas", canvas);
        check("field", field);
        check("cells", cells);
        check("pieces", pieces);
        check("marks", marks);
        check("cursor", cursor);
        check("corner", corner);
        check("paletteFrames", paletteFrames);
        check("findingsText", findingsText);
        check("nameText", nameText);
        check("statusText", statusText);
        check("playButton", playButton);
        check("listRows", listRows);
        check("deleteQuestion", deleteQuestion);
    }
};

// The construction scene's editor: keys, gamepad and mouse edit the level of LevelEditor; the
// view (field, palette, findings, roster, the list of saved levels) shows it after every change.
//
// Keys: arrows / d-pad move the cursor; Space / A paints; Backspace / B erases; Tab / right
// shoulder the next block, Shift+Tab / left shoulder the one before; F / X marks a corner, then
// fills to the cursor; C clears; Ctrl+Z / Y undo, Ctrl+Y redo; Ctrl+S saves; P / Start plays;
// 1-4 add a tank of that kind to the roster; L / Down on the list's row picks a saved level,
// O opens it, K copies it, X (with Ctrl) deletes it after a question, N renames the level being
// edited (letters and digits, Return to keep, Escape to drop); Escape / Back leaves for the start
// menu. A picture dropped on the window is imported.
class ConstructionEditor : public Linked<Component, ConstructionEditorLinks> {
public:
    LevelEditor editor;
    std::string name;

    void Start() override;
    void Update() override;

    // What the buttons do.
    void Save();
    void Play();
    void ClearField();
    void UndoStep();
    void RedoStep();
    void FillMark();
    void NewLevel();
    void ChooseBlock(int paletteIndex);
    void MoreOf(int kind);
    void PickListRow(int row);
    void OpenSelected();
    void CopySelected();
    void AskDelete();
    void DeleteAnswered(bool yes);
    void StartRename();
    void Import(const std::string& path);
    void Leave();

    // Mouse on the field: phase 0 down, 1 drag, 2 up; `erase` paints empty.
    void PointerOnField(Vec2 screen, int phase, bool erase);
    // The cell under a screen point, false off the field.
    bool CellAt(Vec2 screen, int* x, int* y) const;

    Json Dump() const;
    // The editor of the scene showing now, or null.
    static ConstructionEditor* Showing();

private:
    std::vector<LevelShelf::Entry> shelf_;
    int selected_ = -1;  // index into shelf_
    bool renaming_ = false;
    std::string renameFrom_, typed_;
    std::string status_;
    bool rightHeld_ = false;
    int strokeX_ = -1, strokeY_ = -1;  // the cell a drag painted last

    void Fit();
    void Keys();
    void TypeName();
    void Refresh();
    void RefreshList();
    void Say(const std::string& key, const std::string& detail = "");
};

// The editor the field's pointer goes to.
struct FieldPointerLinks {
    ConstructionEditor* editor = nullptr;

    void Require(LinkCheck& check) const { check("editor", editor); }
};

// On the field's rectangle: hands the left button's press, drags and release to the editor.
class FieldPointer : public Linked<Component, FieldPointerLinks>,
                     public PointerDownHandler,
                     public DragHandler,
                     public PointerUpHandler {
public:
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
};

}  // namespace mirello
