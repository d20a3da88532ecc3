/*
 * Writes the start menu's labels when the component starts. Most come from the language table, but
 * the rate prompt's come from RateTextsFor, which other code can also call without a menu.
 */
#include "screentext/MenuLocalisation.hpp"

#include "localisation/Localisation.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {
namespace {
void Write(Text* label, const std::string& text) {
    if (label) label->text = text;
}
void Put(Text* label, const char* name) { Write(label, Localisation::GetString(name)); }
}  // namespace

MenuLocalisation::RateTexts MenuLocalisation::RateTextsFor(std::string_view systemLanguage) {
    // Three system languages share the Russian texts; any other value, an empty one included, gets
    // the English set.
    if (systemLanguage == "Russian" || systemLanguage == "Belarusian" || systemLanguage == "Ukrainian")
        return {"Оценить", "Закрыть", "Понравилась игра? Напишите отзыв и поставьте хорошую оценку!"};
    return {"Rate", "Close", "Enjoying the game? How about giving us a positive review?"};
}

void MenuLocalisation::Start() {
    Put(closeGame, "CloseGame");
    Put(Yes, "Yes");
    Put(No, "No");
    // Follows the system language, not the game's current one, so the prompt can differ from the
    // labels around it.
    const RateTexts rate = RateTextsFor(SystemLanguage::Get());
    Write(YesBtn, rate.yes);
    Write(NoBtn, rate.no);
    Write(RateMenu, rate.question);
    Put(Passed, "Passed");
    Put(Score, "Score");
    Put(ChooseCartridge, "SelectCartridge");
}

}  // namespace mirello
