#pragma once
#include <string>
#include <vector>

#include "screentext/LocalisedString.hpp"
#include "screentext/LocalisedUIText.hpp"

namespace mirello {

class Text;
class TextMesh;
struct MenuScreens;

// The fonts the game's labels take per language: Chinese takes the CJK face.
std::vector<AdditionalSettingForUIText> LabelFonts();
// The same for text in the world, which keeps its size.
std::vector<AdditionalSettingForLanguage> MeshFonts(int fontSize);

// Makes a label show the language table's entry `name` once its object first comes on: binding a
// label to a text is this one line.
LocalisedUIText* LocaliseLabel(Text* label, const std::string& name);
LocalisedString* LocaliseMesh(TextMesh* mesh, const std::string& name);

// The menus' text bindings: the in-game menu's on its menu object, the start menu's on the world
// choice. Their composed labels (the big-buttons setting, the replay question, the world names,
// the rate prompt) are the labels of those screens whose object is named as the binding's field
// ("bigButtons", "PlayAgainSure", "currWorld", "wordsText 1".."wordsText 5", "RateMenu"...);
// a screen without such a label leaves the field unset.
void BindScreenTexts(const MenuScreens& menus);

}  // namespace mirello
