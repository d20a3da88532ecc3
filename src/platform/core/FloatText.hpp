#pragma once
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace mirello {

// A whole decimal number read with strtod, held to what std::from_chars takes: no blanks, no "+",
// no hex, no "inf" or "nan" spelled out, nothing after it. The page's C++ library (libc++ 14) has
// no floating-point from_chars; the page runs in the "C" locale, so strtod reads a point there.
template <class T>
bool ReadFloatingByStrtod(std::string_view text, T& out) {
    if (text.empty() || text.find_first_not_of("0123456789.eE-") != std::string_view::npos) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = static_cast<T>(value);
    return true;
}

// Reads a whole decimal number into a float or double as std::from_chars does.
template <class T>
bool ReadFloating(std::string_view text, T& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    return ReadFloatingByStrtod(text, out);
#else
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
#endif
}

}  // namespace mirello
