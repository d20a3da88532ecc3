#pragma once
#include <string_view>

#include "localisation/Localisation.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

// The first screen's language choice: the whole run's language, from the system language. It must
// come on before anything looks a text up, since the table is read on the first lookup.
class SplashLoad : public Component {
public:
    void Start() override;

    // Russian for Belarusian too; English for every language without a table of its own.
    static Languages LanguageFor(std::string_view systemLanguage);
};

}  // namespace mirello
