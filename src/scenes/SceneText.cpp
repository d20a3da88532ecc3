/*
 * Connects labels on the screens to the language table. Single labels are bound by LocaliseLabel
 * and LocaliseMesh, which put the entry's name in the label and add a binding beside it. The two
 * menus are bound by BindScreenTexts, which looks their labels up by object name, gives the ones
 * it finds the per-language font, and wires them into one binding component per menu. Lookups that
 * find nothing give null, and the field stays unset. The menus must therefore be built, with their
 * panels and labels, before BindScreenTexts runs.
 */
#include "scenes/SceneText.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/render/Fonts.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/MenuScreens.hpp"
#include "screentext/GameLocalisation.hpp"
#include "screentext/InGameLocalisationCartridge.hpp"
#include "screentext/LocalisedFont.hpp"
#include "screentext/MenuLocalisation.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
// The label of the first object of that name at or under `root`, inactive ones included: its own
// label, or for a button its "Caption" (the button keeps the name that `press` finds).
Text* LabelNamed(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    // A matching object's own label wins over its caption. If it has neither, the search goes on
    // below it instead of giving up.
    if (root->name == name) {
        if (auto* label = root->GetComponent<Text>()) return label;
        for (int i = 0; i < root->childCount(); ++i)
            if (GameObject* child = root->GetChild(i); child->name == "Caption")
                if (auto* caption = child->GetComponent<Text>()) return caption;
    }
    // Depth first in child order: where several objects share the name, the first one met with a
    // label is taken.
    for (int i = 0; i < root->childCount(); ++i)
        if (Text* found = LabelNamed(root->GetChild(i), name)) return found;
    return nullptr;
}

// A label a binding writes: the language's font, found the same way as for a looked-up label. The
// label named as the field comes first; else the one the menus gave its own name, under `place`.
Text* Bound(GameObject* screen, const std::string& name, GameObject* place = nullptr, const std::string& own = "") {
    Text* found = LabelNamed(screen, name);
    if (!found && place) found = LabelNamed(place, own.empty() ? name : own);
    if (!found) return nullptr;
    // Set on the label itself, so it applies whichever of the two searches found it.
    found->shrinkToFit = true;  // a long translation
    found->gameObject()->AddComponent<LocalisedFont>()->AdditionalSettingForUIText = LabelFonts();
    return found;
}
}  // namespace

std::vector<AdditionalSettingForUIText> LabelFonts() { return {{Languages::Chinese, Fonts::kCjkFamily}}; }

std::vector<AdditionalSettingForLanguage> MeshFonts(int fontSize) {
    return {{Languages::Chinese, fontSize, Fonts::kCjkFamily}};
}

LocalisedUIText* LocaliseLabel(Text* label, const std::string& name) {
    // The entry's name is handed over as the label's text and in no other way, so the text must
    // not be changed before the binding has read it.
    label->text = name;
    auto* binding = label->gameObject()->AddComponent<LocalisedUIText>();
    binding->AdditionalSettingForUIText = LabelFonts();
    return binding;
}

LocalisedString* LocaliseMesh(TextMesh* mesh, const std::string& name) {
    mesh->text = name;
    auto* binding = mesh->gameObject()->AddComponent<LocalisedString>();
    // The binding takes whole sizes, so a fraction is cut off: 18.5 becomes 18.
    binding->AdditionalSettingForLanguages = MeshFonts(static_cast<int>(mesh->fontSize));
    return binding;
}

void BindScreenTexts(const MenuScreens& menus) {
    if (MenuNavigate* navigate = menus.navigate) {
        GameObject* menu = navigate->gameObject();
        // The common parent of the menu screens, used to reach the world names, which lie outside
        // the in-game menu. Without a backdrop it is null and those labels are sought under the
        // menu alone.
        GameObject* everything = menus.menuBackground ? menus.menuBackground->parent() : nullptr;
        GameObject* panel = navigate->menuUI;
        GameObject* leave = navigate->menuAreUSure;
        GameObject* again = navigate->menuPlayLevelAgain;
        auto* binding = menu->AddComponent<GameLocalisation>();
        GameLocalisationLinks texts;
        // Each lookup tries the field's name under the whole menu first, then the menu's own name
        // under the given place. For the first one that is "Menu" anywhere in the menu, then
        // "Title" in the panel.
        auto label = [&](const std::string& name, GameObject* place = nullptr, const std::string& own = "") {
            return Bound(menu, name, place, own);
        };
        texts.Menu = label("Menu", panel, "Title");
        texts.Continue = label("Continue", panel);
        texts.PlayAgain = label("PlayAgain", panel);
        texts.SelectLevel = label("SelectLevel", panel, "ChangeLevel");
        texts.Sound = label("Sound");
        texts.bigButtons = label("bigButtons", panel, "BigButtons");
        texts.CloseGame = label("CloseGame", panel, "Leave");
        texts.currWorld = label("currWorld", everything);
        texts.changeWorld = label("changeWorld", menus.menuChangeLevel, "36");
        texts.AreUSure = label("AreUSure", leave, "Question");
        texts.Yes = label("Yes", leave);
        texts.No = label("No", leave);
        // Both questions use the button names "Yes" and "No", so the replay fields have names of
        // their own and look for the plain ones inside the replay question.
        texts.YesPlayAgain = label("YesPlayAgain", again, "Yes");
        texts.NoPlayAgain = label("NoPlayAgain", again, "No");
        texts.PlayAgainSure = label("PlayAgainSure", again, "Question");
        // A missing label still adds a null entry, so the list has five places and world 3 stays
        // at index 2.
        for (int world = 1; world <= 5; ++world)
            texts.wordsText.push_back(label("wordsText " + std::to_string(world), everything));
        binding->Wire(texts);
    }
    if (GameObject* start = menus.menuWordUI) {
        // Without a start menu there is no quit question, and "Yes" and "No" are sought under the
        // world choice alone.
        GameObject* quit = menus.startMenu ? menus.startMenu->ExitFromGame : nullptr;
        auto* binding = start->AddComponent<MenuLocalisation>();
        MenuLocalisationLinks texts;
        auto label = [&](const std::string& name, GameObject* place = nullptr, const std::string& own = "") {
            return Bound(start, name, place, own);
        };
        texts.Passed = label("Passed", start, "Percent Caption");
        texts.Score = label("Score", start, "Record Caption");
        texts.ChooseCartridge = label("ChooseCartridge", start, "Carousel Title");
        texts.closeGame = label("closeGame", start, "Exit");
        texts.Yes = label("Yes", quit);
        texts.No = label("No", quit);
        // The rate prompt's labels have no second place to look: they must carry the field's name
        // to be found.
        texts.RateMenu = label("RateMenu");
        texts.YesBtn = label("YesBtn");
        texts.NoBtn = label("NoBtn");
        binding->Wire(texts);
        start->AddComponent<InGameLocalisationCartridge>();
    }
}

}  // namespace mirello
