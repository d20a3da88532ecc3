#include "scenes/SceneText.hpp"

#include <string>

#include "localisation/GameLocalisation.hpp"
#include "localisation/InGameLocalisationCartridge.hpp"
#include "localisation/LocalisedFont.hpp"
#include "localisation/MenuLocalisation.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Fonts.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/MenuScreens.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
// The label on the first object of that name at or under `root`, inactive ones included.
Text* LabelNamed(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name)
        if (auto* label = root->GetComponent<Text>()) return label;
    for (int i = 0; i < root->childCount(); ++i)
        if (Text* found = LabelNamed(root->GetChild(i), name)) return found;
    return nullptr;
}

// A label a binding writes: the language's font, found the same way as for a looked-up label.
Text* Bound(GameObject* screen, const std::string& name) {
    Text* found = LabelNamed(screen, name);
    if (found) found->gameObject()->AddComponent<LocalisedFont>()->AdditionalSettingForUIText = LabelFonts();
    return found;
}
}  // namespace

std::vector<AdditionalSettingForUIText> LabelFonts() { return {{Languages::Chinese, Fonts::kCjkFamily}}; }

std::vector<AdditionalSettingForLanguage> MeshFonts(int fontSize) {
    return {{Languages::Chinese, fontSize, Fonts::kCjkFamily}};
}

LocalisedUIText* LocaliseLabel(Text* label, const std::string& name) {
    label->text = name;
    auto* binding = label->gameObject()->AddComponent<LocalisedUIText>();
    binding->AdditionalSettingForUIText = LabelFonts();
    return binding;
}

LocalisedString* LocaliseMesh(TextMesh* mesh, const std::string& name) {
    mesh->text = name;
    auto* binding = mesh->gameObject()->AddComponent<LocalisedString>();
    binding->AdditionalSettingForLanguages = MeshFonts(static_cast<int>(mesh->fontSize));
    return binding;
}

void BindScreenTexts(const MenuScreens& menus) {
    if (menus.navigate) {
        GameObject* menu = menus.navigate->gameObject();
        auto* texts = menu->AddComponent<GameLocalisation>();
        auto label = [&](const std::string& name) { return Bound(menu, name); };
        texts->Menu = label("Menu");
        texts->Continue = label("Continue");
        texts->PlayAgain = label("PlayAgain");
        texts->SelectLevel = label("SelectLevel");
        texts->Sound = label("Sound");
        texts->bigButtons = label("bigButtons");
        texts->CloseGame = label("CloseGame");
        texts->currWorld = label("currWorld");
        texts->changeWorld = label("changeWorld");
        texts->AreUSure = label("AreUSure");
        texts->Yes = label("Yes");
        texts->No = label("No");
        texts->YesPlayAgain = label("YesPlayAgain");
        texts->NoPlayAgain = label("NoPlayAgain");
        texts->PlayAgainSure = label("PlayAgainSure");
        for (int world = 1; world <= 5; ++world)
            texts->wordsText.push_back(label("wordsText " + std::to_string(world)));
    }
    if (GameObject* start = menus.menuWordUI) {
        auto* texts = start->AddComponent<MenuLocalisation>();
        auto label = [&](const std::string& name) { return Bound(start, name); };
        texts->Passed = label("Passed");
        texts->Score = label("Score");
        texts->ChooseCartridge = label("ChooseCartridge");
        texts->closeGame = label("closeGame");
        texts->Yes = label("Yes");
        texts->No = label("No");
        texts->RateMenu = label("RateMenu");
        texts->YesBtn = label("YesBtn");
        texts->NoBtn = label("NoBtn");
        start->AddComponent<InGameLocalisationCartridge>();
    }
}

}  // namespace mirello
