/*
 * Maps the system language's name to one of the game's languages and stores it in
 * Localisation::CurrentLanguage, where LoadLanguage later picks it up to choose the table.
 */
#include "localisation/SplashLoad.hpp"

#include <utility>

#include "localisation/SystemLanguage.hpp"
#include "platform/core/Time.hpp"

namespace mirello {

// The name has to match exactly, case included. "Belarusian" gives Russian, while "Polish" is not
// in the list and gives English, although Languages has a member for it.
Languages SplashLoad::LanguageFor(std::string_view systemLanguage) {
    static constexpr std::pair<std::string_view, Languages> kChoice[] = {
        {"Russian", Languages::Russian}, {"Ukrainian", Languages::Ukrainian},   {"Belarusian", Languages::Russian},
        {"Italian", Languages::Italian}, {"Portuguese", Languages::Portuguese}, {"Czech", Languages::Czech},
        {"German", Languages::German},   {"Spanish", Languages::Spanish},       {"French", Languages::French},
        {"Chinese", Languages::Chinese},
    };
    for (const auto& [system, language] : kChoice)
        if (system == systemLanguage) return language;
    return Languages::English;
}

void SplashLoad::Start() {
    Application::SetRunInBackground(true);
    Localisation::CurrentLanguage = LanguageFor(SystemLanguage::Get());
}

}  // namespace mirello
