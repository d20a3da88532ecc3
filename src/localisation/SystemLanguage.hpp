#pragma once
#include <optional>
#include <string>

namespace mirello {

// The device's system language as an English name ("Russian", "Belarusian", "Chinese"...), which
// the language choice and the rate prompt read. A name given with --lang stands in for the
// device's answer for the whole run.
struct SystemLanguage {
    static inline std::optional<std::string> overrideName;

    static std::string Get();
};

}  // namespace mirello
