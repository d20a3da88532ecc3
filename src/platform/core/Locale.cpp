/*
 * Asks the C++ library for the decimal point of the first locale variable that is not empty. A
 * name that fails to load ends the search.
 */
#include "platform/core/Locale.hpp"

#include <cstdlib>
#include <locale>
#include <string>

namespace mirello {

char SystemDecimalSeparator() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* name = std::getenv(variable);
        if (!name || !*name) continue;
        try {
            return std::use_facet<std::numpunct<char>>(std::locale(name)).decimal_point();
        } catch (const std::exception&) {
            return '.';  // named but not installed: the C locale's
        }
    }
    return '.';
}

}  // namespace mirello
