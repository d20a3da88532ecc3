/*
 * Builds the level editor's screen in code and ties it to one ConstructionEditor. Small helpers
 * make boxes, pictures, labels, buttons and frames; the builders after them put the field on the
 * left and the controls in a column on the right, measured from the centre of a 1280 by 720
 * canvas. Presses go straight to the editor through the pointer each handler captures. The other
 * way round, the builders collect the parts the editor works on in one ConstructionEditorLinks,
 * which is handed over by Wire after the last builder has run.
 */
#include "scenes/ConstructionScene.hpp"
#include "scenes/ButtonPlate.hpp"

#include <functional>
#include <string>

#include "game/map/BlockPalette.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ModalPanel.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/SceneText.hpp"
#include "screentext/LocalisedFont.hpp"
#include "ui/construction/ConstructionEditor.hpp"

namespace mirello {
namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kInk{0.93f, 0.9f, 0.8f, 1};
constexpr Color kGold{1, 0.8f, 0.25f, 1};
constexpr Color kDim{0.62f, 0.64f, 0.7f, 1};
constexpr int kSize = level::kFieldSize;
constexpr float kCell = 24;
// Follows from the cell size, so changing kCell resizes the field, its border, the marks and the
// cursor together. The right-hand column has fixed positions and does not move with it.
constexpr float kFieldSide = kSize * kCell;
constexpr Vec2 kFieldAt{-296, 0};
// The widest labels here are 580, so they span x from 40 to 620 and stay inside the canvas edge at
// 640.
constexpr float kColumn = 330;  // the middle of the right-hand column
constexpr int kListRows = 6;

// The position is that of the box's centre relative to the anchor, which is the parent's centre
// unless another is given. Every other helper here goes through this one, so their coordinates
// read the same way.
GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, Vec2 anchor = kCentre) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, at);
    return o;
}

// Pictures made here ignore the pointer, so one laid over a button or over the field does not take
// the press from what lies under it. An empty sprite name is used for plain coloured rectangles.
Image* Plain(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, Color colour,
             const std::string& sprite = "") {
    auto* image = Box(parent, name, size, at)->AddComponent<Image>(sprite);
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

// The text shrinks to fit its box, so a longer translation stays within the space given. A label
// takes no pointer, which lets the roster counts and level names sit on top of their buttons. The
// words passed in are not localised here; callers with a fixed caption also call LocaliseLabel.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Vec2 box, Vec2 at,
            Color colour = kInk, TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = Box(parent, name, box, at)->AddComponent<Text>(text, size);
    t->color = colour;
    t->raycastTarget = false;
    t->shrinkToFit = true;
    t->alignment = align;
    // Chinese texts need the CJK face, here as on every label of the menus.
    t->gameObject()->AddComponent<LocalisedFont>()->AdditionalSettingForUIText = LabelFonts();
    return t;
}

// The menus' button: a sliced plate with a caption from the language tables. Only the pointer
// and the editor's own keys press it, so the arrows stay the cursor's.
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& textName, Vec2 at, Vec2 size,
                   std::function<void()> onClick, bool keys = false) {
    // With an empty textName no caption is made, and the caller puts its own content on the plate,
    // as the roster and the level rows do. Otherwise the caption is inset by 6 at the sides and 4
    // above and below, and its size follows the height: a plate 60 high gets text of 27.
    GameObject* o = Box(parent, name, size, at);
    auto* button = AddButtonPlate(o);
    button->disabledSprite = "button_disabled";
    // Buttons built with keys set to true keep their navigation; here that is the pair in the
    // delete question, where the arrows have to move between No and Yes.
    if (!keys) button->navigation = Selectable::Navigation::None;
    if (!textName.empty()) {
        auto* caption = Box(o, "Caption", {size.x - 12, size.y - 8}, {})->AddComponent<Text>(textName, size.y * 0.45f);
        caption->color = kInk;
        caption->raycastTarget = false;
        caption->shrinkToFit = true;
        LocaliseLabel(caption, textName);
    }
    button->onClick.Subscribe(std::move(onClick));
    return button;
}

// A thin frame of four bars around a size.
GameObject* Frame(GameObject* parent, const std::string& name, Vec2 size, Color colour, float t = 3) {
    // The bars lie inside the given size with their outer edges flush with it. For the cursor, 28
    // wide with bars of 3, they cover 11 to 14 from the centre, while the cell's own edge is at
    // 12, so the frame overlaps the cell by 1 and stands out by 2.
    GameObject* frame = Box(parent, name, size, {});
    const Vec2 half{size.x / 2, size.y / 2};
    struct Bar {
        Vec2 at, size;
    } bars[] = {{{0, half.y - t / 2}, {size.x, t}},
                {{0, -half.y + t / 2}, {size.x, t}},
                {{-half.x + t / 2, 0}, {t, size.y}},
                {{half.x - t / 2, 0}, {t, size.y}}};
    for (auto& b : bars) Plain(frame, "Bar", b.size, b.at, colour);
    return frame;
}

void BuildField(GameObject* root, ConstructionEditor* editor, ConstructionEditorLinks& view) {
    // The game's frame of border tiles, one cell wide around the field.
    GameObject* border = Box(root, "Field Border", {kFieldSide + 2 * kCell, kFieldSide + 2 * kCell}, kFieldAt);
    // Each k places a tile in the rows below and above the field, corners included, as k runs from
    // -1 to kSize. The side columns skip those two values, otherwise the corner tiles would be
    // laid twice. kSize / 2 is a whole-number division, so the ring is centred on the field for an
    // even kSize.
    for (int k = -1; k <= kSize; ++k)
        for (int side : {-1, kSize}) {
            Plain(border, "tile", {kCell, kCell}, {(k - kSize / 2 + 0.5f) * kCell, (side - kSize / 2 + 0.5f) * kCell},
                  {1, 1, 1, 1}, "border");
            if (k >= 0 && k < kSize)
                Plain(border, "tile", {kCell, kCell},
                      {(side - kSize / 2 + 0.5f) * kCell, (k - kSize / 2 + 0.5f) * kCell}, {1, 1, 1, 1}, "border");
        }

    GameObject* field = Box(root, "Field", {kFieldSide, kFieldSide}, kFieldAt);
    auto* ground = field->AddComponent<Image>();
    ground->color = {0.05f, 0.06f, 0.09f, 1};  // takes the pointer for painting
    field->AddComponent<FieldPointer>()->Wire({.editor = editor});
    view.field = field->GetComponent<RectTransform>();
    // Cells are placed relative to the field's centre, so the first one, x = 0 and y = 0, is
    // centred 12 in from the left and bottom edges, and y grows upwards.
    const float origin = -kFieldSide / 2;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Vec2 at{origin + (x + 0.5f) * kCell, origin + (y + 0.5f) * kCell};
            Image* cell = Plain(field, "Cell", {kCell, kCell}, at, {1, 1, 1, 1});
            std::array<Image*, 4> quarter{};
            for (int k = 0; k < 4; ++k) {
                // Each piece covers a quarter of the cell, 12 by 12, set 6 off its centre. The low
                // bit of k picks left or right and the next bit bottom or top: 0 is bottom left, 1
                // bottom right, 2 top left, 3 top right.
                const Vec2 offset{(k % 2 ? 0.25f : -0.25f) * kCell, (k / 2 ? 0.25f : -0.25f) * kCell};
                quarter[static_cast<size_t>(k)] =
                    Plain(cell->gameObject(), "Piece", {kCell / 2, kCell / 2}, offset, {1, 1, 1, 1}, "brick");
            }
            // Cells, pieces and marks are all added row by row from the bottom, so the cell at x,
            // y has index y * kSize + x in each of the three lists. Changing the order of one loop
            // means changing the others and whoever reads the lists.
            view.cells.push_back(cell);
            view.pieces.push_back(quarter);
        }
    // The cells of broken rules, over the blocks.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            view.marks.push_back(Plain(field, "Mark", {kCell, kCell},
                                       {origin + (x + 0.5f) * kCell, origin + (y + 0.5f) * kCell},
                                       {1, 0.15f, 0.1f, 0.45f}));
    // Slightly smaller than the cursor's frame, 26 against 28, so both can be told apart when they
    // stand on the same cell.
    GameObject* corner = Frame(field, "Fill Corner", {kCell + 2, kCell + 2}, {0.4f, 0.8f, 1, 1});
    view.corner = corner->GetComponent<RectTransform>();
    view.cursor = Frame(field, "Cursor", {kCell + 4, kCell + 4}, kGold)->GetComponent<RectTransform>();
}

void BuildPalette(GameObject* root, ConstructionEditor* editor, ConstructionEditorLinks& view) {
    // Seven entries 72 apart start at 114 and end at 546, which puts the fourth at 330, the middle
    // of the column. Another entry would need a new start to stay centred.
    const float step = 72, first = kColumn - step * 3;
    for (size_t i = 0; i < LevelEditor::kPalette.size(); ++i) {
        const int32_t code = LevelEditor::kPalette[i];
        // One word each, so a script can press them.
        static constexpr const char* kNames[] = {"BlockBrick",     "BlockSteel", "BlockWater", "BlockForest",
                                                 "BlockEscalator", "BlockSpawn", "BlockEmpty"};
        // The names run parallel to kPalette, so an entry added or moved there needs the same
        // change in kNames; a palette longer than the names would read past their end.
        const std::string name = kNames[i];
        const Vec2 at{first + static_cast<float>(i) * step, 226};
        // The gold plate is 64 wide behind a button of 56, so it shows as a rim of 4 on each side.
        // It is made before the button so that the button covers its middle, and it keeps the
        // palette's index in paletteFrames.
        view.paletteFrames.push_back(Plain(root, name + " Frame", {64, 64}, at, kGold));
        GameObject* o = Box(root, name, {56, 56}, at);
        auto* look = o->AddComponent<Image>();
        look->color = {0.05f, 0.06f, 0.09f, 1};
        auto* button = o->AddComponent<Button>();
        button->navigation = Selectable::Navigation::None;
        button->targetGraphic = look;
        const int index = static_cast<int>(i);
        button->onClick.Subscribe([editor, index] { editor->ChooseBlock(index); });
        const char* sprite = code == block::kBrick       ? "brick"
                             : code == block::kSteel     ? "steel"
                             : code == block::kWater     ? "water_0"
                             : code == block::kForest    ? "forest"
                             : code == block::kEscalator ? "escalator_up_0"
                             : code == block::kSpawn     ? "spawn_marker"
                                                         : "";
        // The empty string marks a code with no picture of its own, which here is the empty cell.
        if (*sprite) {
            Plain(o, "Picture", {48, 48}, {}, {1, 1, 1, 1}, sprite);
        } else {
            // The empty cell: bare ground in a pale rim, so it reads as a choice.
            look->color = {0.36f, 0.38f, 0.45f, 1};
            Plain(o, "Picture", {44, 44}, {}, {0.05f, 0.06f, 0.09f, 1});
        }
    }
}

// Covers the whole screen with a dimming sheet that lies over the controls, hence its place as the
// last builder. Both answers go to DeleteAnswered, and cancelling the modal panel is tied to the
// No button. It starts hidden and is handed over as deleteQuestion.
void BuildDeleteQuestion(GameObject* root, ConstructionEditor* editor, ConstructionEditorLinks& view) {
    GameObject* holder = Box(root, "Delete Question", {1280, 720}, {});
    holder->GetComponent<RectTransform>()->Stretch();
    holder->AddComponent<Image>()->color = {0.02f, 0.03f, 0.05f, 0.7f};
    GameObject* panel = Box(holder, "Panel", {520, 240}, {});
    auto* plate = panel->AddComponent<Image>("panel");
    plate->type = ImageType::Sliced;
    plate->border = {4, 4, 4, 4};
    plate->borderScale = 4;
    LocaliseLabel(Label(panel, "Question", "EditorDeleteQuestion", 30, {460, 80}, {0, 50}), "EditorDeleteQuestion");
    Button* no = MakeButton(
        panel, "No", "No", {-110, -60}, {180, 60}, [editor] { editor->DeleteAnswered(false); }, true);
    no->selectFirst = true;  // the keys land on the safe answer
    MakeButton(
        panel, "Yes", "Yes", {110, -60}, {180, 60}, [editor] { editor->DeleteAnswered(true); }, true);
    holder->AddComponent<ModalPanel>()->cancel = no;
    holder->SetActive(false);
    view.deleteQuestion = holder;
}

// The editing buttons in two rows of four.
void BuildActions(GameObject* root, ConstructionEditor* editor, ConstructionEditorLinks& view) {
    // Each row of the table holds the object's name, the key of its text and the editor method to
    // call, so a new action needs no handler of its own.
    struct Action {
        const char* name;
        const char* text;
        void (ConstructionEditor::*act)();
    } rows[2][4] = {{{"Save", "EditorSave", &ConstructionEditor::Save},
                     {"Play", "EditorPlay", &ConstructionEditor::Play},
                     {"Undo", "EditorUndo", &ConstructionEditor::UndoStep},
                     {"Redo", "EditorRedo", &ConstructionEditor::RedoStep}},
                    {{"Fill", "EditorFill", &ConstructionEditor::FillMark},
                     {"Clear", "EditorClear", &ConstructionEditor::ClearField},
                     {"New", "EditorNew", &ConstructionEditor::NewLevel},
                     {"Rename", "EditorRename", &ConstructionEditor::StartRename}}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            // Columns stand at 120, 260, 400 and 540, evenly around 330, with a gap of 10 between
            // plates of 130; the second row is 56 lower, at 104.
            const Action& a = rows[r][c];
            // The method pointer is copied into the handler because the table is local and is gone
            // by the time a button is pressed.
            Button* b = MakeButton(root, a.name, a.text, {kColumn + (c - 1.5f) * 140, 160 - r * 56.0f}, {130, 48},
                                   [editor, act = a.act] { (editor->*act)(); });
            if (std::string(a.name) == "Play") view.playButton = b;
        }
}

// The roster: how many of each of the four kinds; a press adds one of that kind.
void BuildRoster(GameObject* root, ConstructionEditor* editor, ConstructionEditorLinks& view) {
    LocaliseLabel(Label(root, "Enemies Label", "EditorEnemies", 22, {130, 36}, {kColumn - 215, 52}, kDim),
                  "EditorEnemies");
    for (int kind = 0; kind < LevelEditor::kEnemyKinds; ++kind) {
        // The kinds stand at 230, 330, 430 and 530. The handler and rosterTexts both count kinds
        // from 0, while the object names count from 1.
        const Vec2 at{kColumn - 100 + kind * 100.0f, 52};
        Button* b = MakeButton(root, "Kind" + std::to_string(kind + 1), "", at, {88, 44},
                               [editor, kind] { editor->MoreOf(kind); });
        Plain(b->gameObject(), "Icon", {28, 28}, {-22, 0}, {1, 1, 1, 1}, "panel_enemy");
        view.rosterTexts[static_cast<size_t>(kind)] = Label(b->gameObject(), "Count", "", 22, {40, 36}, {18, 0});
    }
}

// The saved levels: a row each with its thumbnail, and what can be done to the chosen one.
void BuildLevelList(GameObject* root, ConstructionEditor* editor, ConstructionEditorLinks& view) {
    LocaliseLabel(Label(root, "Levels Title", "EditorLevels", 22, {560, 30}, {kColumn, -130}, kGold), "EditorLevels");
    for (int i = 0; i < kListRows; ++i) {
        // Two columns filled left to right, then down: i / 2 drops the remainder, so rows 2 and 3
        // share a height. Row 3, for example, lands at x 476 and y -214.
        const Vec2 at{kColumn + (i % 2 ? 146.0f : -146.0f), -168 - (i / 2) * 46.0f};
        const int row = i;
        // The handler passes the position in the visible list, 0 to 5, and not anything tied to a
        // particular level.
        Button* b = MakeButton(root, "LevelRow" + std::to_string(i + 1), "", at, {284, 42},
                               [editor, row] { editor->PickListRow(row); });
        ConstructionEditor::ListRow item;
        item.root = b->gameObject();
        // Six larger than the button both ways with bars of 3, so the frame runs just outside the
        // plate's edge and covers none of it.
        item.frame = Frame(b->gameObject(), "Chosen", {290, 48}, kGold);
        auto* thumbnail = Box(b->gameObject(), "Thumbnail", {36, 36}, {-118, 0})->AddComponent<Image>();
        thumbnail->raycastTarget = false;
        item.thumbnail = thumbnail;
        item.label = Label(b->gameObject(), "Name", "", 20, {220, 34}, {22, 0}, kInk, TextAnchor::MiddleLeft);
        view.listRows.push_back(item);
    }
    struct ListAction {
        const char* name;
        const char* text;
        void (ConstructionEditor::*act)();
    } listActions[] = {{"Open", "EditorOpen", &ConstructionEditor::OpenSelected},
                       {"Copy", "EditorCopy", &ConstructionEditor::CopySelected},
                       {"Delete", "EditorDelete", &ConstructionEditor::AskDelete},
                       {"Back", "Menu", &ConstructionEditor::Leave}};
    for (int c = 0; c < 4; ++c) {
        const ListAction& a = listActions[c];
        MakeButton(root, a.name, a.text, {kColumn + (c - 1.5f) * 140, -318}, {130, 44},
                   [editor, act = a.act] { (editor->*act)(); });
    }
}
}  // namespace

void BuildConstructionScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    // Channels are written from 0 to 255 here, unlike the 0 to 1 colours above.
    camera->backgroundColor = {12, 14, 20, 255};

    GameObject* root = GameObject::Create("Construction");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    root->AddComponent<RectTransform>()->Stretch();
    auto* editor = root->AddComponent<ConstructionEditor>();
    // Filled piece by piece by the builders below; anything added to the screen that the editor
    // must reach has to be stored here before Wire is called.
    ConstructionEditorLinks view;
    view.canvas = canvas;

    BuildField(root, editor, view);
    LocaliseLabel(Label(root, "Title", "Construction", 40, {560, 50}, {kColumn, 320}, kGold), "Construction");
    view.nameText = Label(root, "Level Name", "", 26, {560, 34}, {kColumn, 276});
    BuildPalette(root, editor, view);
    BuildActions(root, editor, view);
    BuildRoster(root, editor, view);
    view.findingsText = Label(root, "Findings", "", 19, {580, 116}, {kColumn, -30}, kInk, TextAnchor::UpperLeft);
    view.statusText = Label(root, "Status", "", 18, {580, 26}, {kColumn, -104}, kDim);
    BuildLevelList(root, editor, view);
    BuildDeleteQuestion(root, editor, view);
    // Has to stay after every builder, since the links are complete only at this point.
    editor->Wire(view);
}

}  // namespace mirello
