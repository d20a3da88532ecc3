#include "localisation/SystemLanguage.hpp"

namespace mirello {

std::string SystemLanguage::Get() {
    if (overrideName) return *overrideName;
    // Stand-in until the OS bridge answers with the desktop's language: no language known, which
    // the language choice reads as English.
    return "Unknown";
}

}  // namespace mirello
